/*
 * Edits the text record in front: its selection, its bytes and copies of them. Insertions,
 * deletions and replacements all end in InsertBytesIntoText, which swaps the selection for new
 * bytes, stores the fields, rebuilds the line starts and asks for a redraw. Functions load a copy
 * of the fields, so a change counts only once it is stored, and a copy loaded before an edit is
 * stale after it. Without a front record they change no text.
 */
#include "platform/text_editing.h"

#include <algorithm>
#include <vector>

#include "foundation/handles.h"
#include "platform/text_engine_state.h"
#include "platform/text_records.h"
#include "store/block_content.h"
#include "store/block_store.h"

namespace korvel {

// The offsets come back as stored, without the limits SelectionBounds applies, so the end may lie
// below the start.
void GetFrontTextSelection(int32_t* start, int32_t* end) {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) {
    *start = 0;
    *end = 0;
    return;
  }
  *start = fields.selStart;
  *end = fields.selEnd;
}

void SetFrontTextSelection(int32_t start, int32_t end) {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  // Only the end is held to the text's length; the start may lie past it. Code that indexes the
  // text with the pair must bound it first.
  start = std::clamp(start, 0, kMaxTextRecordBytes);
  end = std::clamp<int32_t>(end, -1, fields.length);
  fields.selStart = static_cast<int16_t>(start);
  fields.selEnd = static_cast<int16_t>(end);
  fields.caretFlag = start == end ? kCaretFlagEmpty : kCaretFlagRange;
  StoreFrontTextFields(fields);
  InvalidateFrontTextVisibleRect();
}

namespace {

// The selection as the edits take it: within the text, an end below the start an empty
// selection at the start.
void SelectionBounds(const TextRecordFields& fields, int32_t* start, int32_t* end) {
  *start = std::clamp<int32_t>(fields.selStart, 0, fields.length);
  *end = std::clamp<int32_t>(fields.selEnd, *start, fields.length);
}

}  // namespace

// With 10 bytes of text, 3 to 5 selected and 4 bytes to insert, the new length is 12 and the caret
// lands at 7. If the result would be too long or the splice fails, length and selection keep their
// values, but the steps after the splice still run.
void InsertBytesIntoText(std::span<const uint8_t> bytes) {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  int32_t start = 0;
  int32_t end = 0;
  SelectionBounds(fields, &start, &end);
  // Counted in 64 bits: neither the new bytes nor the new length may pass 16-bit offsets.
  const int64_t length = int64_t{fields.length} + static_cast<int64_t>(bytes.size()) - (end - start);
  if (length <= kMaxTextRecordBytes) {
    const auto count = static_cast<int32_t>(bytes.size());
    if (SpliceMemHandle(fields.text, start, end - start, count) &&
        WriteMemHandleBytes(bytes, fields.text, start, count)) {
      fields.length = static_cast<int16_t>(length);
      fields.selStart = static_cast<int16_t>(start + count);
      fields.selEnd = fields.selStart;
    }
  }
  fields.caretFlag = kCaretFlagEmpty;
  // Stored before the rebuild, which takes no arguments and so can see the new length only in the
  // record.
  StoreFrontTextFields(fields);
  RebuildLineStarts();
  InvalidateFrontTextVisibleRect();
}

void InsertCharIntoText(uint8_t byte) { InsertBytesIntoText(std::span(&byte, 1)); }

void InsertCountedIntoFrontText(const CountedString& text) {
  InsertBytesIntoText(CountedText(text));
}

void InsertBlockIntoFrontText(BlockId block) {
  if (!HasFrontTextRecord()) return;
  // The selection goes in an edit of its own, before the block is read, so it is gone even if the
  // block cannot be locked.
  DeleteFrontTextSelection();
  std::vector<uint8_t> bytes;
  {
    // The bytes are copied out so that the lock ends before the edit starts.
    const LockedBlock locked(block, LockedBlock::Access::Read);
    if (!locked.ok()) return;
    bytes.assign(locked.bytes().begin(), locked.bytes().end());
  }
  InsertBytesIntoText(bytes);
}

// Replacing the selection with no bytes removes it and leaves the caret at its start.
void DeleteFrontTextSelection() { InsertBytesIntoText({}); }

// One replace step, so that a failed insertion keeps the selection too.
void ReplaceFrontTextSelection(const CountedString& text) { InsertCountedIntoFrontText(text); }

void ReplaceAllFrontText(const CountedString& text) {
  SelectAllFrontText();
  InsertCountedIntoFrontText(text);
}

bool FrontTextFitsInsertion(int32_t n, int32_t limit) {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return false;
  int32_t start = 0;
  int32_t end = 0;
  SelectionBounds(fields, &start, &end);
  // The limit itself is excluded: 10 bytes with 2 selected and 4 to come make 12, which fits a
  // limit of 13 but not of 12. The 64-bit first term keeps a large n from overflowing.
  return int64_t{fields.length} - (end - start) + n < limit;
}

// SetFrontTextSelection cuts the end back to the text's length.
void SelectAllFrontText() { SetFrontTextSelection(0, kMaxTextRecordBytes); }

void SelectFrontTextCaretLine() {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields) || fields.selStart != fields.selEnd) return;
  const int32_t line = FrontTextLineOfOffset(fields.selStart);
  // Ending at the next line's start takes in a return that closes the line.
  SetFrontTextSelection(FrontTextLineStart(line), FrontTextLineStart(line + 1));
}

void MoveFrontTextCaretToLineEnd() {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  const int32_t end = std::clamp<int32_t>(fields.selEnd, 0, fields.length);
  const int32_t line = FrontTextLineOfOffset(end);
  int32_t p = FrontTextLineStart(line) == end ? end : FrontTextLineStart(line + 1);
  // The caret belongs before a closing return, not after it. In "ab\rcd" with 0 to 3 selected, p
  // is 3 and steps back to 2.
  if (p - 1 > 0 && p - 1 < fields.length && FrontTextCharAt(p - 1) == '\r') --p;
  SetFrontTextSelection(p, p);
}

int32_t FrontTextCaretLineIndent() {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return 0;
  const std::span<const uint8_t> text = FrontTextBytes();
  const int32_t start = std::clamp<int32_t>(fields.selStart, 0, fields.length);
  int32_t offset = FrontTextLineStart(FrontTextLineOfOffset(start));
  int32_t blanks = 0;
  // Counting starts at the line's start and may run past the caret; the size check stops it when
  // blanks end the text.
  while (offset + blanks < static_cast<int32_t>(text.size()) &&
         text[static_cast<size_t>(offset + blanks)] == ' ') {
    ++blanks;
  }
  return blanks;
}

void CopyFrontTextSelectionTo(MemHandle handle) {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  int32_t start = 0;
  int32_t end = 0;
  SelectionBounds(fields, &start, &end);
  // Sized to the selection exactly, so nothing of the handle's former content remains behind it.
  if (!ResizeMemHandle(handle, end - start)) return;
  WriteMemHandleBytes(FrontTextBytes().subspan(static_cast<size_t>(start),
                                               static_cast<size_t>(end - start)),
                      handle, 0, end - start);
}

void SaveFrontTextSelection() {
  const MemHandle saved = GetTextEngineState().savedText;
  if (saved != kNoMemHandle) CopyFrontTextSelectionTo(saved);
}

void SwapFrontTextSelectionWithSaved() {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  TextEngineState& state = MutableTextEngineState();
  MemHandle replaced = kNoMemHandle;
  if (!AllocEmptyMemHandle(&replaced)) return;
  CopyFrontTextSelectionTo(replaced);
  int32_t start = 0;
  int32_t end = 0;
  SelectionBounds(fields, &start, &end);
  const std::span<const uint8_t> saved = MemHandleBytes(state.savedText);
  // CopyFrontTextSelectionTo reports no failure, so a wrong size is the sign that the copy was not
  // made. Swapping on would lose the selected text.
  if (MemHandleSize(replaced) != end - start) {
    FreeMemHandle(replaced);
    return;
  }
  const std::vector<uint8_t> inserted(saved.begin(), saved.end());
  const int32_t lengthBefore = fields.length;
  InsertBytesIntoText(inserted);
  const auto count = static_cast<int32_t>(inserted.size());
  // With 10 bytes, 3 selected and 5 saved, a finished insertion gives 12.
  if (FrontTextLength() != lengthBefore + count - (end - start)) {
    FreeMemHandle(replaced);  // the splice failed: text and saved text as they were
    return;
  }
  const int32_t caret = FrontTextSelEnd();
  // The inserted bytes become the selection, so swapping again brings the former text back.
  SetFrontTextSelection(caret - count, caret);
  FreeMemHandleIfAny(state.savedText);
  // The engine state now owns the new handle; the early returns above free it instead.
  state.savedText = replaced;
}

void FrontTextAsCountedString(CountedString* out) {
  const std::span<const uint8_t> text = FrontTextBytes();
  // A counted string has a length limit, so a longer text loses its tail here.
  CountedFromBytes(text.first(std::min<size_t>(text.size(), kCountedStringMaxLength)), out);
}

bool CopyFrontTextToBlock(BlockId* out) {
  *out = kNoBlock;
  // No front record answers false with no block, whereas an empty text still goes on to ask for
  // one.
  if (!HasFrontTextRecord()) return false;
  const std::span<const uint8_t> text = FrontTextBytes();
  return NewBlockFromBytes(text, static_cast<int32_t>(text.size()), out);
}

}  // namespace korvel
