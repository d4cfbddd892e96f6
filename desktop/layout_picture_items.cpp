/*
 * Makes, changes, clears and restores the picture items of a layout while keeping three things in
 * step: the item list, the blocks the items own, and the layout's list of linked objects. The
 * functions that add or replace a picture take over its block and free it on failure, so a caller
 * must not use it after false. A cleared item stays in the list under a negative kind:
 * UndoLayoutClear turns it back, and the next ClearSelectedItems that finds a selection deletes
 * it. Since deleting renumbers the items, purges stand outside the loops that go by index.
 */
#include "desktop/layout_picture_items.h"

#include <algorithm>
#include <span>

#include "desktop/layout_geometry.h"
#include "foundation/dates.h"
#include "platform/pictures.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/object_references.h"
#include "store/property_keys.h"

namespace korvel {

namespace {

constexpr int32_t kLargestResetSide = 2048;

template <typename T>
std::span<const uint8_t> BytesOf(const T& value) {
  return std::span(reinterpret_cast<const uint8_t*>(&value), sizeof(T));
}

// Takes out one listing only. An object shown by two window pictures is listed twice, and stays
// listed when one of them goes. An object that is not listed is passed over.
void DropReference(CellId layout, CellId object) {
  int32_t index = -1;
  if (FindIdInProperty(layout, kFirstListKey, object, &index)) {
    UnlinkListElement(layout, index, kFirstListKey);
  }
}

// Drops the link of the item and its partner's link back to anything.
void UnlinkItem(const LayoutState& state, int32_t index) {
  // The partner's index must be read before either link is reset, as the item's own link is the
  // only way to it.
  const int32_t partner = ItemLinkIndex(state, index);
  if (partner < 0) return;
  SetItemLink(state, partner, -1);
  SetItemLink(state, index, -1);
}

}  // namespace

// Only describes the item: nothing is added to the layout, and the picture still belongs to the
// caller, also on failure. The output is written only on success.
bool MakePictureItem(const LayoutState& state, BlockId picture, int32_t h, int32_t v,
                     bool placed, LayoutItem* out) {
  PixelRect bounds;
  if (!GetPictureBounds(picture, &bounds)) return false;
  LayoutItem item;
  item.kind = kPictureItem;
  item.data = picture;
  item.width = ClampToCanvas(bounds.right - bounds.left);
  item.height = ClampToCanvas(bounds.bottom - bounds.top);
  if (placed) {
    item.left = ClampToCanvas(state.scrollH + h);
    item.top = ClampToCanvas(state.scrollV + v);
    item.selected = 1;
  } else {
    const int32_t width = state.content.right - state.content.left;
    const int32_t height = state.content.bottom - state.content.top;
    // A picture wider than the view starts at the view's left edge instead of beyond it: 500 in a
    // view of 400 gives 0 / 2 plus the scroll.
    item.left = ClampToCanvas(std::max(0, width - item.width) / 2 + state.scrollH);
    item.top = ClampToCanvas(std::max(0, height - item.height) / 2 + state.scrollV);
  }
  *out = item;
  return true;
}

bool AddPictureItem(LayoutState& state, BlockId picture, int32_t h, int32_t v, bool placed) {
  LayoutItem item;
  if (MakePictureItem(state, picture, h, v, placed, &item) && AppendLayoutItem(state, item)) {
    return true;
  }
  FreeBlockIfAny(picture);
  return false;
}

bool AddWindowPictureItem(CellId layout, LayoutState& state, BlockId picture, int32_t h,
                          int32_t v, bool placed, CellId object, uint8_t flags) {
  LayoutItem item;
  if (!MakePictureItem(state, picture, h, v, placed, &item)) {
    FreeBlockIfAny(picture);
    return false;
  }
  WindowPictureRecord record;
  record.picture = picture;
  record.object = object;
  record.flags = flags;
  CurrentSeconds1904(&record.time);
  BlockId block = kNoBlock;
  if (!NewBlockFromBytes(BytesOf(record), sizeof(record), &block)) {
    // No block owns the picture yet at this point, so it can be handed on whole; AddPictureItem
    // frees it if that fails as well.
    return AddPictureItem(state, picture, h, v, placed);
  }
  // The item goes in before the object is listed: taking a listing back out can fail where
  // memory has run out, and would leave the object listed for an item that is not there.
  const LayoutItem plain = item;
  item.kind = kWindowPictureItem;
  item.data = block;
  // Moved down after the plain copy was taken, so that a fallback to a plain picture keeps the
  // place without the caption's 16 pixels.
  item.top = ClampToCanvas(item.top + kCaptionBandHeight);
  if (!AppendLayoutItem(state, item)) {
    FreeBlock(block);
    FreeBlockIfAny(picture);
    return false;
  }
  if (AppendReference(layout, object, kFirstListKey)) return true;
  // Without its listing the object cannot stay linked: the item is a plain picture.
  WriteLayoutItem(state, state.itemCount - 1, plain);
  // Only the record goes, after the item has been written back as plain. The picture lives on as
  // the item's own data.
  FreeBlock(block);
  return true;
}

// The record takes the picture before the old one is freed, and the item its size after: a
// write that fails (a block that cannot be paged in) leaves the item with its old picture.
bool ReplaceItemPicture(LayoutState& state, int32_t index, BlockId picture) {
  LayoutItem item;
  PixelRect bounds;
  LayoutTextRecord text;
  WindowPictureRecord window;
  BlockId old = kNoBlock;
  bool replaced = false;
  if (ReadLayoutItem(state, index, &item) && GetPictureBounds(picture, &bounds)) {
    if (item.kind == kTextItem && ReadTextRecord(item, &text)) {
      // The change is made in a copy; the record as first read is kept to be written back if the
      // item's new size cannot be stored.
      LayoutTextRecord record = text;
      old = record.picture;
      record.picture = picture;
      replaced = WriteTextRecord(item, record);
    } else if (item.kind == kWindowPictureItem && ReadWindowPictureRecord(item, &window)) {
      WindowPictureRecord record = window;
      old = record.picture;
      record.picture = picture;
      CurrentSeconds1904(&record.time);
      replaced = WriteWindowPictureRecord(item, record);
    }
  }
  // One exit for an unreadable item or record, a picture without bounds, a kind that has no
  // record, and a failed write. In each case the item still has its old picture, so only the new
  // one is freed.
  if (!replaced) {
    FreeBlockIfAny(picture);
    return false;
  }
  LayoutItem resized = item;
  resized.width = ClampToCanvas(bounds.right - bounds.left);
  resized.height = ClampToCanvas(bounds.bottom - bounds.top);
  if (!WriteLayoutItem(state, index, resized)) {
    // Only these two kinds can get here, since no other sets the replaced flag.
    if (item.kind == kTextItem) {
      WriteTextRecord(item, text);
    } else {
      WriteWindowPictureRecord(item, window);
    }
    FreeBlockIfAny(picture);
    return false;
  }
  // The old picture goes last, once both the record and the size are stored.
  FreeBlockIfAny(old);
  return true;
}

void ResetItemSize(LayoutState& state, int32_t index) {
  LayoutItem item;
  if (!ReadLayoutItem(state, index, &item)) return;
  // A plain picture item holds its picture directly in data; the other two kinds hold a record
  // there that names it. If the record cannot be read, the id stays negative and the size is left
  // alone.
  BlockId picture = kNoBlock;
  if (item.kind == kPictureItem) {
    picture = item.data;
  } else if (item.kind == kTextItem) {
    LayoutTextRecord record;
    if (ReadTextRecord(item, &record)) picture = record.picture;
  } else if (item.kind == kWindowPictureItem) {
    WindowPictureRecord record;
    if (ReadWindowPictureRecord(item, &record)) picture = record.picture;
  }
  PixelRect bounds;
  if (picture < 0 || !GetPictureBounds(picture, &bounds)) return;
  const LayoutItem before = item;
  item.width = static_cast<int16_t>(std::clamp(bounds.right - bounds.left, 0, kLargestResetSide));
  item.height = static_cast<int16_t>(std::clamp(bounds.bottom - bounds.top, 0, kLargestResetSide));
  // Without a change of size the document is not marked dirty.
  if (item.width == before.width && item.height == before.height) return;
  MarkDocumentDirty();
  WriteLayoutItem(state, index, item);
}

void RemoveWindowLink(CellId layout, LayoutState& state, int32_t index) {
  LayoutItem item;
  WindowPictureRecord record;
  if (!ReadLayoutItem(state, index, &item) || item.kind != kWindowPictureItem ||
      !ReadWindowPictureRecord(item, &record)) {
    return;
  }
  MarkDocumentDirty();
  // The link is kept in the record, so it has to be dropped while the record's block still exists
  // and the item is still a window picture.
  UnlinkItem(state, index);
  DropReference(layout, record.object);
  FreeBlock(item.data);
  item.kind = kPictureItem;
  item.data = record.picture;
  WriteLayoutItem(state, index, item);
}

bool ClearSelectedItems(CellId layout, LayoutState& state) {
  if (!AnyItemSelected(state)) return false;
  // Runs only once a selection is known, so a Clear with nothing selected leaves the previous Undo
  // available. It must come before the loop because it renumbers the items.
  PurgeClearedItems(state);
  bool cleared = false;
  for (int32_t i = 0; i < state.itemCount; ++i) {
    LayoutItem item;
    if (!ReadLayoutItem(state, i, &item) || !IsLiveItem(item) || item.selected == 0) continue;
    UnlinkItem(state, i);
    item.selected = 0;
    WindowPictureRecord record;
    // If the record cannot be read, the item is cleared as a window picture with its block kept,
    // and UndoLayoutClear tries the record again.
    if (item.kind == kWindowPictureItem && ReadWindowPictureRecord(item, &record)) {
      DropReference(layout, record.object);
      FreeBlock(item.data);
      item.kind = kPictureItem;
      item.data = record.picture;
    }
    // Kind 0 becomes -1 and kind 2 becomes -3, so a cleared kind is always below zero, and the
    // same sum applied again gives the live kind.
    item.kind = static_cast<int16_t>(-1 - item.kind);
    WriteLayoutItem(state, i, item);
    cleared = true;
  }
  if (cleared) {
    MarkDocumentDirty();
    RecomputeLayoutExtent(state, PageSize());
  }
  return cleared;
}

void UndoLayoutClear(CellId layout, LayoutState& state) {
  for (int32_t i = 0; i < state.itemCount; ++i) {
    LayoutItem item;
    if (!ReadLayoutItem(state, i, &item) || item.kind >= 0 || LiveKindOf(item.kind) < 0) continue;
    const int16_t kind = LiveKindOf(item.kind);
    if (kind == kWindowPictureItem) {
      // Cleared while its record could not be read: it comes back only to a live object.
      item.kind = kind;
      WindowPictureRecord record;
      // Appending stands last in the chain, so the object is listed only after the other checks
      // have passed.
      if (!ReadWindowPictureRecord(item, &record) || !IsLiveCell(record.object) ||
          GetCellKind(record.object) != CellKind::KindIconObject ||
          !AppendReference(layout, record.object, kFirstListKey)) {
        // The stored kind is still negative, so the purge after the loop deletes this item.
        continue;
      }
    }
    item.kind = kind;
    WriteLayoutItem(state, i, item);
    MarkDocumentDirty();
  }
  // Nothing cleared is left after this, so a second Undo finds nothing to bring back. Links
  // dropped by the Clear are not restored.
  PurgeClearedItems(state);
  RecomputeLayoutExtent(state, PageSize());
}

}  // namespace korvel
