/*
 * Turns a request or a delivery aimed at a formula window into one on the formula that
 * GetComputedObject finds; where it finds none, nothing is returned or delivered.
 */
#include "lang/formula_windows.h"

#include "lang/formula_printer.h"
#include "lang/object_answers.h"
#include "store/current_window.h"
#include "store/dependency_links.h"
#include "store/object_names.h"
#include "store/object_values.h"
#include "store/slot_lists.h"
#include "store/value_delivery.h"

namespace korvel {

void AnswerFormulaWindowRequest() {
  const RequestMode mode = CurrentRequestMode();
  CellId formula = kNoCell;
  if (mode == RequestMode::Name) {
    if (!GetComputedObject(CurrentSlotObject(), &formula)) return;
    CountedString name;
    ShortNameOfNode(formula, &name);
    ReturnNameText(name);
    return;
  }
  // Any other mode leaves here without a lookup, a dependency or a result.
  if (mode != RequestMode::Data && mode != RequestMode::Relation) return;
  if (!GetComputedObject(CurrentSlotObject(), &formula)) return;
  // Recorded before the answer is sought, so the dependency stands even when ValueOfCell or
  // RelationOfObject gives none and no result is set.
  RecordComputedObjectDependency(formula);
  CellId answer = kNoCell;
  const bool answered = mode == RequestMode::Data ? ValueOfCell(formula, &answer)
                                                  : RelationOfObject(formula, &answer);
  if (answered) SetResultSlot(answer);
}

void DeliverValueToFormulaWindow() {
  CellId formula = kNoCell;
  if (GetComputedObject(GetCurrentWindow(), &formula)) DeliverValueToObject(formula);
}

}  // namespace korvel
