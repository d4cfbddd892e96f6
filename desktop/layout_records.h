#pragma once
// Layouts (window kind 31): the state block kept in property -28, the 16-byte items of its
// item array and the data records of text and window-picture items, with the operations on
// the item list. The records come from the datafile, so every read is checked against the
// blocks that really hold them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "desktop/window_state_blocks.h"
#include "foundation/pixel_geometry.h"
#include "store/block_table.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr uint16_t kLayoutWindowKind = 31;
inline constexpr int32_t kLayoutTypeCode = 265;

struct LayoutState {
  WindowStateBlock head;                // kind 31, status -1 and update state 2 when made
  uint8_t sharedFlags[3] = {1, 1, 1};   // laid out as the plot windows' blocks; unused here
  uint8_t locked = 0;
  uint8_t padding[2] = {0, 0};
  int32_t itemCount = 0;
  int32_t sharedBlock = kNoBlock;       // an empty block, as the plot windows' blocks have
  PixelRect content;                    // the local rectangle less the scroll bars
  int32_t items = kNoBlock;             // itemCount x LayoutItem
  int16_t scrollH = 0;
  int16_t scrollV = 0;
  int16_t extentWidth = 0;
  int16_t extentHeight = 0;
  int32_t editedItem = -1;
  int32_t reserved[2] = {-1, -1};
};
static_assert(sizeof(LayoutState) == 60);
static_assert(offsetof(LayoutState, sharedFlags) == 14 && offsetof(LayoutState, locked) == 17 &&
              offsetof(LayoutState, itemCount) == 20 &&
              offsetof(LayoutState, sharedBlock) == 24 && offsetof(LayoutState, content) == 28 &&
              offsetof(LayoutState, items) == 36 && offsetof(LayoutState, scrollH) == 40 &&
              offsetof(LayoutState, scrollV) == 42 && offsetof(LayoutState, extentWidth) == 44 &&
              offsetof(LayoutState, extentHeight) == 46 &&
              offsetof(LayoutState, editedItem) == 48 && offsetof(LayoutState, reserved) == 52);

enum LayoutItemKind : int16_t {
  kPictureItem = 0,
  kTextItem = 1,
  kWindowPictureItem = 2,
};

struct LayoutItem {
  int16_t kind = kPictureItem;  // a cleared item, kept for Undo, holds -1 - kind
  int16_t left = 0;             // canvas coordinates
  int16_t top = 0;              // of a window picture: the picture's top, below the caption band
  int16_t width = 0;
  int16_t height = 0;
  uint8_t selected = 0;
  uint8_t padding = 0;
  int32_t data = kNoBlock;      // kind 0 its picture; kinds 1 and 2 the data record's block
};
static_assert(sizeof(LayoutItem) == 16);
static_assert(offsetof(LayoutItem, left) == 2 && offsetof(LayoutItem, top) == 4 &&
              offsetof(LayoutItem, width) == 6 && offsetof(LayoutItem, height) == 8 &&
              offsetof(LayoutItem, selected) == 10 && offsetof(LayoutItem, data) == 12);

struct LayoutTextRecord {
  int32_t picture = kNoBlock;   // what is drawn while the text is not being edited
  int32_t text = kNoBlock;      // Mac Roman
  int32_t reserved = -1;
  int32_t link = -1;            // index of the linked item
  int16_t justification = 0;    // 0 default, 1 centre, -2 left, -1 right
  int16_t selectionStart = -1;
  int16_t selectionEnd = -1;
  uint8_t padding[2] = {0, 0};
};
static_assert(sizeof(LayoutTextRecord) == 24);
static_assert(offsetof(LayoutTextRecord, text) == 4 && offsetof(LayoutTextRecord, link) == 12 &&
              offsetof(LayoutTextRecord, justification) == 16 &&
              offsetof(LayoutTextRecord, selectionEnd) == 20);

inline constexpr uint8_t kTitleShown = 1;
inline constexpr uint8_t kPictureShown = 2;
inline constexpr uint8_t kPictureDiscarded = 4;

struct WindowPictureRecord {
  int32_t picture = kNoBlock;   // a snapshot of the object's window, or a name label
  int32_t object = kNoCell;     // listed in the layout's -47 while the link lasts
  uint8_t flags = kTitleShown | kPictureShown;
  uint8_t padding[3] = {0, 0, 0};
  int32_t link = -1;
  uint32_t time = 0;            // seconds since 1904
  int32_t reserved[2] = {-1, -1};
};
static_assert(sizeof(WindowPictureRecord) == 28);
static_assert(offsetof(WindowPictureRecord, object) == 4 &&
              offsetof(WindowPictureRecord, flags) == 8 &&
              offsetof(WindowPictureRecord, link) == 12 &&
              offsetof(WindowPictureRecord, time) == 16 &&
              offsetof(WindowPictureRecord, reserved) == 20);

// A kind with its cleared form undone: 0 to 2, or -1 for a kind outside -3 to 2 (damage).
int16_t LiveKindOf(int16_t kind);
inline bool IsLiveItem(const LayoutItem& item) { return item.kind >= 0 && item.kind <= 2; }

// The record walker's visitor of the layout's state block: the item array, each item's
// blocks by kind (a cleared one by its former kind; a damaged kind's field is not followed).
void LayoutStateVisitor();

// The items of the array, as many as the count says and the block holds whole. False, the
// document marked damaged, when the count disagrees with the block (out holds what is there).
bool ReadLayoutItems(const LayoutState& state, std::vector<LayoutItem>* out);
bool ReadLayoutItem(const LayoutState& state, int32_t index, LayoutItem* out);
bool WriteLayoutItem(const LayoutState& state, int32_t index, const LayoutItem& item);
// The data records, false for an item of another kind, or a record block shorter than its
// 24 or 28 bytes (the document marked damaged).
bool ReadTextRecord(const LayoutItem& item, LayoutTextRecord* out);
bool WriteTextRecord(const LayoutItem& item, const LayoutTextRecord& record);
bool ReadWindowPictureRecord(const LayoutItem& item, WindowPictureRecord* out);
bool WriteWindowPictureRecord(const LayoutItem& item, const WindowPictureRecord& record);

// Appends the item; false, the layout unchanged, when the array cannot grow.
bool AppendLayoutItem(LayoutState& state, const LayoutItem& item);
// Removes the item and frees what it owns by its kind. Links to later items are lowered with
// the indices, and links to the deleted item are dropped.
void DeleteLayoutItem(LayoutState& state, int32_t index);
void PurgeClearedItems(LayoutState& state);
// The link of a text item or window picture; false for other kinds.
bool SetItemLink(const LayoutState& state, int32_t index, int32_t link);
// The linked index when it names an existing item, else -1.
int32_t ItemLinkIndex(const LayoutState& state, int32_t index);
bool IsButtonLikeItem(const LayoutItem& item);
void DeselectAllItems(const LayoutState& state);
void SelectAllItems(const LayoutState& state);
bool AnyItemSelected(const LayoutState& state);

}  // namespace korvel
