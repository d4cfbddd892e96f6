#include "platform/text_editing.h"

#include <algorithm>
#include <vector>

#include "foundation/handles.h"
#include "platform/text_records.h"
#include "store/block_store.h"

namespace korvel {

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
  start = std::clamp(start, 0, kMaxTextRecordBytes);
  end = std::clamp<int32_t>(end, -1, fields.length);
  fields.selStart = static_cast<int16_t>(start);
  fields.selEnd = static_cast<int16_t>(end);
  fields.caretFlag = start == end ? kCaretFlagEmpty : kCaretFlagRange;
  StoreFrontTextFields(fields);
  InvalidateFrontTextVisibleRect();
}

void InsertBytesIntoText(std::span<const uint8_t> bytes) {
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  const int32_t start = std::clamp<int32_t>(fields.selStart, 0, fields.length);
  const int32_t end = std::clamp<int32_t>(fields.selEnd, start, fields.length);
  const auto count = static_cast<int32_t>(std::min<size_t>(bytes.size(), kMaxTextRecordBytes));
  const int32_t length = fields.length + count - (end - start);
  if (length <= kMaxTextRecordBytes && SpliceMemHandle(fields.text, start, end - start, count) &&
      WriteMemHandleBytes(bytes.first(static_cast<size_t>(count)), fields.text, start, count)) {
    fields.length = static_cast<int16_t>(length);
    fields.selStart = static_cast<int16_t>(start + count);
    fields.selEnd = fields.selStart;
  }
  fields.caretFlag = kCaretFlagEmpty;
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
  DeleteFrontTextSelection();
  std::vector<uint8_t> bytes;
  {
    const LockedBlock locked(block, LockedBlock::Access::Read);
    if (!locked.ok()) return;
    bytes.assign(locked.bytes().begin(), locked.bytes().end());
  }
  InsertBytesIntoText(bytes);
}

void DeleteFrontTextSelection() { InsertBytesIntoText({}); }

}  // namespace korvel
