/*
 * Works out where an icon lies in its window and which parts of it react or hold its label.
 * FindIconPicture goes from the object to its holder, the holder's window and then a position: a
 * stored point on the desktop, or the index in the list less the scroll in a folder. The cell,
 * label and sensitive rects are derived from the picture rect it gives, in the window's own
 * coordinates.
 */
#include "desktop/icon_geometry.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "desktop/window_state_blocks.h"
#include "platform/text_drawing.h"
#include "platform/window_records.h"
#include "platform/window_scratch.h"
#include "store/block_content.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr PropertyKey kHolderKey = -2;
constexpr PropertyKey kContentsKey = -6;
constexpr PropertyKey kDesktopPositionKey = -107;
constexpr int32_t kLabelLineHeight = 13;
constexpr size_t kFolderScrollOffset = 4;

// Pins a coordinate at the 16-bit limits, so 40000 becomes 32767 and does not wrap round to the
// far side.
int16_t Saturated(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// left, top, right, bottom, as the classes are listed.
struct SensitiveEntry {
  int16_t left, top, right, bottom;
};
// Offsets from the picture's top left, indexed by the result of IconShapeClass, so the order of
// the rows must not change.
constexpr std::array<SensitiveEntry, 10> kSensitive = {{
    {0, 10, 32, 32},  // 0 folders and relations, role folders but the trash and "File"
    {9, 4, 30, 32},   // 1 the trash when empty
    {3, 2, 30, 32},   // 2 the trash holding something
    {4, 0, 27, 32},   // 3 result of subkind 25
    {9, 0, 23, 32},   // 4 formulas, sockets, variables, results of subkinds 10 and 22
    {4, 0, 29, 32},   // 5 every other kind
    {4, 0, 29, 32},   // 6 not used
    {0, 8, 32, 21},   // 7 links, pictures, sliders, buttons
    {7, 1, 25, 32},   // 8 the "File" folder
    {0, 0, 32, 32},   // 9 result of subkind 12
}};

}  // namespace

// The position is four bytes at offset 4, so a record shorter than 8 bytes, or an empty one, gives
// 0.
int32_t FolderScrollPosition(CellId folder) {
  const std::span<uint8_t> scratch = ScratchRecordOfObject(folder);
  int32_t scroll = 0;
  if (scratch.size() >= kFolderScrollOffset + sizeof(scroll)) {
    std::memcpy(&scroll, scratch.data() + kFolderScrollOffset, sizeof(scroll));
  }
  return scroll;
}

PixelPoint UnpackDesktopPosition(int32_t packed) {
  return PixelPoint{static_cast<int16_t>(packed & 0xFFFF),
                    static_cast<int16_t>(static_cast<uint32_t>(packed) >> 16)};
}

// The inverse of UnpackDesktopPosition. The unsigned casts keep a negative v from filling the h
// half with ones.
int32_t PackDesktopPosition(const PixelPoint& at) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(at.h)) << 16 |
                              static_cast<uint16_t>(at.v));
}

// Icons stand 50 apart and a scroll step is 10 pixels, so five steps pass one icon. Index 3 at
// scroll 2 gives h = 19 + 150 - 20 = 149.
IconPosition FolderIconPosition(int32_t index, int32_t scroll) {
  return {10, static_cast<int32_t>(std::clamp<int64_t>(
                  19 + int64_t{50} * index - int64_t{10} * scroll, INT32_MIN, INT32_MAX))};
}

// A picture that overlaps the bounds in part is given whole, not clipped; one that merely touches
// an edge is refused and leaves out unchanged. The sums are 64-bit, so a position near the 32-bit
// limit cannot overflow.
bool IconPictureRect(IconPosition at, const PixelRect& bounds, PixelRect* out) {
  const int64_t right = int64_t{at.h} + kIconPictureSize;
  const int64_t bottom = int64_t{at.v} + kIconPictureSize;
  if (right <= bounds.left || at.h >= bounds.right || bottom <= bounds.top ||
      at.v >= bounds.bottom) {
    return false;
  }
  *out = {Saturated(at.v), Saturated(at.h), Saturated(static_cast<int32_t>(bottom)),
          Saturated(static_cast<int32_t>(right))};
  return true;
}

PixelRect IconCellRect(const PixelRect& picture) {
  const int32_t left = picture.left - 9;
  return {picture.top, Saturated(left), Saturated(picture.top + kIconPictureSize),
          Saturated(left + kFolderIconCellWidth)};
}

// A picture from 19 to 51 has its centre at 35; text 31 wide gives a half of 15 + 2 = 17 and a
// label from 18 to 52.
PixelRect IconLabelRect(const PixelRect& picture, int32_t textWidth) {
  const int32_t centre = (picture.left + picture.right) / 2;
  const int32_t half = textWidth / 2 + 2;
  const int32_t top = picture.bottom + 1;
  return {Saturated(top), Saturated(centre - half), Saturated(top + kLabelLineHeight),
          Saturated(centre + half)};
}

int16_t FitIconLabel(CountedString* name) { return FitTextToWidth(name, kIconLabelWidth); }

int32_t IconShapeClass(CellId object) {
  switch (GetCellSubtype(object)) {
    case 11: {
      // The trash is asked for its contents each time, so its class changes as soon as it is
      // filled or emptied.
      if (IsRoleObject(kTrashRole, object)) {
        return IdCountInProperty(object, kContentsKey) > 0 ? 2 : 1;
      }
      if (IsRoleObject(kFileFolderRole, object)) return 8;
      return 0;
    }
    case 14: case 15: case 21: case 25: return 4;
    case 16: case 33: case 34: case 35: return 7;
    case 20: {
      const uint16_t subkind = ResultWindowSubkind(object);
      if (subkind == 25) return 3;
      if (subkind == 12) return 9;
      if (subkind == 10 || subkind == 22) return 4;
      return 5;
    }
    default: return 5;
  }
}

PixelRect SensitiveRectOfClass(int32_t shapeClass) {
  // A class outside the table takes the nearest row, -1 the first and 12 the last. The rows list
  // left before top, so the return puts them in PixelRect's order.
  const SensitiveEntry& e =
      kSensitive[static_cast<size_t>(std::clamp<int32_t>(shapeClass, 0, kSensitive.size() - 1))];
  return {e.top, e.left, e.bottom, e.right};
}

PixelRect IconSensitiveRect(CellId object, const PixelRect& picture) {
  const PixelRect r = SensitiveRectOfClass(IconShapeClass(object));
  return {Saturated(picture.top + r.top), Saturated(picture.left + r.left),
          Saturated(picture.top + r.bottom), Saturated(picture.left + r.right)};
}

// Gives false when the object has no holder, the holder has no open window, or the icon has no
// place there or is scrolled out of view. The window is written only on success.
bool FindIconPicture(CellId object, CellId* window, PixelRect* picture) {
  int32_t holder = kNoCell;
  if (!IsObjectCell(object) || !GetProperty(object, kHolderKey, &holder) ||
      !IsObjectCell(holder)) {
    return false;
  }
  WindowRecordId record = kNoWindowRecord;
  if (!GetObjectWindowRecord(holder, &record)) return false;
  const OpenWindowRecord* open = WindowRecordOf(record);
  if (open == nullptr) return false;
  // The window's rect is moved to start at 0, 0, because icon positions are counted from the
  // content's top left.
  const PixelRect content = {0, 0, static_cast<int16_t>(open->rect.bottom - open->rect.top),
                             static_cast<int16_t>(open->rect.right - open->rect.left)};
  IconPosition at;
  if (IsRoleObject(kRootFolderRole, holder)) {
    int32_t packed = 0;
    // A desktop icon without a stored point has no place, as there is no list order to fall back
    // on.
    if (!GetProperty(object, kDesktopPositionKey, &packed)) return false;
    at = {static_cast<int16_t>(packed & 0xFFFF),
          static_cast<int16_t>(static_cast<uint32_t>(packed) >> 16)};
  } else {
    int32_t index = 0;
    if (!FindIdInProperty(holder, kContentsKey, object, &index)) return false;
    at = FolderIconPosition(index, FolderScrollPosition(holder));
  }
  // The desktop's icons are drawn wherever they lie; a folder's only inside its content.
  const PixelRect bounds = IsRoleObject(kRootFolderRole, holder)
                               ? PixelRect{INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX}
                               : content;
  if (!IconPictureRect(at, bounds, picture)) return false;
  *window = holder;
  return true;
}

}  // namespace korvel
