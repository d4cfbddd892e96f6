/*
 * Wraps changes to the front text in a common sequence: prepare, change the record, then run the
 * after step. Preparing moves the text from its cell to the record, checks the length limit and
 * saves what undo needs; when it returns false the record must be left alone. The after step notes
 * where the inserted text ends, so it has to follow the change. One undo range serves all text
 * windows, and an edit in a different window starts it afresh.
 */
#include "desktop/text_window_editing.h"

#include <algorithm>

#include "desktop/deferred_refresh.h"
#include "desktop/text_edit_state.h"
#include "desktop/text_window_display.h"
#include "desktop/text_windows.h"
#include "foundation/error_state.h"
#include "foundation/shared_helpers.h"
#include "foundation/string_lists.h"
#include "platform/shell_state.h"
#include "platform/text_editing.h"
#include "platform/text_keys.h"
#include "platform/text_records.h"
#include "platform/text_scrap.h"
#include "platform/window_activation.h"
#include "platform/window_port.h"
#include "store/change_propagation.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/block_store.h"
#include "store/duplicate.h"

namespace korvel {

namespace {

constexpr int16_t kTextEditingState = 1;
constexpr uint16_t kLockedWindowItem = 3;  // string list 19
constexpr int16_t kIndentList = 72;
constexpr int16_t kIndentItem = 1;
constexpr uint8_t kEnterKey = 3;
constexpr uint8_t kReturnKey = 13;
constexpr uint8_t kFirstPrintable = 32;

constexpr int16_t kCutItem = 3;
constexpr int16_t kCopyItem = 4;
constexpr int16_t kPasteItem = 5;
constexpr int16_t kClearItem = 6;
constexpr int16_t kSelectAllItem = 7;

// Undo offsets are 16-bit. The lower bound is -1, not 0, because a negative offset means that no
// range is set.
int16_t ToOffset(int32_t offset) {
  return static_cast<int16_t>(std::clamp<int32_t>(offset, -1, kMaxTextRecordBytes));
}

}  // namespace

// If "horse" was typed over "cat" at 4, the range is 4..9. The swap brings back "cat" and the
// range becomes 4..7, with "horse" now saved, so a second call reverses the first.
void SwapTextUndoRange() {
  TextEditState& edit = MutableTextEditState();
  if (edit.undoStart < 0 || edit.undoEnd < 0) return;
  SetFrontTextSelection(edit.undoStart, edit.undoEnd);
  SwapFrontTextSelectionWithSaved();
  edit.undoStart = ToOffset(FrontTextSelStart());
  edit.undoEnd = ToOffset(FrontTextSelEnd());
}

void NoteTextUndoEnd() { MutableTextEditState().undoEnd = ToOffset(FrontTextSelEnd()); }

bool BeginTextWindowEdit() {
  TextWindowState state;
  if (!HasFrontTextRecord() || !ReadCurrentTextState(&state)) return false;
  if (GetCurrentWindowKind() == kResultFormulaKind) return false;
  if (state.textCell != kNoCell) {
    // A committed text too long to show stays in its cell: releasing it would lose it.
    if (CurrentTextTooLongToShow(state)) {
      SoundBeep();
      return false;
    }
    MarkDocumentDirty();
    if (IsCurrentWindowLocked()) {
      RaiseListedError(kLockedWindowItem);
      return false;
    }
    if (!ConfirmTextWindowEditable(GetCurrentWindow())) return false;
    // Read again because the check ran in between; writing back the earlier copy would lose
    // anything it stored.
    if (!ReadCurrentTextState(&state)) return false;
    ReleaseCellIfAny(state.textCell);
    // From here the record is the only holder of the text, and kNoCell tells CommitTextWindow to
    // make a new cell. Later edits skip this block until that commit.
    state.textCell = kNoCell;
    WriteCurrentTextState(state);
  }
  PropagateDisplayChange(GetCurrentWindow());
  if (IsCurrentWindowActive()) HoldWindowRefresh();
  return true;
}

bool PrepareTextWindowEdit(int32_t n, int32_t* lineCount) {
  return BeginTextWindowEdit() && PrepareFrontTextEdit(n, kTextEditingState, lineCount);
}

bool PrepareFrontTextEdit(int32_t n, int16_t editState, int32_t* lineCount) {
  *lineCount = FrontTextLineCount();
  TextEditState& edit = MutableTextEditState();
  if (edit.editWindow != GetCurrentWindow()) {
    ResetTextUndoRange();
    edit.editWindow = GetCurrentWindow();
  }
  SetEditState(editState);
  return NoteTextEditForUndo(n);
}

bool NoteTextEditForUndo(int32_t n) {
  if (!FrontTextFitsInsertion(n, kTextWindowLimit)) return false;
  TextEditState& edit = MutableTextEditState();
  const int32_t start = FrontTextSelStart();
  const int32_t end = FrontTextSelEnd();
  // Only a caret where the run's text ends continues the run: a selection, even inside the
  // run's text, is saved so that Undo gives back exactly what this edit takes away.
  const bool continues = start == end && end == edit.undoEnd && start > edit.undoStart;
  // With a run of 5..8, a caret at 8 continues it, while a caret at 5 or a selection 6..8 starts a
  // new one. The end offset is left to NoteTextUndoEnd, after the change.
  if (!continues) {
    SaveFrontTextSelection();
    edit.undoStart = ToOffset(start);
  }
  return true;
}

void AfterTextWindowEdit(int32_t lineCountBefore) {
  NoteTextUndoEnd();
  PostTextCaretTask();
  // The bar is recomputed only when the number of lines changed, which spares the work for typing
  // within a line.
  if (FrontTextLineCount() != lineCountBefore) UpdateTextScrollBar();
}

void DeleteInTextWindow() {
  int32_t lines = 0;
  if (!PrepareTextWindowEdit(0, &lines)) return;
  DeleteFrontTextSelection();
  AfterTextWindowEdit(lines);
}

void TypeInTextWindow(uint8_t byte) {
  int32_t lines = 0;
  if (!PrepareTextWindowEdit(1, &lines)) return;
  InsertCharIntoText(byte);
  AfterTextWindowEdit(lines);
}

void InsertCountedInTextWindow(const CountedString& text) {
  int32_t lines = 0;
  if (!PrepareTextWindowEdit(CountedLength(text), &lines)) return;
  ReplaceFrontTextSelection(text);
  AfterTextWindowEdit(lines);
}

void InsertBlockInTextWindow(BlockId block) {
  ResetTextUndoRange();
  int32_t lines = 0;
  // A negative block size counts as zero bytes.
  if (!PrepareTextWindowEdit(std::max(BlockSize(block), 0), &lines)) return;
  InsertBlockIntoFrontText(block);
  AfterTextWindowEdit(lines);
}

void InsertIndent(int32_t n) {
  CountedString space;
  CopyListString(&space, kIndentList, kIndentItem);
  CountedString spaces;
  // The length test ends the loop once the string is full, however large n is. The insertion
  // itself prepares nothing, so the caller must already have reserved room for it.
  for (int32_t i = 0; i < n && CountedLength(spaces) < kCountedStringMaxLength; ++i) {
    AppendCountedString(&spaces, space);
  }
  InsertCountedIntoFrontText(spaces);
}

// The end is the largest size a record can have, so the current length need not be read.
void SelectAllTextWindow() { SetFrontTextSelection(0, kMaxTextRecordBytes); }

void FrontTextEditCommand(int16_t item, const FrontTextEditSteps& steps) {
  int32_t lines = 0;
  switch (item) {
    case kCutItem:
      if (!steps.prepare(0, &lines)) return;
      CutFrontTextSelection();
      steps.after(lines);
      break;
    case kCopyItem:
      // Copy changes nothing and skips the prepare step, so it also works where editing is
      // refused, and the committed cell stays in place.
      CopyFrontTextSelection();
      PostTextCaretTask();
      break;
    case kPasteItem: {
      const int32_t n = TextScrapLength();
      // An empty scrap is turned away before preparing, which would otherwise release the text
      // cell for no change.
      if (n < 1 || !steps.prepare(n, &lines)) return;
      PasteIntoFrontText();
      steps.after(lines);
      break;
    }
    case kClearItem:
      if (!steps.prepare(0, &lines)) return;
      DeleteFrontTextSelection();
      steps.after(lines);
      break;
    case kSelectAllItem: SelectAllTextWindow(); break;
    default: break;
  }
}

void TextWindowEditCommand(int16_t item) {
  FrontTextEditCommand(item, {PrepareTextWindowEdit, AfterTextWindowEdit});
}

void UndoTextWindowEdit() {
  const CellId window = GetTextEditState().editWindow;
  if (!IsLiveCell(window) || !ObjectHasWindow(window)) return;
  SelectObjectWindow(window);
  EnterObjectWindow(window);
  // The window may have been committed or locked since the edit, so it is asked again.
  // NoteTextEditForUndo is left out on purpose: it could overwrite the saved text that the swap
  // needs.
  if (GetCurrentWindow() != window || !BeginTextWindowEdit()) return;
  SwapTextUndoRange();
  UpdateTextScrollBar();
  PostTextCaretTask();
}

void TextWindowKeyPressed() { TextWindowKey(GetEventModifiers().keyCharacter); }

void TextWindowKey(uint8_t key) {
  if (!HasFrontTextRecord()) return;
  switch (key) {
    case kReturnKey: {
      const int32_t indent = FrontTextCaretLineIndent();
      int32_t lines = 0;
      // The line break and indent are prepared together: after a line indented by 4, room for 5
      // bytes is asked for, and both go in or neither does.
      if (!PrepareTextWindowEdit(indent + 1, &lines)) return;
      InsertCharIntoText(kReturnKey);
      InsertIndent(indent);
      AfterTextWindowEdit(lines);
      break;
    }
    case kBackspaceKey: {
      const int32_t start = FrontTextSelStart();
      // A caret at 7 becomes the selection 6..7, which the delete then removes. As a selection it
      // never continues a run, so each backspace starts a new one.
      if (start == FrontTextSelEnd() && start > 0) SetFrontTextSelection(start - 1, start);
      DeleteInTextWindow();
      break;
    }
    case kEnterKey:
      ReleaseWindowRefresh();
      SelectAllTextWindow();
      break;
    case kLeftArrowKey:
    case kRightArrowKey:
    case kUpArrowKey:
    case kDownArrowKey:
      // Arrow keys go straight to the record, so moving the caret neither releases the text cell
      // nor needs permission to edit.
      TypeIntoFrontText(key);
      PostTextCaretTask();
      break;
    default:
      // Control bytes not handled above are ignored.
      if (key >= kFirstPrintable) TypeInTextWindow(key);
      break;
  }
}

}  // namespace korvel
