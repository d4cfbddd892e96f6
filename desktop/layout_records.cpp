/*
 * Reads and edits a layout's item array and the records its items point to, all held as raw bytes
 * in store blocks. Counts, kinds and block sizes are checked before bytes are copied, because a
 * LayoutState and the blocks it names can disagree. An item's index is its position in the array
 * and links store such indices, so a deletion also rewrites the links of the items that remain.
 * Appending and deleting resize the array block at once, while the new count goes only into the
 * LayoutState passed in.
 */
#include "desktop/layout_records.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "store/block_content.h"
#include "store/block_store.h"
#include "store/damage_flags.h"
#include "store/document.h"
#include "store/record_walker.h"

namespace korvel {

namespace {

constexpr int32_t kItemBytes = sizeof(LayoutItem);

template <typename T>
std::span<uint8_t> BytesOf(T* value) {
  return std::span(reinterpret_cast<uint8_t*>(value), sizeof(T));
}
template <typename T>
std::span<const uint8_t> BytesOf(const T& value) {
  return std::span(reinterpret_cast<const uint8_t*>(&value), sizeof(T));
}

// A record block read whole, or damage.
template <typename T>
bool ReadRecord(BlockId block, T* out) {
  // A longer block passes and only its first sizeof(T) bytes are read; a 10-byte block for a
  // 24-byte text record is damage.
  if (block < 0 || !HoldsBlock(block) || BlockSize(block) < static_cast<int32_t>(sizeof(T))) {
    MarkDamaged();
    return false;
  }
  return ReadBlockBytes(BytesOf(out), block, 0, sizeof(T));
}

void TextRecordVisitor() {
  WalkBlockField();  // 0 picture
  WalkBlockField();  // 4 text
  WalkBlockField();  // 8 reserved
  WalkSkipLong();    // 12 link
  WalkSkipWord();    // 16 justification
  WalkSkipWord();    // 18 selection start
  WalkSkipWord();    // 20 selection end
  WalkSkipWord();
}

void WindowPictureRecordVisitor() {
  WalkBlockField();     // 0 picture
  WalkWeakCellField();  // 4 the object, owned by the layout's -47
  WalkSkipLong();       // 8 flags
  WalkSkipLong();       // 12 link
  WalkSkipLong();       // 16 time
  WalkSkipLong();       // 20
  WalkSkipLong();       // 24
}

void LayoutItemArrayVisitor() {
  // Each pass consumes exactly 16 bytes: kind 2, rectangle 8, selection 2, data 4. A shorter tail
  // ends the loop unread.
  while (WalkBytesLeft() >= kItemBytes) {
    const int16_t kind = LiveKindOf(static_cast<int16_t>(WalkReadWord()));
    for (int i = 0; i < 4; ++i) WalkSkipWord();  // left, top, width, height
    WalkSkipWord();                              // selected
    switch (kind) {
      case kPictureItem: WalkBlockField(); break;
      case kTextItem: WalkNestedRecordBlock(TextRecordVisitor); break;
      case kWindowPictureItem: WalkNestedRecordBlock(WindowPictureRecordVisitor); break;
      // The four bytes are still consumed, or the next item would be read from the wrong offset.
      default: WalkSkipLong(); break;
    }
  }
}

// Counts whole items only: a block of 40 bytes holds two, and the odd 8 bytes are ignored.
int32_t CountHeld(const LayoutState& state) {
  if (state.items < 0 || !HoldsBlock(state.items)) return 0;
  return BlockSize(state.items) / kItemBytes;
}

void FreeItemBlocks(const LayoutItem& item) {
  switch (LiveKindOf(item.kind)) {
    case kPictureItem: FreeBlockIfAny(item.data); break;
    case kTextItem: {
      LayoutTextRecord record;
      // The record names the inner blocks, so it must be read before item.data is freed. If it
      // cannot be read, only item.data itself is freed.
      if (ReadRecord(item.data, &record)) {
        FreeBlockIfAny(record.picture);
        FreeBlockIfAny(record.text);
        FreeBlockIfAny(record.reserved);
      }
      FreeBlockIfAny(item.data);
      break;
    }
    case kWindowPictureItem: {
      WindowPictureRecord record;
      if (ReadRecord(item.data, &record)) FreeBlockIfAny(record.picture);
      FreeBlockIfAny(item.data);
      break;
    }
    default: break;  // a damaged kind owns nothing we could name
  }
}

// The link field of a record, at offset 12 of both kinds.
bool ReadLink(const LayoutItem& item, int32_t* out) {
  const int16_t kind = LiveKindOf(item.kind);
  if (kind != kTextItem && kind != kWindowPictureItem) return false;
  const int32_t size = kind == kTextItem ? static_cast<int32_t>(sizeof(LayoutTextRecord))
                                         : static_cast<int32_t>(sizeof(WindowPictureRecord));
  // Same size test as ReadRecord, but a misfit here only returns false and does not mark the
  // document damaged.
  if (item.data < 0 || !HoldsBlock(item.data) || BlockSize(item.data) < size) return false;
  return ReadBlockBytes(BytesOf(out), item.data, 12, 4);
}

bool WriteLink(const LayoutItem& item, int32_t link) {
  int32_t old = 0;
  if (!ReadLink(item, &old)) return false;
  if (old == link) return true;
  MarkDocumentDirty();
  return WriteBlockBytes(BytesOf(link), item.data, 12, 4);
}

}  // namespace

int16_t LiveKindOf(int16_t kind) {
  if (kind >= 0 && kind <= 2) return kind;
  // -1 - kind is its own inverse: a cleared text item holds -2, and -1 - (-2) gives 1.
  if (kind >= -3 && kind <= -1) return static_cast<int16_t>(-1 - kind);
  return -1;
}

// The widths must add up to the 60 bytes of LayoutState, padding included; a missed step would
// shift all the fields after it.
void LayoutStateVisitor() {
  WalkSkipWord();   // kind
  WalkSkipEight();  // rect
  WalkSkipWord();   // status
  WalkSkipByte();   // update state
  WalkSkipByte();   // automatic update
  WalkSkipByte();
  WalkSkipByte();
  WalkSkipByte();
  WalkSkipByte();   // 17 locked
  WalkSkipWord();
  WalkSkipLong();   // 20 item count
  WalkBlockField();  // 24
  WalkSkipEight();  // 28 content
  WalkNestedRecordBlock(LayoutItemArrayVisitor);  // 36
  WalkSkipWord();   // 40 scroll
  WalkSkipWord();
  WalkSkipWord();   // 44 extent
  WalkSkipWord();
  WalkSkipLong();   // 48 edited item
  WalkSkipLong();
  WalkSkipLong();
}

bool ReadLayoutItems(const LayoutState& state, std::vector<LayoutItem>* out) {
  out->clear();
  const int32_t held = CountHeld(state);
  const bool agrees = state.itemCount >= 0 && state.itemCount <= held;
  // With a count of 7 and room for 2, two items are read; a negative count reads none. A count
  // below what the block holds is accepted and the surplus ignored.
  const int32_t count = agrees ? state.itemCount : (state.itemCount < 0 ? 0 : held);
  out->resize(static_cast<size_t>(count));
  if (count > 0 &&
      !ReadBlockBytes(std::span(reinterpret_cast<uint8_t*>(out->data()),
                                static_cast<size_t>(count) * kItemBytes),
                      state.items, 0, count * kItemBytes)) {
    out->clear();
    return false;
  }
  if (!agrees) MarkDamaged();
  return agrees;
}

bool ReadLayoutItem(const LayoutState& state, int32_t index, LayoutItem* out) {
  if (index < 0 || index >= state.itemCount || index >= CountHeld(state)) return false;
  return ReadBlockBytes(BytesOf(out), state.items, index * kItemBytes, kItemBytes);
}

bool WriteLayoutItem(const LayoutState& state, int32_t index, const LayoutItem& item) {
  if (index < 0 || index >= state.itemCount || index >= CountHeld(state)) return false;
  return WriteBlockBytes(BytesOf(item), state.items, index * kItemBytes, kItemBytes);
}

bool ReadTextRecord(const LayoutItem& item, LayoutTextRecord* out) {
  return LiveKindOf(item.kind) == kTextItem && ReadRecord(item.data, out);
}

bool WriteTextRecord(const LayoutItem& item, const LayoutTextRecord& record) {
  LayoutTextRecord old;
  // The old record is read only as a check of kind and block size, so the write stays within
  // item.data.
  return ReadTextRecord(item, &old) &&
         WriteBlockBytes(BytesOf(record), item.data, 0, sizeof(record));
}

bool ReadWindowPictureRecord(const LayoutItem& item, WindowPictureRecord* out) {
  return LiveKindOf(item.kind) == kWindowPictureItem && ReadRecord(item.data, out);
}

bool WriteWindowPictureRecord(const LayoutItem& item, const WindowPictureRecord& record) {
  WindowPictureRecord old;
  return ReadWindowPictureRecord(item, &old) &&
         WriteBlockBytes(BytesOf(record), item.data, 0, sizeof(record));
}

bool AppendLayoutItem(LayoutState& state, const LayoutItem& item) {
  if (state.items < 0 || !HoldsBlock(state.items)) return false;
  // A count beyond the block is cut to what it holds, so the new item directly follows the last
  // whole one: count 7 with 2 held appends at index 2 and leaves itemCount 3.
  const int32_t count = std::min(state.itemCount, CountHeld(state));
  if (count < 0) return false;
  MarkDocumentDirty();
  const int32_t offset = count * kItemBytes;
  if (!ResizeBlock(state.items, offset + kItemBytes)) return false;
  if (!WriteBlockBytes(BytesOf(item), state.items, offset, kItemBytes)) {
    ResizeBlock(state.items, offset);
    return false;
  }
  state.itemCount = count + 1;
  return true;
}

void DeleteLayoutItem(LayoutState& state, int32_t index) {
  LayoutItem item;
  if (!ReadLayoutItem(state, index, &item)) return;
  MarkDocumentDirty();
  if (!ResizeBlockRange(state.items, index * kItemBytes, kItemBytes, 0)) return;
  --state.itemCount;
  FreeItemBlocks(item);
  // The later items moved down one place; their partners' links follow them.
  for (int32_t i = 0; i < state.itemCount; ++i) {
    // Cleared items are renumbered as well, because ReadLink accepts them by their former kind.
    LayoutItem other;
    int32_t link = -1;
    if (!ReadLayoutItem(state, i, &other) || !ReadLink(other, &link) || link < 0) continue;
    // Stored links still use the old numbering here: after deleting 1, a link to 4 becomes 3 and a
    // link to 0 stays.
    if (link == index) {
      WriteLink(other, -1);
    } else if (link > index) {
      WriteLink(other, link - 1);
    }
  }
}

void PurgeClearedItems(LayoutState& state) {
  // Runs backwards, because a deletion shifts only the items after it, which have been visited
  // already. An out-of-range negative kind such as -7 is removed too, but no blocks are freed for
  // it.
  for (int32_t i = state.itemCount - 1; i >= 0; --i) {
    LayoutItem item;
    if (ReadLayoutItem(state, i, &item) && item.kind < 0) DeleteLayoutItem(state, i);
  }
}

bool SetItemLink(const LayoutState& state, int32_t index, int32_t link) {
  LayoutItem item;
  // A cleared item is refused here, although WriteLink alone would accept it. The link's target is
  // not checked; ItemLinkIndex filters it on reading.
  if (!ReadLayoutItem(state, index, &item) || item.kind < 0) return false;
  return WriteLink(item, link);
}

int32_t ItemLinkIndex(const LayoutState& state, int32_t index) {
  LayoutItem item;
  int32_t link = -1;
  if (!ReadLayoutItem(state, index, &item) || !ReadLink(item, &link)) return -1;
  return link >= 0 && link < state.itemCount ? link : -1;
}

bool IsButtonLikeItem(const LayoutItem& item) {
  // The raw kind is compared, so a cleared item does not count as button-like. A stored link of 0
  // or more is enough, even one past the last item, as no item list is at hand.
  if (item.kind == kTextItem) {
    int32_t link = -1;
    return ReadLink(item, &link) && link >= 0;
  }
  if (item.kind == kWindowPictureItem) {
    WindowPictureRecord record;
    return ReadWindowPictureRecord(item, &record) && (record.flags & kPictureDiscarded) != 0;
  }
  return false;
}

namespace {

void SetSelectionOfAll(const LayoutState& state, uint8_t selected) {
  for (int32_t i = 0; i < state.itemCount; ++i) {
    LayoutItem item;
    if (!ReadLayoutItem(state, i, &item) || !IsLiveItem(item) || item.selected == selected) {
      continue;
    }
    item.selected = selected;
    WriteLayoutItem(state, i, item);
  }
}

}  // namespace

void DeselectAllItems(const LayoutState& state) { SetSelectionOfAll(state, 0); }
void SelectAllItems(const LayoutState& state) { SetSelectionOfAll(state, 1); }

bool AnyItemSelected(const LayoutState& state) {
  for (int32_t i = 0; i < state.itemCount; ++i) {
    LayoutItem item;
    if (ReadLayoutItem(state, i, &item) && item.selected != 0) return true;
  }
  return false;
}

}  // namespace korvel
