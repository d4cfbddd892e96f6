/*
 * Builds and tears down what stands behind an open variable window, and brings new variable data
 * into it. Opening first sees to the variable's text, then sets up a scratch record, the line
 * columns and the scroll bar, and takes them down again if a step fails. Record and columns are
 * those of the current window, so the Show functions enter the target window and run a routine
 * there. That routine swaps the lines, ends any line edit, reloads the selection if it no longer
 * fits and redraws.
 */
#include "desktop/variable_window_opening.h"

#include <algorithm>

#include "desktop/variable_objects.h"
#include "desktop/variable_relations.h"
#include "desktop/variable_values.h"
#include "desktop/variable_window_columns.h"
#include "desktop/variable_window_drawing.h"
#include "desktop/variable_window_records.h"
#include "desktop/variable_window_scrolling.h"
#include "desktop/variable_window_selection.h"
#include "desktop/variable_window_sequence.h"
#include "desktop/variable_window_typing.h"
#include "platform/scroll_bars.h"
#include "platform/text_drawing.h"
#include "platform/text_records.h"
#include "platform/text_styles.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "platform/window_scratch.h"
#include "store/current_window.h"
#include "store/property_table.h"
#include "store/variable_relations.h"

namespace korvel {

namespace {

constexpr PropertyKey kNumbersViewSourceKey = -31;
constexpr int32_t kVariableTextStyle = 4;

// The property's presence alone decides; its value is not read.
bool IsNumbersView(CellId window) { return HasProperty(window, kNumbersViewSourceKey); }

// The lines of the relation's clipboard and undo index blocks.
void ClipboardAndUndoCounts(CellId window, int32_t* clipboard, int32_t* undo) {
  *clipboard = 0;
  *undo = 0;
  CellId relationObject = kNoCell;
  BlockId block = kNoBlock;
  CaseEditRecord edit;
  if (!GetVariableRelation(window, &relationObject) ||
      !ReadCaseEditRecord(relationObject, &block, &edit)) {
    return;
  }
  // An index takes four bytes, so a 20-byte block gives 5 lines. Without a relation or edit record
  // both counts stay 0 and the columns open empty.
  if (HoldsBlock(edit.clipboardIndices)) *clipboard = BlockSize(edit.clipboardIndices) / 4;
  if (HoldsBlock(edit.undoIndices)) *undo = BlockSize(edit.undoIndices) / 4;
}

void FreeOpenColumns() {
  FreeLineColumn(kShownLines);
  FreeLineColumn(kClipboardLines);
  FreeLineColumn(kUndoLines);
}

// Undoes a partial opening. With the window cleared, HasVariableWindowRecord is false and the
// other routines leave this window alone.
void FailOpen() {
  FreeOpenColumns();
  FreeWindowScratchHandle();
  VariableWork().window = kNoCell;
}

void SetVariableScrollRange() {
  const VariableWindowRecord& record = CurrentVariableRecord();
  SetScrollBarRange(true, record.firstVisible,
                    MaxFirstVisibleLine(record, LineCountOf(kShownLines)));
}

}  // namespace

bool OpenVariableWindow() {
  const CellId window = GetCurrentWindow();
  PixelRect content;
  GetCurrentWindowLocalRect(&content);
  // The text is built as for a closed window, before the record that makes the window's
  // lines its values: they do not exist yet.
  const bool numbersView = IsNumbersView(window);
  VariableCells cells;
  if (!ReadVariableCells(window, &cells) ||
      (cells.currentText == kNoCell && !numbersView && !LoadVariableText(window))) {
    return false;
  }
  if (!NewWindowScratchHandle(kWindowScratchBytes)) return false;
  // Claims the shared working state for this window; the record and columns are then reset so that
  // nothing of a window loaded earlier shows through.
  VariableWork().window = window;
  VariableWindowRecord& record = CurrentVariableRecord();
  record = VariableWindowRecord{};
  FreeOpenColumns();
  // Read a second time because LoadVariableText may just have given the variable its text. A
  // numbers view, let through without text above, must have it by now.
  if (!ReadVariableCells(window, &cells) || cells.currentText == kNoCell ||
      !LineColumnFromText(cells.currentText, kShownLines)) {
    FailOpen();
    return false;
  }
  int32_t clipboard = 0;
  int32_t undo = 0;
  ClipboardAndUndoCounts(window, &clipboard, &undo);
  if (!NewLineColumn(kClipboardLines, clipboard) || !NewLineColumn(kUndoLines, undo)) {
    FailOpen();
    return false;
  }
  TextStyleEntry style;
  GetTextStyle(kVariableTextStyle, &style);
  SetBoldFromStyle(style);
  record.firstVisible = 0;
  record.editing = 0;
  record.sequence = numbersView ? kNumbersViewSequence : kNotInSequence;
  int16_t rowHeight = kVariableRowHeight;
  int16_t baseline = kVariableBaselineOffset;
  GetLabelLineMetrics(&rowHeight, &baseline);
  // At least 1, since LineTop multiplies by it and 0 would put all lines at the same height.
  record.rowHeight = std::max<int16_t>(rowHeight, 1);
  VariableWork().baselineOffset = baseline;
  // Has to follow the row height and come before the scroll bar, whose maximum is worked out from
  // the rows set here.
  ComputeVariableWindowLayout(&record, content);
  if (!AttachScrollBar(VariableScrollBarRect(content), true, record.firstVisible,
                       MaxFirstVisibleLine(record, LineCountOf(kShownLines)))) {
    FailOpen();
    return false;
  }
  LoadVariableSelection();
  SetVariableScrollRange();
  ActivateWindowContent();
  return true;
}

void CloseVariableWindow() {
  if (!HasVariableWindowRecord()) return;
  // Values shown without their text leave it as the variable's text, for the next opening.
  LoadLineColumn(kShownLines);
  LeaveVariableWindowSequence();
  DeactivateWindowContent();
  DetachScrollBar(true);
  FreeOpenColumns();
  FreeLineColumn(kScratchLines);
  // The flag sits in the record, so the open text is disposed of before the scratch handle and the
  // window mark go.
  if (CurrentVariableRecord().editing != 0) {
    DisposeFrontText();
    CurrentVariableRecord().editing = 0;
  }
  FreeWindowScratchHandle();
  VariableWork().window = kNoCell;
}

void VariableWindowOpenClose(uint8_t* open) {
  if (*open != 0) {
    *open = 0;
    CloseVariableWindow();
  } else if (OpenVariableWindow()) {
    *open = 1;
  }
}

void VariableWindowResized(const PixelRect& localRect) {
  if (!HasVariableWindowRecord()) return;
  VariableWindowRecord& record = CurrentVariableRecord();
  ComputeVariableWindowLayout(&record, localRect);
  const int32_t maximum = MaxFirstVisibleLine(record, LineCountOf(kShownLines));
  // A taller window lowers the maximum: 30 lines with 10 rows allow 21, with 20 rows only 11. A
  // window standing at 21 is scrolled back to 11 before the bar is set.
  if (record.firstVisible > maximum) ScrollVariableWindowsTo(maximum);
  SetVerticalScrollBar(VariableScrollBarRect(localRect), record.firstVisible,
                       MaxFirstVisibleLine(record, LineCountOf(kShownLines)));
  // Done last, as the edited line's place depends on the layout and first line settled above.
  PlaceEditedLine();
}

void ActivateVariableWindow() { ActivateVariableWindowTyping(); }

void DeactivateVariableWindow() { DeactivateVariableWindowTyping(); }

void RedrawVariableWindowData() {
  if (!HasVariableWindowRecord()) return;
  VariableWindowRecord& record = CurrentVariableRecord();
  record.barShown = record.selectionEnd == record.selectionStart ? 1 : 0;
  SetVariableScrollRange();
  RedrawVariableWindowRows();
}

namespace {

void TakeTextIntoLines(bool relationChanged) {
  if (!HasVariableWindowRecord()) return;
  VariableCells cells;
  bool countChanged = false;
  if (!ReadVariableCells(GetCurrentWindow(), &cells) || cells.currentText == kNoCell ||
      !ReplaceShownText(cells.currentText, &countChanged)) {
    return;
  }
  EndLineEdit();
  // With the same count and relation the old selection still fits the new lines and is kept.
  if (countChanged || relationChanged) LoadVariableSelection();
  RedrawVariableWindowData();
}

// Carries the arguments into the window's routine and its answer back out, as CallInObjectWindow
// passes one argument.
struct ShownValues {
  CellId value = kNoCell;
  int32_t count = 0;
  bool relationChanged = false;
  bool shown = false;
};

void TakeValuesIntoLines(ShownValues* values) {
  if (!HasVariableWindowRecord()) return;
  bool countChanged = false;
  if (!ReplaceShownValues(values->value, values->count, &countChanged)) return;
  // Set once the lines have taken the values, so the earlier returns report false.
  values->shown = true;
  EndLineEdit();
  if (countChanged || values->relationChanged) LoadVariableSelection();
  RedrawVariableWindowData();
}

}  // namespace

void ShowVariableTextInWindow(CellId window, bool relationChanged) {
  if (!ObjectHasWindow(window)) return;
  CallInObjectWindow(window, relationChanged, TakeTextIntoLines);
}

bool ShowVariableValuesInWindow(CellId window, CellId value, int32_t count, bool relationChanged) {
  if (!ObjectHasWindow(window)) return false;
  ShownValues values{value, count, relationChanged};
  CallInObjectWindow(window, &values, TakeValuesIntoLines);
  // Read after the call, so the routine must have run by the time CallInObjectWindow returns.
  return values.shown;
}

}  // namespace korvel
