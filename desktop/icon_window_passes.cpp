/*
 * Keeps the desktop and folder windows in step with changes made elsewhere, by marking rectangles
 * for redraw rather than drawing them itself. The relayout pass compares each contained icon's
 * flag word with the word last drawn, and icon positions come from the stored desktop position or
 * from the index and scroll position in a folder. Resizing the desktop only posts a task level;
 * the handler later moves icons, windows and palettes from the remembered rect to the present one.
 * Folder bars work likewise, through a refresh byte in each window's scratch record. Passes that
 * poll for preemption can stop midway and be run again.
 */
#include "desktop/icon_window_passes.h"

#include <algorithm>
#include <cstring>

#include "desktop/desktop.h"
#include "desktop/icon_drops.h"
#include "desktop/icon_geometry.h"
#include "desktop/icon_windows.h"
#include "desktop/name_editing.h"
#include "desktop/paste_as_new_data.h"
#include "desktop/transform_commands.h"
#include "foundation/task_levels.h"
#include "platform/desktop_icon_area.h"
#include "platform/kind_placement.h"
#include "platform/main_window_geometry.h"
#include "platform/pixel_rects.h"
#include "platform/scroll_bars.h"
#include "platform/shell_state.h"
#include "platform/window_frames.h"
#include "platform/window_geometry.h"
#include "platform/window_invalidation.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "platform/window_scratch.h"
#include "store/current_window.h"
#include "store/icon_flags.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr PropertyKey kContentsKey = -6;
constexpr PropertyKey kDesktopPositionKey = -107;
constexpr TaskLevel kDesktopResizedLevel = 6;
constexpr TaskLevel kFolderScrollBarLevel = 17;
constexpr uint16_t kDesktopKind = 10;
constexpr uint16_t kFolderWindowKind = 11;
constexpr uint8_t kBackspaceKey = 8;
constexpr int16_t kPasteItem = 5;
constexpr int16_t kClearItem = 6;
constexpr int32_t kSmallestDesktop = 128;
// Layout of a folder window's scratch record as used here: a nonzero byte 0 asks for a bar
// refresh, and the scroll position is an int32_t at byte 4.
constexpr size_t kRefreshByte = 0;
constexpr size_t kScrollOffset = 4;

// Saturates instead of wrapping, so 40000 becomes 32767 and not a negative coordinate.
int16_t Short(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

// A desktop icon's picture and its widest label, from its position.
PixelRect DesktopIconArea(const PixelPoint& at) {
  return PixelRect{Short(at.v - 9), Short(at.h - 10), Short(at.v + 57), Short(at.h + 40)};
}

// A folder icon's cell and label, from its picture's position.
PixelRect FolderIconArea(const IconPosition& at) {
  return PixelRect{Short(at.v), Short(int64_t{at.h} - 9), Short(at.v + 46),
                   Short(int64_t{at.h} + 41)};
}

// Answers false, dropping nothing, when the trash role is empty or no longer names an object.
bool DropsOntoTheTrash() {
  CellId trash = kNoCell;
  if (!GetRoleObject(kTrashRole, &trash) || !IsObjectCell(trash)) return false;
  DropSelectionOnIcon(trash);
  return true;
}

int32_t Limit(int32_t edge, int32_t margin) { return std::max(20, edge - margin); }

// An icon exactly at the far limit sticks to that edge; others shift with the low edge and are
// held within the new limit. With margin 52, going from 0..400 to 0..600 takes 348 to 548 but
// leaves 100 alone, and shrinking to 0..300 takes 300 to 248. A result below the low edge is put
// one margin inside it.
int32_t MovedCoordinate(int32_t at, int32_t oldLow, int32_t oldHigh, int32_t newLow,
                        int32_t newHigh, int32_t margin) {
  const int32_t oldLimit = Limit(oldHigh, margin);
  const int32_t newLimit = Limit(newHigh, margin);
  if (at == oldLimit) return newLimit;
  int32_t moved = std::min(at + (newLow - oldLow), newLimit);
  if (moved < newLow) moved = newLow + margin;
  return moved;
}

// Inside the current folder window: the bar keeps to the range the content allows now.
void RefreshCurrentFolderBar() {
  const std::span<uint8_t> scratch = ScratchRecordOfObject(GetCurrentWindow());
  if (scratch.size() < kScrollOffset + sizeof(int32_t) || scratch[kRefreshByte] == 0) return;
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  const int32_t range = FolderScrollRange(IdCountInProperty(GetCurrentWindow(), kContentsKey),
                                          local.right - local.left);
  int32_t scroll = 0;
  std::memcpy(&scroll, scratch.data() + kScrollOffset, sizeof(scroll));
  // Only a position past the range is pulled back, for instance 12 to 7 when the range is 7. That
  // shifts the icons, so the whole window is redrawn.
  if (scroll > range) {
    scroll = range;
    std::memcpy(scratch.data() + kScrollOffset, &scroll, sizeof(scroll));
    MarkObjectRectForRedraw(GetCurrentWindow(), local);
  }
  if (ScrollBarOf(false) != nullptr) {
    SetHorizontalScrollBar(ScrollBarOf(false)->rect, scroll, range);
  }
  // Cleared even when there is no horizontal bar to set, so the request is not served twice.
  scratch[kRefreshByte] = 0;
}

}  // namespace

bool IconUpdatePass() {
  const CellId window = GetCurrentWindow();
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  const bool desktop = GetCurrentWindowKind() == kDesktopKind;
  const int32_t scroll = desktop ? 0 : FolderScrollPosition(window);
  const int32_t count = IdCountInProperty(window, kContentsKey);
  int64_t first = 0;
  int64_t last = count - 1;
  // One scroll unit is 10 pixels. The extra pixels and the added cell widen the index range, so
  // icons partly in view at either edge are still marked.
  if (!desktop) {
    first = (int64_t{local.left} - 19 + int64_t{10} * scroll - 100) / kFolderIconCellWidth;
    last = (int64_t{local.right} - 19 + int64_t{10} * scroll + 78) / kFolderIconCellWidth + 1;
  }
  for (int32_t index = 0; index < count; ++index) {
    int32_t icon = kNoCell;
    if (!IdInPropertyAt(window, kContentsKey, index, &icon)) continue;
    const uint16_t flags = GetIconFlags(icon);
    if (flags == GetDrawnIconFlags(icon)) continue;
    // Taken before the visibility test, so icons out of view are settled too. After a preemption
    // the pass starts again at index 0 and skips those already settled, since their words now
    // match.
    SetDrawnIconFlags(icon, flags);
    if (desktop) {
      int32_t packed = 0;
      if (GetProperty(icon, kDesktopPositionKey, &packed)) {
        const PixelRect area = DesktopIconArea(UnpackDesktopPosition(packed));
        if (RectsOverlap(area, local)) MarkObjectRectForRedraw(window, area);
      }
    } else if (index >= first && index <= last) {
      MarkObjectRectForRedraw(window, FolderIconArea(FolderIconPosition(index, scroll)));
    }
    if (PollTaskPreemption()) return false;
  }
  return true;
}

void IconWindowKey() {
  const uint8_t key = GetEventModifiers().keyCharacter;
  if (NameEditingKey(key)) return;
  // Backspace is consumed even if there is no trash, so it does not reach the operator transforms.
  if (key == kBackspaceKey) {
    DropsOntoTheTrash();
    return;
  }
  TransformByOperatorKey(key);
}

void IconWindowEditCommand(int16_t item) {
  if (NameEditingCommand(item)) return;
  if (item == kClearItem) DropsOntoTheTrash();
  // The menu names it "Paste Variables" here: the clipboard becomes new data.
  if (item == kPasteItem) PasteAsNewData();
}

// The rect passed in is ignored, because the level's handler reads the main client rect itself.
void DesktopContentResized(const PixelRect&) {
  EndNameEditing();
  PostTask(kDesktopResizedLevel);
}

PixelPoint MovedDesktopPoint(const PixelPoint& at, const PixelRect& oldRect,
                             const PixelRect& newRect) {
  return PixelPoint{
      Short(MovedCoordinate(at.v, oldRect.top, oldRect.bottom, newRect.top, newRect.bottom, 52)),
      Short(MovedCoordinate(at.h, oldRect.left, oldRect.right, newRect.left, newRect.right, 63))};
}

void DesktopResized() {
  // Cleared before the early returns, so a desktop that is missing, too small or unchanged does
  // not leave the level pending.
  ClearTask(kDesktopResizedLevel);
  CellId desktop = kNoCell;
  if (!GetRoleObject(kRootFolderRole, &desktop) || !IsObjectCell(desktop)) return;
  PixelRect now;
  GetMainClientRect(&now);
  const PixelRect old = GetDesktopState().rect;
  // Returning here keeps the remembered rect, so after a spell of being too small the icons move
  // from the last accepted rect.
  if (int32_t{now.right} - now.left < kSmallestDesktop ||
      int32_t{now.bottom} - now.top < kSmallestDesktop || now == old) {
    return;
  }
  for (const int32_t icon : IdsInProperty(desktop, kContentsKey)) {
    int32_t packed = 0;
    if (!GetProperty(icon, kDesktopPositionKey, &packed)) continue;
    const PixelPoint from = UnpackDesktopPosition(packed);
    const PixelPoint to = MovedDesktopPoint(from, old, now);
    if (to == from) continue;
    // The old area is marked as well as the new one, so the picture left behind is erased.
    MarkObjectRectForRedraw(desktop, DesktopIconArea(from));
    SetProperty(icon, kDesktopPositionKey, PackDesktopPosition(to));
    MarkObjectRectForRedraw(desktop, DesktopIconArea(to));
  }
  FollowMainWindowEdges(old, now);
  FollowMainWindowEdgesPalettes(old, now);
  // Remembered last, once icons, windows and palettes have all moved by the same pair of rects; a
  // repeated call then finds no difference.
  RememberDesktopRect(now);
}

void FolderScrollRefresh() {
  const WindowManagerState& manager = GetWindowManagerState();
  std::vector<CellId> folders;
  WindowRecordId at = manager.listHead;
  // The step count bounds the walk should the links ever form a loop. Owners are gathered first,
  // so no record pointer is held while code runs inside the folders.
  for (uint32_t steps = 0; at != kNoWindowRecord && steps <= kMaxWindowRecords; ++steps) {
    const OpenWindowRecord* record = WindowRecordOf(at);
    if (record == nullptr) break;
    if (record->kind == kFolderWindowKind && IsObjectCell(record->owner)) {
      folders.push_back(record->owner);
    }
    at = record->next;
  }
  for (const CellId folder : folders) {
    RunInObjectWindow(folder, RefreshCurrentFolderBar);
    // Returning without clearing the level leaves it posted for the rest; folders already done
    // have a zero refresh byte and return at once.
    if (PollTaskPreemption()) return;
  }
  ClearTask(kFolderScrollBarLevel);
}

// Does nothing if the object is not in the folder or its picture is wholly in view horizontally.
// Otherwise it scrolls by the mean of the two edge distances in 10-pixel units: a picture spanning
// 500 to 540 in a window from 0 to 300 gives (500 + 240) / 20 = 37 units, leaving it at 130 to
// 170.
void RevealIconInFolder(CellId object) {
  int32_t index = 0;
  if (!FindIdInProperty(GetCurrentWindow(), kContentsKey, object, &index)) return;
  const IconPosition at = FolderIconPosition(index, FolderScrollPosition(GetCurrentWindow()));
  const int64_t left = at.h;
  const int64_t right = left + kIconPictureSize;
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  if (left >= local.left && right <= local.right) return;
  // Integer division truncates toward zero, which centres the picture.
  const int64_t units = ((left - local.left) + (right - local.right)) / 20;
  ScrollFolderBy(static_cast<int32_t>(std::clamp<int64_t>(units, INT32_MIN, INT32_MAX)));
}

void FolderDefaultWindowRect(PixelRect* out) {
  const PixelPoint offset = DesktopOffset();
  // The file folder has 110 by 80 of content, placed so that its frame sits one pixel inside the
  // desktop's top right corner. With no offset, a width of 640 and a frame of top -20 and right
  // 113, the content's top is 21 and its right edge 636.
  if (IsRoleObject(kFileFolderRole, GetCurrentWindow())) {
    int32_t width = 0;
    int32_t height = 0;
    GetDesktopSize(&width, &height);
    const PixelRect frame = ContentToFrameRect(PixelRect{0, 0, 80, 110});
    const int32_t top = offset.v + 1 - frame.top;
    const int32_t right = offset.h + width - 1 - (frame.right - 110);
    *out = PixelRect{Short(top), Short(right - 110), Short(top + 80), Short(right)};
    return;
  }
  // Other folders get a strip 80 high and at most 512 wide, near the bottom of the general rect. A
  // general rect of top 50, left 60, bottom 450, right 700 gives top 330, left 62, bottom 410,
  // right 574.
  GeneralWindowRect(out);
  const int32_t left = out->left + 2;
  const int32_t right = std::min(out->right + 2, left + 512);
  const int32_t bottom = out->bottom - 40;
  *out = PixelRect{Short(bottom - 80), Short(left), Short(bottom), Short(right)};
}

}  // namespace korvel
