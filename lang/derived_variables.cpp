/*
 * Fetches the formula window's text through the shared result slot and compiles it.
 */
#include "lang/derived_variables.h"

#include "lang/formula_parser.h"
#include "lang/formula_scanner.h"
#include "lang/language_services.h"
#include "store/current_window.h"

namespace korvel {

CellId TakeWindowTextCell() {
  const CellId saved = GetResultSlot();
  // Emptied so that what is picked up below is the upcall's answer; the saved value goes to
  // FinishResultCell.
  ClearResultSlot();
  FormulaWindowTextCellUpcall()();
  CellId cell = kNoCell;
  FinishResultCell(saved, &cell);
  return cell;
}

BlockId TextBlockOf(CellId cell) {
  return IsLiveCell(cell) && GetCellKind(cell) == CellKind::KindString ? GetCellFcar(cell)
                                                                        : kNoBlock;
}

void CompilePendingFormula() {
  const CellId text = TakeWindowTextCell();
  ClearResultSlot();
  const BlockId block = TextBlockOf(text);
  if (block != kNoBlock) CompileWholeBlockText(block, CompileFormulaOfObject);
  // A failed compilation must leave no result behind.
  if (ErrorPending()) ClearResultSlot();
  // Released last, as the block being compiled belongs to this cell.
  ReleaseCellIfAny(text);
}

void FormulaTextData(CellId object) {
  RunInObjectWindow(object, FormulaWindowTextCellUpcall().Get());
}

}  // namespace korvel
