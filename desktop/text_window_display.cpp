/*
 * Keeps a text window's record, scroll bar and stored state in step. The text lives in a string
 * cell named by the state or, once edited, in the front text record alone; a textCell of kNoCell
 * marks the second case, and CommitTextWindow turns the record back into a cell. Opening builds
 * the record and bar from the state, while closing frees them without a commit, so newer text has
 * to be committed first. Formula windows use the same route: the formula is printed to a block,
 * wrapped in a cell and handed to SetTextWindowText.
 */
#include "desktop/text_window_display.h"

#include "desktop/computed_object_queue.h"
#include "desktop/deferred_refresh.h"
#include "desktop/text_edit_state.h"
#include "desktop/text_windows.h"
#include "desktop/window_cache_updates.h"
#include "foundation/error_state.h"
#include "foundation/shared_helpers.h"
#include "foundation/string_lists.h"
#include "foundation/task_levels.h"
#include "lang/cached_values.h"
#include "lang/formula_printer.h"
#include "platform/scroll_bars.h"
#include "platform/text_record_drawing.h"
#include "platform/text_editing.h"
#include "platform/text_record_scrolling.h"
#include "platform/text_records.h"
#include "platform/window_port.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/dependency_links.h"
#include "store/object_kinds.h"
#include "store/object_names.h"
#include "store/property_table.h"
#include "store/window_update.h"

namespace korvel {

namespace {

constexpr TaskLevel kTextCaretLevel = 15;
constexpr int16_t kFormulaWordsList = 62;
constexpr int16_t kFailedToCalculateItem = 3;
constexpr int16_t kTextEditingState = 1;
constexpr uint16_t kTextKind = 17;  // routed as notes; nothing makes one

bool CurrentState(TextWindowState* state) { return ReadCurrentTextState(state); }

// The committed text's block when the record may show it: a string cell below the limit.
BlockId ShownTextBlock(const TextWindowState& state) {
  if (!IsLiveCell(state.textCell) || GetCellKind(state.textCell) != CellKind::KindString ||
      CurrentTextTooLongToShow(state)) {
    return kNoBlock;
  }
  return GetCellFcar(state.textCell);
}

// The commit's result is dropped, so one window that fails does not stop the walk over the others.
void CommitIfOpenTextWindow(CellId window) {
  if (!IsTextWindowKind(WindowKindOfObject(window)) || !ObjectHasWindow(window)) return;
  RunInObjectWindow(window, [] { CommitTextWindow(); });
}

}  // namespace

bool IsTextWindowKind(uint16_t kind) {
  return kind == kNoteWindowKind || kind == kResultFormulaKind || kind == kDerivedFormulaKind ||
         kind == kTextKind || kind == kScratchPadKind;
}

// For a local rect with right 300 and bottom 200, the text ends at 286 across and the bar at 186
// down, which leaves 14 pixels free below the bar.
void TextWindowRects(const PixelRect& local, bool scrollBar, PixelRect* visible,
                     PixelRect* bar) {
  *visible = local;
  *bar = PixelRect{};
  if (!scrollBar) return;
  *bar = PixelRect{local.top, static_cast<int16_t>(local.right - kScrollBarThickness),
                   static_cast<int16_t>(local.bottom - 14), local.right};
  visible->right = static_cast<int16_t>(local.right - 14);
}

// The record comes first because the bar takes its position and range from it. If the bar fails,
// the record is freed, so a failed open leaves nothing attached.
bool OpenTextWindow() {
  TextWindowState state;
  if (!CurrentState(&state)) return false;
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  PixelRect visible;
  PixelRect bar;
  TextWindowRects(local, state.scrollBar != 0, &visible, &bar);
  if (!AttachFrontTextRecord(ShownTextBlock(state), state.selectionStart, state.selectionEnd,
                             visible)) {
    return false;
  }
  if (state.scrollBar != 0 &&
      !AttachScrollBar(bar, true, FrontTextScrollPosition(), FrontTextScrollRange())) {
    FreeFrontTextRecord();
    return false;
  }
  return true;
}

void CloseTextWindow() {
  TextWindowState state;
  const bool hasState = CurrentState(&state);
  const CellId window = GetCurrentWindow();
  ReleaseWindowRefresh();
  FreeFrontTextRecord();
  if (hasState && state.scrollBar != 0) DetachScrollBar(true);
  // The edit state is cleared only when it belongs to this window; closing another one must not
  // end the edit in progress.
  if (GetEditState() == kTextEditingState && GetTextEditState().editWindow == window) {
    ClearEditState();
  }
  if (GetCurrentWindowKind() == kDerivedFormulaKind && !HasProperty(window, kComputedObjectKey)) {
    QueueComputedObject(window);
  }
}

// A failed open leaves the flag at 0, so the next call tries to open again.
void OpenCloseTextWindow(uint8_t* open) {
  if (*open != 0) {
    *open = 0;
    CloseTextWindow();
  } else if (OpenTextWindow()) {
    *open = 1;
  }
}

void ActivateTextWindow() {
  ActivateFrontText();
  ActivateScrollBars(true);
}

void DeactivateTextWindow() {
  ActivateScrollBars(false);
  DeactivateFrontText();
  // Gives up the refresh hold that BeginTextWindowEdit takes when the active window is edited.
  ReleaseWindowRefresh();
}

void DrawTextWindow() {
  RedrawScrollBars();
  PixelRect visible;
  GetFrontTextVisibleRect(&visible);
  DrawFrontTextInRect(visible);
}

void ResizeTextWindow(const PixelRect& localRect) {
  TextWindowState state;
  if (!HasFrontTextRecord() || !CurrentState(&state)) return;
  PixelRect visible;
  PixelRect bar;
  TextWindowRects(localRect, state.scrollBar != 0, &visible, &bar);
  // The text gets its new rect before the bar is set, so that the position and range read below
  // describe the resized text.
  SetFrontTextVisibleRect(visible);
  if (state.scrollBar != 0) {
    SetVerticalScrollBar(bar, FrontTextScrollPosition(), FrontTextScrollRange());
  }
}

// With a record, the selection is stored whatever happens to the text. A cell still named by the
// state means the record holds nothing newer, so a new cell is made only for text that has left
// its old one.
bool CommitTextWindow() {
  TextWindowState state;
  if (!CurrentState(&state)) return true;
  const bool open = HasFrontTextRecord();
  if (open) {
    state.selectionStart = FrontTextSelStart();
    state.selectionEnd = FrontTextSelEnd();
  }
  FreeBlockIfAny(state.reservedBlock);
  state.reservedBlock = kNoBlock;
  if (state.textCell != kNoCell || !open) {
    WriteCurrentTextState(state);
    return true;
  }
  BlockId block = kNoBlock;
  CellId cell = kNoCell;
  // The block belongs to this function until NewStringCell succeeds, hence the free on failure.
  // The state keeps kNoCell then, so a later commit tries again.
  if (!CopyFrontTextToBlock(&block) || !NewStringCell(block, &cell)) {
    FreeBlockIfAny(block);
    WriteCurrentTextState(state);
    PostError(kOutOfMemory);
    return false;
  }
  state.textCell = cell;
  WriteCurrentTextState(state);
  TouchObjectAndContainer(GetCurrentWindow());
  return true;
}

void CommitOpenTextWindows() {
  const SavedWindowState saved;
  WindowManager().forEachWindowObject(CommitIfOpenTextWindow);
}

void SetTextWindowText(CellId stringCell) {
  TextWindowState state;
  if (!CurrentState(&state) || !IsLiveCell(stringCell) ||
      GetCellKind(stringCell) != CellKind::KindString) {
    return;
  }
  const BlockId block = GetCellFcar(stringCell);
  if (HasFrontTextRecord()) {
    SetTextWindowTextFromBlock(block);
    // The record now shows the cell's text: the state block names it, so that a commit has
    // nothing newer to write. A text that did not fit leaves the old one in both.
    if (BlockSize(block) < kTextWindowLimit && CurrentState(&state)) {
      // The state was read again after the insertion, so the write below does not put back the
      // copy taken at the start.
      ReleaseCellIfAny(state.textCell);
      state.textCell = RetainCellId(stringCell);
      FreeBlockIfAny(state.reservedBlock);
      state.reservedBlock = kNoBlock;
      WriteCurrentTextState(state);
    }
    if (IsCurrentWindowActive()) ReleaseWindowRefresh();
    return;
  }
  // A closed window takes the cell without a check against the limit; ShownTextBlock makes that
  // check when the window opens.
  ReleaseCellIfAny(state.textCell);
  state.textCell = RetainCellId(stringCell);
  FreeBlockIfAny(state.reservedBlock);
  state.reservedBlock = kNoBlock;
  WriteCurrentTextState(state);
}

void SetObjectWindowText(CellId object, CellId stringCell) {
  CallInObjectWindow(object, stringCell, SetTextWindowText);
}

void SetTextWindowTextFromBlock(BlockId block) {
  // The undo offsets describe the text about to go, so they are dropped first. Selecting
  // everything then makes the fit test weigh the new bytes against a full replacement.
  ResetTextUndoRange();
  SelectAllFrontText();
  if (!FrontTextFitsInsertion(BlockSize(block), kTextWindowLimit)) return;
  InsertBlockIntoFrontText(block);
  UpdateTextScrollBar();
}

void ShowFailedToCalculate() {
  CountedString text;
  CopyListString(&text, kFormulaWordsList, kFailedToCalculateItem);
  CellId cell = kNoCell;
  if (!NewStringCellFromPString(text, &cell)) return;
  SetTextWindowText(cell);
  // The window holds its own reference by now, so the one from creating the cell is given up.
  ReleaseCell(cell);
}

void RecomputeFormulaWindow() {
  const CellId window = GetCurrentWindow();
  int32_t formula = kNoCell;
  if (!GetProperty(window, kComputedObjectKey, &formula)) return;
  // Recorded before the kNoCell test, so a formula that failed to calculate has its dependency
  // noted too.
  RecordComputedObjectDependency(window);
  if (formula == kNoCell) {
    ShowFailedToCalculate();
    return;
  }
  BlockId block = kNoBlock;
  // If printing or making the cell fails, the text already shown stays.
  if (!PrintExpressionToBlock(formula, &block)) return;
  CellId cell = kNoCell;
  if (!NewStringCell(block, &cell)) {
    FreeBlock(block);
    return;
  }
  SetTextWindowText(cell);
  ReleaseCell(cell);
}

// The property and cached values are those of the object passed in, but the text replaced is the
// current window's, so the two have to match.
void FormulaWindowDataChanged(CellId object) {
  if (!HasProperty(object, kComputedObjectKey)) return;
  FlushCachedValues(object);
  ShowFailedToCalculate();
  // The update shows the printed formula again.
  DropCachedValueAndUpdate();
}

void UpdateTextScrollBar() {
  int32_t position = FrontTextScrollPosition();
  const int32_t range = FrontTextScrollRange();
  // With a position of 200 and a range shrunk to 120, the text scrolls to 120 and the bar is set
  // to 120 of 120.
  if (range < position) {
    ScrollFrontTextTo(range);
    position = range;
  }
  SetScrollBarRange(true, position, range);
}

void ScrollTextWindow(bool forward, bool page) {
  if (!HasFrontTextRecord()) return;
  int32_t position = 0;
  ComputeFrontTextScroll(forward, page, &position);
  SetTextWindowScroll(position);
}

// Here the text follows the bar, the reverse of SetTextWindowScroll, so the bar's value is read
// and not written. There is no horizontal scrolling.
void ScrollTextWindowToBarValue(bool vertical) {
  const ScrollBarRecord* bar = ScrollBarOf(vertical);
  if (!vertical || bar == nullptr || !HasFrontTextRecord()) return;
  ScrollFrontTextTo(bar->value);
}

void SetTextWindowScroll(int32_t position) {
  ScrollFrontTextTo(position);
  SetScrollBarValue(position, true);
}

void TextWindowCaretStep() {
  if (!HasFrontTextRecord()) return;
  bool scrolled = false;
  ScrollFrontTextToCaret(&scrolled);
  if (scrolled) UpdateTextScrollBar();
}

// Edits post this step instead of scrolling at once; TextWindowCaretStep later does the work and
// touches the bar only if the text moved.
void PostTextCaretTask() { PostTask(kTextCaretLevel); }

}  // namespace korvel
