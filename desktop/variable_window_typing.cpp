/*
 * Turns keys and edit commands into changes to the current variable window's lines, and moves
 * between the windows of the editing sequence. A window either edits one line in its front text
 * record or shows a range, an insertion bar or a bit-set selection; editing, selectionStart and
 * selectionEnd in its record tell which. Typing passes through BeginLineTyping, which sets up undo
 * and holds refreshes before the text changes, and EndLineEdit later writes the text back to the
 * column. Operations on whole cases go through PerformTypingCaseOperation. The key and edit
 * functions act on the current window, so the right one must be entered first.
 */
#include "desktop/variable_window_typing.h"

#include <algorithm>

#include "desktop/deferred_refresh.h"
#include "desktop/relation_finding_variables.h"
#include "desktop/variable_undo_state.h"
#include "desktop/variable_values.h"
#include "desktop/variable_window_columns.h"
#include "desktop/variable_window_drawing.h"
#include "desktop/variable_window_edit_commands.h"
#include "desktop/variable_window_opening.h"
#include "desktop/variable_window_records.h"
#include "desktop/variable_window_scrolling.h"
#include "desktop/variable_window_selection.h"
#include "desktop/variable_window_sequence.h"
#include "desktop/variable_window_state.h"
#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "foundation/preferences_record.h"
#include "foundation/preferences_store.h"
#include "foundation/shared_helpers.h"
#include "foundation/task_levels.h"
#include "platform/message_boxes.h"
#include "platform/scrap.h"
#include "platform/scroll_bars.h"
#include "platform/shell_state.h"
#include "platform/text_editing.h"
#include "platform/text_keys.h"
#include "platform/text_records.h"
#include "platform/text_scrap.h"
#include "platform/window_activation.h"
#include "platform/window_port.h"
#include "platform/window_scratch.h"
#include "store/case_flags.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/object_kinds.h"
#include "store/variable_relations.h"

namespace korvel {

namespace {

constexpr uint16_t kVariableWindowKind = 25;
constexpr uint8_t kEnterKey = 3;
constexpr uint8_t kTabKey = 9;
constexpr uint8_t kReturnKey = 13;
constexpr uint8_t kFirstPrintableKey = 32;
constexpr int16_t kEnterActsAsReturnFlag = 58;
constexpr int16_t kCaseEditState = 3;
constexpr uint32_t kBlinkTicks = 10;
// Line numbers and counts are int32_t, and this is the largest they can hold.
constexpr int32_t kMostCases = 2147483647;
constexpr ErrorCode kTooManyCases = 714;
constexpr int kNotEditableVariableItem = 10;
constexpr int32_t kNewCaseCode = -2;
constexpr int32_t kClearCode = 6;
constexpr int16_t kCutItem = 3;
constexpr int16_t kCopyItem = 4;
constexpr int16_t kPasteItem = 5;
constexpr int16_t kClearItem = 6;

// The row of a line as the text record's layout rect: 32 bits hold any line's y, which the
// 16-bit coordinates of the rows rect cannot.
TextLayoutRect LineLayoutRect(int32_t line) {
  const VariableWindowRecord& record = CurrentVariableRecord();
  // Half the 32-bit range is the limit so that adding the row height to the top cannot overflow.
  const int64_t top = std::clamp<int64_t>(LineTop(record, line), INT32_MIN / 2, INT32_MAX / 2);
  return TextLayoutRect{static_cast<int32_t>(top), record.rows.left + 9,
                        static_cast<int32_t>(top + record.rowHeight), record.rows.right};
}

// Removes whatever now shows the selection, before another display takes its place. Editing is
// tested first because an edited line also has a range in the record, which the last branch would
// invert. That branch inverts highlighted rows a second time, which returns them to normal.
void TakeDownSelectionDisplay() {
  VariableWindowRecord& record = CurrentVariableRecord();
  if (record.editing != 0) {
    EndLineEdit();
  } else if (record.barShown != 0) {
    BlinkInsertionBar(false);
  } else if (record.selectionEnd == -1) {
    ClearBitSetSelection();
  } else {
    InvertLines(record.selectionStart, record.selectionEnd);
  }
}

bool CurrentIsVariableWindow() {
  return WindowKindOfObject(GetCurrentWindow()) == kVariableWindowKind && HasVariableWindowRecord();
}

// Without an open line a character first makes a new case and then goes into it. A bit-set
// selection has no single place for one, so the key is ignored there.
void TypePrintable(uint8_t key) {
  VariableWindowRecord& record = CurrentVariableRecord();
  if (record.editing != 0) {
    if (!BeginLineTyping()) return;
    if (!TypeIntoFrontTextWithinLimit(key, kLineTypingLimit)) SoundBeep();
    return;
  }
  if (record.selectionEnd == -1 || !BeginVariableChange(GetCurrentWindow())) return;
  if (!PerformTypingCaseOperation(kNewCaseCode)) return;
  // The new case takes the character only if the operation left its line open for editing.
  // BeginLineTyping then finds the new-case undo in place and keeps it.
  if (record.editing == 0 || !BeginLineTyping()) return;
  if (!TypeIntoFrontTextWithinLimit(key, kLineTypingLimit)) SoundBeep();
}

// In an open line this deletes text and never the case, even when the text is already empty.
// Otherwise it clears the selected cases.
void Backspace() {
  VariableWindowRecord& record = CurrentVariableRecord();
  if (record.editing != 0) {
    if (FrontTextLength() > 0 && BeginLineTyping()) BackspaceFrontText();
    return;
  }
  if (record.selectionEnd == -1) return;
  if (record.selectionStart == record.selectionEnd) {
    if (record.selectionStart == 0) return;
    // At an insertion bar the case above is selected and then cleared: a bar at 5 marks [4, 5). A
    // bar at 0 has nothing above it.
    SetFrontRelationCaseMarks(record.selectionStart - 1, record.selectionStart);
  }
  // Marking goes through the relation and may leave this window's record different, so both
  // conditions are tested after it.
  if (!HasVariableWindowRecord() || record.selectionStart == record.selectionEnd) return;
  PerformTypingCaseOperation(kClearCode);
}

// The case becomes the only selected one; the active window then edits it.
void SelectOnlyCase(int32_t line) { MarkFrontRelationCase(line); }

bool EnterActsAsReturn() { return GetFlagPreference(kEnterActsAsReturnFlag); }

// The current window's lines as a text cell, retained: the edited line as the editor holds
// it, in a copy, since the column keeps its own line until the edit ends.
bool MakeTextOfLines(CellId* out) {
  const VariableWindowRecord& record = CurrentVariableRecord();
  if (record.editing == 0 || !HasFrontTextRecord()) return ShownTextAsCell(out);
  CountedString typed;
  FrontTextAsCountedString(&typed);
  const LineColumn lines = LoadLineColumn(kShownLines);
  TextVector copy;
  // The copy belongs to this function until the new cell is made from it. That is why both
  // failures below free it and success does not.
  if (lines.text.characters == kNoBlock || !DuplicateTextVector(lines.text, &copy)) return false;
  if (!SetTextVectorItem(&copy, record.selectionStart, typed) || !NewTextVectorCell(copy, out)) {
    FreeTextVector(copy);
    return false;
  }
  return true;
}

// Carries the result out of a function run in another window, which has no return value of its
// own. The defaults mean failure, so a function that does nothing reports one.
struct LinesText {
  CellId text = kNoCell;
  bool made = false;
};

void MakeTextOfLinesIn(LinesText* made) {
  if (CurrentIsVariableWindow()) made->made = MakeTextOfLines(&made->text);
}

// The window's lines become a new text cell, its variable's current text.
void StoreLinesAsCurrentText() {
  if (!CurrentIsVariableWindow()) return;
  const CellId window = GetCurrentWindow();
  VariableCells cells;
  // A variable that already has a current text keeps it. Only one without is given the window's
  // lines.
  if (!ReadVariableCells(window, &cells) || cells.currentText != kNoCell) return;
  CellId text = kNoCell;
  if (!MakeTextOfLines(&text)) return;
  SetVariableText(window, text);
  // MakeTextOfLines returned the cell retained, so that reference is given up here on the way out.
  ReleaseCell(text);
}

void StoreIfOpenVariableWindow(CellId window) {
  if (WindowKindOfObject(window) == kVariableWindowKind && ObjectHasWindow(window)) {
    RunInObjectWindow(window, StoreLinesAsCurrentText);
  }
}

}  // namespace

// Opens a line for editing and makes it the one-line range [line, line + 1). If the text record
// cannot be made it returns false, with the earlier selection display already taken down.
bool BeginLineEdit(int32_t line) {
  if (!CurrentIsVariableWindow()) return false;
  // This has to come before the record changes: ending an earlier edit reads selectionStart to
  // know which line its text belongs to.
  TakeDownSelectionDisplay();
  VariableWindowRecord& record = CurrentVariableRecord();
  CountedString text;
  LineText(line, &text);
  if (!NewFreeTextRecord(text, LineLayoutRect(line), record.rows)) return false;
  record.editing = 1;
  record.selectionStart = line;
  record.selectionEnd = line + 1;
  SelectLine(line);
  // The rows show the open line at once, as every other change of the selection does.
  RedrawVariableWindowRows();
  return true;
}

bool BeginLineEditSelectingAll(int32_t line) {
  if (!BeginLineEdit(line)) return false;
  SelectAllFrontText();
  // BeginLineEdit drew the rows before the text was selected, so they are drawn again to show it.
  RedrawVariableWindowRows();
  return true;
}

void EndLineEdit() {
  if (!HasVariableWindowRecord()) return;
  VariableWindowRecord& record = CurrentVariableRecord();
  if (record.editing == 0) return;
  // The line number is kept because the text, the selection bit and the redrawing below all depend
  // on it.
  const int32_t line = record.selectionStart;
  if (HasFrontTextRecord()) {
    CountedString text;
    FrontTextAsCountedString(&text);
    CountedString shown;
    // An unchanged line is not written again. One that cannot be read from the column is written
    // in any case.
    if (!LineText(line, &shown) || CompareCountedStrings(shown, text) != 0) SetLineText(line, text);
  }
  DisposeFrontText();
  record.editing = 0;
  ReleaseWindowRefresh();
  // Toggling would select the line if its bit were already clear, so the bit is tested first.
  if ((LineWord(line) & kLineSelectedBit) != 0) ToggleLines(line, line + 1);
  RedrawVariableWindowRows();
}

bool BeginLineTyping() {
  const CellId window = GetCurrentWindow();
  if (!BeginVariableChange(window)) return false;
  const VariableWindowRecord& record = CurrentVariableRecord();
  const VariableUndoState& undo = GetVariableUndoState();
  // Typing in a case that was just inserted stays part of that insertion, so its undo code is
  // kept. This needs the same window and the same line; otherwise the undo becomes one that
  // restores the edited line.
  const bool newCase = GetEditState() == kCaseEditState && undo.undoCode == kUndoNewCase &&
                       undo.savedStart == record.selectionStart && undo.savedWindow == window;
  if (!newCase) {
    SetVariableUndoCode(kRestoreEditedLine, window, record.selectionStart, record.selectionEnd);
  }
  HoldWindowRefresh();
  return true;
}

bool PerformTypingCaseOperation(int32_t code) {
  if (!CurrentIsVariableWindow()) return false;
  CellId relationObject = kNoCell;
  if (!GetVariableRelation(GetCurrentWindow(), &relationObject) || relationObject < 0) {
    AlertGeneralMessage(kNotEditableVariableItem);
    return false;
  }
  const VariableWindowRecord& record = CurrentVariableRecord();
  // Only a new case at an insertion bar is held to the limit, since it would take the line count
  // past what 32 bits can hold.
  if (code == kNewCaseCode && record.selectionStart == record.selectionEnd &&
      LineCountOf(kShownLines) >= kMostCases) {
    PostError(kTooManyCases);
    return false;
  }
  // The edit commands' operation: every window's lines made first, the undo state kept.
  return PerformVariableCaseOperation(code);
}

// Returns whether a line was open, not whether anything changed, so false tells the caller that
// the command is still its own to handle. Copying skips BeginLineTyping because it alters nothing
// and needs no undo.
bool EditedLineCommand(int16_t item) {
  if (!CurrentIsVariableWindow() || CurrentVariableRecord().editing == 0) return false;
  switch (item) {
    case kCopyItem: CopyFrontTextSelection(); break;
    case kCutItem:
      if (BeginLineTyping()) CutFrontTextSelection();
      break;
    case kClearItem:
      if (BeginLineTyping()) DeleteFrontTextSelection();
      break;
    case kPasteItem:
      // Whole cases on the clipboard do not go into a line's text, and the test comes first so
      // that no undo is set up for them.
      if (GetClipboardState().owner == ScrapForm::Cases || !BeginLineTyping()) break;
      if (!PasteIntoFrontTextWithinLimit(kLinePasteLimit)) SoundBeep();
      break;
    default: break;
  }
  return true;
}

void VariableWindowKey() {
  const EventModifiers& modifiers = GetEventModifiers();
  VariableWindowKeyCode(modifiers.keyCharacter, modifiers.xModifier);
}

void VariableWindowKeyCode(uint8_t key, bool shift) {
  if (!CurrentIsVariableWindow()) return;
  VariableWindowRecord& record = CurrentVariableRecord();
  switch (key) {
    case kBackspaceKey: Backspace(); break;
    case kUpArrowKey: SelectOnlyCase(record.selectionStart - 1); break;
    case kDownArrowKey: SelectOnlyCase(record.selectionEnd); break;
    case kLeftArrowKey: PreviousSequenceWindow(); break;
    case kTabKey:
    case kRightArrowKey:
      if (shift) {
        PreviousSequenceWindow();
      } else {
        NextSequenceWindow();
      }
      break;
    case kReturnKey: ReturnAction(); break;
    case kEnterKey:
      if (EnterActsAsReturn()) {
        ReturnAction();
      } else {
        NextSequenceWindow();
      }
      break;
    default:
      // Control codes with no case above are ignored and do not become text.
      if (key >= kFirstPrintableKey) TypePrintable(key);
      break;
  }
  // The key may have fronted another window: the one in front shows its last selected line.
  EnterActiveWindow();
  if (CurrentIsVariableWindow()) BottomSelectedCase();
}

void ReturnAction() {
  if (!CurrentIsVariableWindow()) return;
  // The end is read before the first window of the sequence is brought forward, because the
  // current window, and with it the record, may change there.
  const int32_t end = CurrentVariableRecord().selectionEnd;
  const std::vector<CellId> sequence = EditingSequenceIds();
  if (CurrentVariableRecord().sequence >= 0 && !sequence.empty()) {
    SelectObjectWindow(sequence.front());
    EnterActiveWindow();
  }
  if (GetPreferenceOptions().returnKeyAction == 1) {
    SelectOnlyCase(end);
  } else {
    SetFrontRelationCaseMarks(end, end);
  }
}

void NextSequenceWindow() {
  if (!CurrentIsVariableWindow()) return;
  const int32_t position = CurrentVariableRecord().sequence;
  const std::vector<CellId> sequence = EditingSequenceIds();
  // A window outside the sequence has no next one, so the key beeps and acts as Return.
  if (position < 0 || static_cast<size_t>(position) >= sequence.size()) {
    SoundBeep();
    ReturnAction();
    return;
  }
  size_t next = static_cast<size_t>(position) + 1;
  // After the last window the action moves on by a case and the sequence starts again: with three
  // windows, position 2 leads to 0.
  if (next == sequence.size()) {
    SoundBeep();
    ReturnAction();
    next = 0;
  }
  SelectObjectWindow(sequence[next]);
}

void PreviousSequenceWindow() {
  if (!CurrentIsVariableWindow()) return;
  const int32_t position = CurrentVariableRecord().sequence;
  const std::vector<CellId> sequence = EditingSequenceIds();
  if (position < 0 || static_cast<size_t>(position) >= sequence.size()) return;
  // Going back from the first window wraps to the last, without the beep and the Return action
  // that going forward has.
  SelectObjectWindow(sequence[position == 0 ? sequence.size() - 1 : static_cast<size_t>(position) - 1]);
}

void ActivateVariableWindowTyping() {
  if (!CurrentIsVariableWindow()) return;
  ActivateScrollBars(true);
  const VariableWindowRecord& record = CurrentVariableRecord();
  // A single selected case is opened for editing as soon as its window becomes active. A range, a
  // bar or a bit-set selection stays as it is.
  if (record.editing == 0 && record.selectionEnd == record.selectionStart + 1) {
    BeginLineEditSelectingAll(record.selectionStart);
  }
  PostTask(kRenumberSequenceLevel);
}

// The renumbering is posted before the check, so it happens even when the current window is no
// variable window.
void DeactivateVariableWindowTyping() {
  PostTask(kRenumberSequenceLevel);
  if (!CurrentIsVariableWindow()) return;
  VariableWindowRecord& record = CurrentVariableRecord();
  if (record.editing != 0) {
    SetLineSelection(record.selectionStart, record.selectionEnd);
  } else if (record.selectionStart == record.selectionEnd && record.barShown == 0) {
    BlinkInsertionBar(true);
  }
  ActivateScrollBars(false);
}

void VariableWindowIdleTick() {
  if (!CurrentIsVariableWindow()) return;
  VariableWindowRecord& record = CurrentVariableRecord();
  if (record.editing != 0) {
    HasFrontTextRecord();
    return;
  }
  const uint32_t now = CurrentTicks();
  VariableWindowWork& work = VariableWork();
  // Only an empty range has a bar to blink. A bit-set selection, whose end is -1, and a range of
  // cases both return here.
  if (now < work.nextBlinkTick || record.selectionStart != record.selectionEnd) return;
  // The rows are drawn again with the bar toggled rather than inverted on the screen, so that
  // what the screen shows follows the flag wherever the drawing is presented late.
  record.barShown = record.barShown == 0 ? 1 : 0;
  work.nextBlinkTick = now + kBlinkTicks;
  RedrawVariableWindowRows();
}

// Shows a selection that came from the relation. The active window opens a single existing case
// for editing, as with [4, 5), while an inactive window, or any other range, gets a plain
// selection.
void FollowSingleCase(int32_t first, int32_t end) {
  if (!CurrentIsVariableWindow()) return;
  if (IsCurrentWindowActive() && end == first + 1 && first >= 0 &&
      first < LineCountOf(kShownLines)) {
    BeginLineEditSelectingAll(first);
  } else {
    SetLineSelection(first, end);
  }
}

// Moves the open line's text to where its row now is, after the rows have scrolled or changed
// size. The other fields are loaded and stored back as they were, so the typed text is not
// disturbed.
void PlaceEditedLine() {
  if (!CurrentIsVariableWindow() || CurrentVariableRecord().editing == 0) return;
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  fields.layoutRect = LineLayoutRect(CurrentVariableRecord().selectionStart);
  fields.visibleRect = CurrentVariableRecord().rows;
  StoreFrontTextFields(fields);
  InvalidateFrontTextVisibleRect();
}

bool VariableWindowShowsLines(CellId window) {
  return WindowKindOfObject(window) == kVariableWindowKind && ObjectHasWindow(window) &&
         ScratchHandleOfObject(window) != kNoMemHandle;
}

// The work runs inside the given window because MakeTextOfLines reads the current one. It returns
// false if that is no variable window or the text could not be made; on success the caller owns a
// retained cell.
bool MakeTextOfShownLines(CellId window, CellId* out) {
  LinesText made;
  CallInObjectWindow(window, &made, MakeTextOfLinesIn);
  *out = made.text;
  return made.made;
}

void StoreOpenVariableWindowLines() {
  // Stays in scope for the whole walk, since storing the lines runs inside one window after
  // another.
  const SavedWindowState saved;
  WindowManager().forEachWindowObject(StoreIfOpenVariableWindow);
}

}  // namespace korvel
