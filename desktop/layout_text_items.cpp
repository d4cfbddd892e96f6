/*
 * Runs the single text field of a layout window, from opening it over an item or an empty spot to
 * turning its text back into a layout item. StartNewLayoutText and OpenItemText attach the front
 * text record; keys and edit commands then change it between PrepareLayoutTextEdit and
 * AfterLayoutTextEdit, and EndLayoutTextEditing renders and stores the result. The layout's
 * editedItem decides the outcome: a readable text item at that index is updated, otherwise a new
 * item is appended. The undo range is shared through the text edit state, so opening a field in
 * the window edited last resets it.
 */
#include "desktop/layout_text_items.h"

#include <algorithm>
#include <span>

#include "desktop/deferred_refresh.h"
#include "desktop/layout_geometry.h"
#include "desktop/layout_picture_items.h"
#include "desktop/layout_view.h"
#include "desktop/layout_windows.h"
#include "desktop/text_edit_state.h"
#include "desktop/text_window_display.h"
#include "desktop/text_window_editing.h"
#include "desktop/text_windows.h"
#include "foundation/error_state.h"
#include "foundation/shared_helpers.h"
#include "platform/cursors.h"
#include "platform/frame_buffer.h"
#include "platform/text_drawing.h"
#include "platform/text_editing.h"
#include "platform/text_keys.h"
#include "platform/text_record_drawing.h"
#include "platform/text_record_pictures.h"
#include "platform/text_record_scrolling.h"
#include "platform/text_records.h"
#include "platform/text_scrap.h"
#include "platform/text_styles.h"
#include "platform/window_activation.h"
#include "platform/window_port.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/object_kinds.h"

namespace korvel {

namespace {

constexpr CursorId kTextCursor = 1;
constexpr int32_t kNewTextTop = 28;
constexpr int32_t kNewTextLeft = 12;
constexpr int32_t kNewTextMargin = 16;
constexpr int32_t kFieldTextStyle = 1;

constexpr uint8_t kEnterKey = 3;
constexpr uint8_t kReturnKey = 13;
constexpr uint8_t kFirstPrintable = 32;

constexpr int16_t kUndoItem = 1;

TextLineAlignment AlignmentOf(int16_t justification) {
  switch (justification) {
    case 1: return TextLineAlignment::kCentre;
    case -1: return TextLineAlignment::kRight;
    default: return TextLineAlignment::kLeft;  // 0 default and -2 left
  }
}

// The field's text as a picture in the store; false, nothing made, when memory runs out.
bool RenderFieldPicture(TextLineAlignment alignment, BlockId* out) {
  MemHandle handle = kNoMemHandle;
  if (!RenderFrontTextToPictureAligned(alignment, &handle)) return false;
  // Once adopted, the picture belongs to the store as a block; until then the handle is this
  // function's to free.
  if (AdoptHandleAsBlock(handle, out)) return true;
  FreeMemHandle(handle);
  return false;
}

// The edited item takes the field's picture and text; false, the item as it was.
bool StoreFieldInItem(LayoutState& state, int32_t index) {
  BlockId picture = kNoBlock;
  BlockId text = kNoBlock;
  // Rendered flush left to agree with the justification of 0 stored at the end.
  if (!RenderFieldPicture(TextLineAlignment::kLeft, &picture)) return false;
  if (!CopyFrontTextToBlock(&text)) {
    FreeBlock(picture);
    return false;
  }
  // Both blocks exist before the item is touched, so running out of memory while making them
  // leaves its old picture and text in place.
  if (!ReplaceItemPicture(state, index, picture)) {
    FreeBlock(text);
    return false;
  }
  // Editing a text item resets its justification to the default.
  return StoreItemText(state, index, text, kNoBlock, 0);
}

// A new selected text item of the field's picture and text at the field's place; false,
// nothing of it kept, when a block or the item cannot be made.
bool AppendFieldAsItem(LayoutState& state, const PixelRect& field) {
  BlockId picture = kNoBlock;
  LayoutTextRecord record;
  if (!RenderFieldPicture(TextLineAlignment::kLeft, &picture)) return false;
  LayoutItem item;
  if (!MakePictureItem(state, picture, field.left, field.top, true, &item) ||
      !CopyFrontTextToBlock(&record.text)) {
    FreeBlock(picture);
    return false;
  }
  record.picture = picture;
  BlockId block = kNoBlock;
  const auto bytes = std::span(reinterpret_cast<const uint8_t*>(&record), sizeof(record));
  // The layout owns the picture, the text and the record block only once AppendLayoutItem
  // succeeds; on failure all three are freed here.
  if (NewBlockFromBytes(bytes, sizeof(record), &block)) {
    item.kind = kTextItem;
    item.data = block;
    if (AppendLayoutItem(state, item)) return true;
    FreeBlock(block);
  }
  FreeBlock(record.text);
  FreeBlock(picture);
  return false;
}

// Whether the item is a text item whose record can be read.
bool IsReadableTextItem(const LayoutState& state, int32_t index) {
  LayoutItem item;
  LayoutTextRecord record;
  return ReadLayoutItem(state, index, &item) && ReadTextRecord(item, &record);
}

// Drops the result to fit the callback's signature: a layout whose text cannot be stored keeps its
// field open, and the walk goes on.
void EndLayoutTextEditingRow() { EndLayoutTextEditing(); }

// A field opened in the layout edited last starts without its earlier field's run of edits,
// whose offsets and saved text belong to another text.
bool ForgetEarlierRun(bool opened) {
  // A run of edits that belongs to another window is left alone, so it can still be undone there.
  if (opened && GetTextEditState().editWindow == GetCurrentWindow()) ResetTextUndoRange();
  return opened;
}

void EndIfOpenLayout(CellId window) {
  if (WindowKindOfObject(window) != kLayoutWindowKind || !ObjectHasWindow(window)) return;
  RunInObjectWindow(window, EndLayoutTextEditingRow);
}

}  // namespace

bool StartNewLayoutText() {
  LayoutState state;
  if (!ReadCurrentLayout(&state)) return false;
  const PixelRect& c = state.content;
  const int32_t top = c.top + kNewTextTop;
  ApplyTextStyleEntry(kFieldTextStyle);  // the field's own style, which gives its lines
  const PixelRect rect{ClampToWord(top), ClampToWord(c.left + kNewTextLeft),
                       ClampToWord(std::min<int32_t>(top + GetTextLineHeight() + 8,
                                              c.bottom - kNewTextMargin)),
                       ClampToWord(c.right - kNewTextMargin)};
  return ForgetEarlierRun(AttachFrontTextRecord(kNoBlock, 0, 0, rect));
}

// Leaves state.editedItem alone. A caller that opens the item for editing must set it and write
// the layout back, or EndLayoutTextEditing will append a second item instead of updating this one.
bool OpenItemText(LayoutState& state, int32_t index) {
  LayoutItem item;
  LayoutTextRecord record;
  if (!ReadLayoutItem(state, index, &item) || item.kind != kTextItem ||
      !ReadTextRecord(item, &record)) {
    return false;
  }
  // A text too long for the engine stays in its item, shown by its picture.
  if (record.text >= 0 && BlockSize(record.text) >= kTextWindowLimit) {
    SoundBeep();
    return false;
  }
  FillWithBackground(GrownRect(ItemFrameRect(item, state), 3));
  const bool attached = AttachFrontTextRecord(record.text >= 0 ? record.text : kNoBlock,
                                              record.selectionStart, record.selectionEnd,
                                              ItemViewRect(item, state));
  item.selected = 0;
  WriteLayoutItem(state, index, item);
  return ForgetEarlierRun(attached);
}

// Borrows the front text record to lay the text out, which is why it does nothing while a field is
// open: that field's unsaved text would be lost. The item is invalidated before and after because
// the new picture may differ in size.
void RerenderItemText(LayoutState& state, int32_t index) {
  if (HasFrontTextRecord()) return;
  LayoutItem item;
  LayoutTextRecord record;
  if (!ReadLayoutItem(state, index, &item) || !ReadTextRecord(item, &record)) return;
  InvalidateItem(item, state);
  if (!OpenItemText(state, index)) return;
  BlockId picture = kNoBlock;
  if (RenderFieldPicture(AlignmentOf(record.justification), &picture)) {
    ReplaceItemPicture(state, index, picture);
  }
  FreeFrontTextRecord();
  if (ReadLayoutItem(state, index, &item)) InvalidateItem(item, state);
}

// Takes over both blocks on success. The old ones are freed first, so never pass a block the
// record already holds. The picture, link and stored selection carry over, since only three fields
// of the record change.
bool StoreItemText(const LayoutState& state, int32_t index, BlockId text, BlockId reserved,
                   int16_t justification) {
  LayoutItem item;
  LayoutTextRecord record;
  if (!ReadLayoutItem(state, index, &item) || !ReadTextRecord(item, &record)) return false;
  FreeBlockIfAny(record.text);
  FreeBlockIfAny(record.reserved);
  record.text = text;
  record.reserved = reserved;
  record.justification = justification;
  return WriteTextRecord(item, record);
}

bool EndLayoutTextEditing() {
  LayoutState state;
  if (!ReadCurrentLayout(&state) || !HasFrontTextRecord()) return true;
  const int32_t index = state.editedItem;
  // An edited item that is gone or damaged takes nothing: its text becomes a new item.
  const bool existing = index >= 0 && IsReadableTextItem(state, index);
  PixelRect field;
  GetFrontTextVisibleRect(&field);
  LayoutItem item;
  // Done while the item still has its old size, before the new picture replaces it or the item is
  // deleted.
  if (existing && ReadLayoutItem(state, index, &item)) InvalidateItem(item, state);
  const bool empty = FrontTextLength() == 0;
  if (empty) {
    if (existing) DeleteLayoutItem(state, index);
  } else if (!(existing ? StoreFieldInItem(state, index) : AppendFieldAsItem(state, field))) {
    PostError(kOutOfMemory);
    return false;
  }
  // Only a new field left empty changes nothing in the document.
  if (existing || !empty) MarkDocumentDirty();
  // Must come before the record is freed, as the rectangle is the record's own.
  InvalidateFrontTextVisibleRect();
  FreeFrontTextRecord();
  state.editedItem = -1;
  RecomputeLayoutExtent(state, PageSize());
  WriteCurrentLayout(state);
  UpdateLayoutScrollBars(state);
  // A new item is the last one: with two items before, itemCount is now 3 and the index is 2.
  const int32_t made = existing ? index : state.itemCount - 1;
  if (!empty && ReadLayoutItem(state, made, &item)) InvalidateItem(item, state);
  return true;
}

void EndTextEditingInOpenLayouts() {
  const SavedWindowState saved;
  WindowManager().forEachWindowObject(EndIfOpenLayout);
}

// Call before changing the text, and skip the change when this returns false. n is the number of
// bytes going in: 0 for a deletion, 1 for a typed key. The line count it hands back goes to
// AfterLayoutTextEdit.
bool PrepareLayoutTextEdit(int32_t n, int32_t* lineCount) {
  return MarkDocumentDirty() && PrepareFrontTextEdit(n, kLayoutEditState, lineCount);
}

void AfterLayoutTextEdit(int32_t lineCountBefore) {
  NoteTextUndoEnd();
  PostTextCaretTask();
  if (FrontTextLineCount() == lineCountBefore) return;
  // The field grows to show every line and never shrinks while it is open.
  PixelRect visible;
  GetFrontTextVisibleRect(&visible);
  // The scroll range is the height of text that does not fit: a bottom of 48 with a range of 12
  // becomes 60, and a range of 0 leaves it where it is.
  visible.bottom = ClampToWord(visible.bottom + FrontTextScrollRange());
  SetFrontTextVisibleRect(visible);
  DrawFrontTextInRect(visible);
}

void DeleteLayoutText() {
  int32_t lines = 0;
  if (!PrepareLayoutTextEdit(0, &lines)) return;
  DeleteFrontTextSelection();
  AfterLayoutTextEdit(lines);
}

void LayoutTextKey(uint8_t key) {
  if (!HasFrontTextRecord()) return;
  int32_t lines = 0;
  switch (key) {
    case kBackspaceKey: {
      const int32_t start = FrontTextSelStart();
      // With only a caret, the byte before it is selected so that one deletion path serves both
      // cases: a caret at 4 selects 3 to 4. At 0 there is nothing to select.
      if (start == FrontTextSelEnd() && start > 0) SetFrontTextSelection(start - 1, start);
      DeleteLayoutText();
      break;
    }
    case kLeftArrowKey:
    case kRightArrowKey:
    case kUpArrowKey:
    case kDownArrowKey:
      // Arrows only move the caret, so they skip the edit steps and leave the document unmarked.
      TypeIntoFrontText(key);
      PostTextCaretTask();
      break;
    case kEnterKey:
      ReleaseWindowRefresh();
      SelectAllFrontText();
      break;
    default:
      // A return gets no indentation, as text windows give it.
      if (key != kReturnKey && key < kFirstPrintable) break;
      if (!PrepareLayoutTextEdit(1, &lines)) break;
      TypeIntoFrontText(key);
      AfterLayoutTextEdit(lines);
      break;
  }
}

void LayoutFieldEditCommand(int16_t item) {
  if (item != kUndoItem) {
    FrontTextEditCommand(item, {PrepareLayoutTextEdit, AfterLayoutTextEdit});
    return;
  }
  // Undo belongs to the window edited last, which may not be the current one, so that window is
  // brought forward and entered first.
  const CellId window = GetTextEditState().editWindow;
  if (!IsLiveCell(window) || !ObjectHasWindow(window)) return;
  SelectObjectWindow(window);
  EnterObjectWindow(window);
  if (GetCurrentWindow() != window || !HasFrontTextRecord() || !MarkDocumentDirty()) return;
  // Swapping rather than restoring makes a second Undo redo the edit.
  SwapTextUndoRange();
  PostTextCaretTask();
}

void PasteTextIntoLayout() {
  // The field opens before the clipboard text is checked against the limit, so a refused text
  // leaves an empty field, which makes no item when closed.
  if (!StartNewLayoutText()) return;
  MarkDocumentDirty();
  PasteIntoFrontTextWithinLimit(kTextWindowLimit);
}

void EditedItemCursor(PixelPoint point) {
  LayoutState state;
  LayoutItem item;
  if (ReadCurrentLayout(&state) && ReadLayoutItem(state, state.editedItem, &item)) {
    const PixelRect frame = ItemFrameRect(item, state);
    // Right and bottom are exclusive: a frame from 10 to 50 covers 10 to 49.
    if (point.h >= frame.left && point.h < frame.right && point.v >= frame.top &&
        point.v < frame.bottom) {
      SelectCursor(kTextCursor);
      return;
    }
  }
  SelectCursor(kArrowCursor);
}

}  // namespace korvel
