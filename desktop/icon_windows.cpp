/*
 * Draws the icons of the desktop and of folder windows, opens, closes and scrolls a folder window,
 * and finds where an object's icon is shown. Nearly everything here works on the current window,
 * so the caller enters the right one first. A draw call works out its update area, leaves it in a
 * shared variable and hands a render routine to the offscreen buffer. The scroll position lives in
 * the window's scratch record and the bar holds a second copy, so the arrow, page and thumb
 * scrolls go through one routine that changes both.
 */
#include "desktop/icon_windows.h"

#include <algorithm>
#include <cstring>

#include "desktop/desktop.h"
#include "desktop/icon_clicks.h"
#include "desktop/icon_drawing.h"
#include "desktop/icon_geometry.h"
#include "desktop/name_editing.h"
#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "foundation/string_lists.h"
#include "foundation/pixel_geometry.h"
#include "platform/desktop_pattern.h"
#include "platform/frame_buffer.h"
#include "platform/colours.h"
#include "platform/pixel_rects.h"
#include "platform/raster_drawing.h"
#include "platform/shaded_shapes.h"
#include "platform/shell_state.h"
#include "platform/text_drawing.h"
#include "platform/port_geometry.h"
#include "platform/scroll_bars.h"
#include "platform/small_icons.h"
#include "platform/window_invalidation.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "platform/window_scratch.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "store/icon_flags.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr PropertyKey kHolderKey = -2;
constexpr PropertyKey kContentsKey = -6;
constexpr PropertyKey kDesktopPositionKey = -107;
constexpr size_t kScrollOffset = 4;
constexpr int16_t kDesktopWordsList = 50;
constexpr int16_t kSelectorTitleItem = 1;
constexpr int16_t kGroupTitleItem = 2;

// Saturates instead of wrapping: near the 16-bit limit, 32760 + 57 becomes 32767, so a rect built
// around a far-off icon keeps its edges in order.
int16_t Short(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// The part of the port the content pass asks for: the clip box in port coordinates, within
// the window's content. The port rect is no bound here: a render leaves it at its own rect.
PixelRect UpdateArea() {
  // The clip box is offset by the port's origin, so subtracting the origin gives local
  // coordinates: a clip left of 120 with an origin of 100 becomes 20. No overlap with the content
  // gives an empty rect, on which the draw calls stop.
  const PortGeometry& port = GetPortGeometry();
  const PixelRect clip = ShiftedRect(port.clipBox, -int32_t{port.originH}, -int32_t{port.originV});
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  PixelRect area;
  if (!IntersectRects(clip, local, &area)) return PixelRect{};
  return area;
}

int32_t CurrentFolderScroll() { return FolderScrollPosition(GetCurrentWindow()); }

void SetCurrentFolderScroll(int32_t scroll) {
  // A scratch record shorter than 8 bytes has no room for the position, and the call then changes
  // nothing. The copy goes by bytes because the record is a plain byte span.
  const std::span<uint8_t> scratch = ScratchRecordOfObject(GetCurrentWindow());
  if (scratch.size() >= kScrollOffset + sizeof(scroll)) {
    std::memcpy(scratch.data() + kScrollOffset, &scroll, sizeof(scroll));
  }
}

// The render routines take no arguments, so the area reaches them through this variable. It must
// be set before each DrawViaOffscreenBuffer call.
PixelRect drawnArea;
IconWindowState iconWindowState;

bool RoleObject(int32_t role, CellId* object) {
  return GetRoleObject(role, object) && IsObjectCell(*object);
}

// Paints from back to front: pattern, role boxes, corner box, icons in list order, and last the
// name being edited, which must lie over its icon.
void DrawDesktopInRender() {
  FillDesktopPatternFrom(drawnArea, 0, 0);
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  CellId roleObject = kNoCell;
  if (RoleObject(kSelectorRole, &roleObject)) {
    PixelRect box = SelectorBoxRect(local);
    // One pixel short of the part that takes the click.
    --box.right;
    DrawRoleBox(kSelectorRole, GetDesktopState().selectorButton, box);
  }
  if (RoleObject(kGroupRole, &roleObject)) {
    DrawRoleBox(kGroupRole, GetDesktopState().groupButton, GroupBoxRect(local));
  }
  if (GetShellState().maximised) {
    const SavedFillColour saved;
    SetFillColour(kBlack);
    FrameRectWithFillColour(CornerBoxRect(local));
  }
  const CellId desktop = GetCurrentWindow();
  const int32_t count = IdCountInProperty(desktop, kContentsKey);
  for (int32_t index = 0; index < count; ++index) {
    int32_t object = kNoCell;
    int32_t packed = 0;
    // An icon with no stored desktop position is passed over, not drawn at a default place.
    if (!IdInPropertyAt(desktop, kContentsKey, index, &object) ||
        !GetProperty(object, kDesktopPositionKey, &packed)) {
      continue;
    }
    const PixelPoint at = UnpackDesktopPosition(packed);
    const int32_t v = at.v;
    const int32_t h = at.h;
    // The picture and its widest label.
    const PixelRect area{Short(v - 9), Short(h - 10), Short(v + 57), Short(h + 40)};
    if (RectsOverlap(area, drawnArea)) DrawIconAndLabel(object, h, v);
  }
  DrawEditedName();
}

void DrawFolderInRender() {
  EraseRectToBackground(drawnArea);
  const CellId folder = GetCurrentWindow();
  const int32_t scroll = CurrentFolderScroll();
  const int32_t count = IdCountInProperty(folder, kContentsKey);
  // Starts at the first cell the area can touch and stops at the first one past its right edge,
  // which works because h grows with the index. Unscrolled, icon 2 has h = 119, its cell starts at
  // 119 - 9 = 110, and an area ending at 110 stops there.
  for (int32_t index = FirstFolderCellDrawn(drawnArea.left, scroll); index < count; ++index) {
    const IconPosition at = FolderIconPosition(index, scroll);
    if (at.h - 9 >= drawnArea.right) break;
    int32_t object = kNoCell;
    if (IdInPropertyAt(folder, kContentsKey, index, &object)) {
      DrawIconAndLabel(object, at.h, at.v);
    }
  }
  DrawEditedName();
}

PixelRect HorizontalBarRect(const PixelRect& local) { return ScrollBarRectsOf(local).horizontal; }

int32_t RangeOfCurrentFolder(const PixelRect& local) {
  return FolderScrollRange(IdCountInProperty(GetCurrentWindow(), kContentsKey),
                           local.right - local.left);
}

void ForEachContent(CellId folder, void (*routine)(int32_t id)) {
  ForEachIdInProperty(folder, kContentsKey, routine);
}

// Everything the opening made goes again.
void CloseFolderWindow() {
  // This also undoes an opening that stopped halfway, so it can run before any bar was attached.
  DetachScrollBar(false);
  ForEachContent(GetCurrentWindow(), ForgetDrawnWord);
  FreeWindowScratch();
  FreeWindowScratchHandle();
}

}  // namespace

void CopyFlagsIntoDrawnWord(int32_t id) { SetDrawnIconFlags(id, GetIconFlags(id)); }

void ForgetDrawnWord(int32_t id) {
  SetDrawnIconFlags(id, 0);
  RemoveProperty(id, kDesktopPositionKey);
}

const IconWindowState& GetIconWindowState() { return iconWindowState; }
IconWindowState& MutableIconWindowState() { return iconWindowState; }
void ResetIconWindowState() { iconWindowState = IconWindowState{}; }

void DeactivateDesktop() { EndNameEditing(); }

void DeactivateFolderWindow() {
  EndNameEditing();
  DeactivateWindowScrollBars();
}

int32_t FolderScrollRange(int32_t count, int32_t width) {
  // A cell of 50 pixels is 5 units, and one cell is added to the count: 100 icons in a width of
  // 300 give 101 x 5 - 30 = 475. The sum is 64-bit so that a huge count cannot overflow, and a
  // window wider than its icons gets 0.
  const int64_t range = (int64_t{std::max(count, 0)} + 1) * 5 - width / 10;
  return static_cast<int32_t>(std::clamp<int64_t>(range, 0, INT32_MAX));
}

int32_t FirstFolderCellDrawn(int32_t updateLeft, int32_t scroll) {
  // Cells begin 10 pixels in and move left by 10 for each unit scrolled. With left 0 and scroll 6
  // this is (0 + 50) / 50 = 1, so cell 0 is skipped. An area left of the first cell is held to 0.
  const int64_t first = (int64_t{updateLeft} - (10 - int64_t{10} * scroll)) / kFolderIconCellWidth;
  return static_cast<int32_t>(std::clamp<int64_t>(first, 0, INT32_MAX));
}

void DrawDesktop() {
  drawnArea = UpdateArea();
  if (RectIsEmpty(drawnArea)) return;
  DrawViaOffscreenBuffer(drawnArea, DrawDesktopInRender);
}

void DrawFolderContent() {
  drawnArea = UpdateArea();
  if (RectIsEmpty(drawnArea)) return;
  DrawViaOffscreenBuffer(drawnArea, DrawFolderInRender);
  // The bar renders through a buffer of its own, which inside this render would replace the
  // icons just drawn.
  RedrawScrollBars();
}

// On entry the byte tells the present state: nonzero closes, zero tries to open. It becomes 1 only
// after the last step has succeeded, so each early return leaves the window refused.
void OpenCloseFolderWindow(uint8_t* open) {
  const CellId folder = GetCurrentWindow();
  if (*open != 0) {
    *open = 0;
    // A name being edited in some other window is left alone.
    if (iconWindowState.renamingWindow == folder) EndNameEditing();
    CloseFolderWindow();
    return;
  }
  if (!NewWindowScratch(kFolderScratchBytes)) return;
  const std::span<uint8_t> scratch = GetCurrentWindowScratch();
  // Zeroing clears both request bytes and puts the scroll position at 0, the same value the bar is
  // attached with below.
  std::fill(scratch.begin(), scratch.begin() + std::min<size_t>(scratch.size(), kFolderScratchBytes),
            uint8_t{0});
  // With the drawn words equal to the flag words, the icons start out with no change waiting to be
  // shown.
  ForEachContent(folder, CopyFlagsIntoDrawnWord);
  // A window that stops here is closed again, so that nothing it made keeps the folder.
  if (ErrorPending()) {
    CloseFolderWindow();
    return;
  }
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  if (!AttachScrollBar(HorizontalBarRect(local), false, 0, RangeOfCurrentFolder(local))) {
    CloseFolderWindow();
    return;
  }
  *open = 1;
}

void FolderContentResized(const PixelRect& localRect) {
  const ScrollBarRecord* bar = ScrollBarOf(false);
  if (bar == nullptr) return;
  const int32_t range = RangeOfCurrentFolder(localRect);
  // A wider window has a smaller range, so the value is held to it: with 100 icons, going from 300
  // to 400 pixels takes the range from 475 to 465, and a bar at 475 moves to 465.
  SetHorizontalScrollBar(HorizontalBarRect(localRect), std::min(bar->value, range), range);
}

void ScrollFolderBy(int32_t units) {
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  const int32_t old = CurrentFolderScroll();
  // The result is held to the present range, not just the step. A position of 475 left over after
  // the range fell to 225 comes back to 225 even for 0 units.
  const int32_t now = static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{old} + units, 0, RangeOfCurrentFolder(local)));
  if (now == old) return;
  // The field keeps its place in the content, which the icons are leaving.
  if (iconWindowState.renamingWindow == GetCurrentWindow()) EndNameEditing();
  SetCurrentFolderScroll(now);
  // The strip at the bottom is left out because it holds no icons; the bar is brought up to date
  // by its own call below.
  MarkObjectRectForRedraw(GetCurrentWindow(), PixelRect{local.top, local.left, Short(local.bottom - kFolderBarStrip),
                              local.right});
  SetScrollBarValue(now, false);
}

void FolderStepScroll(bool forward, bool page) {
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  // A page is one unit less than the width, so 10 pixels of the old view stay in sight: 300 pixels
  // give 29 units.
  const int32_t units = page ? (local.right - local.left) / 10 - 1 : 2;
  ScrollFolderBy(forward ? units : -units);
}

void FolderScrollToValue(bool vertical) {
  const ScrollBarRecord* bar = ScrollBarOf(vertical);
  if (vertical || bar == nullptr) return;
  // The bar already holds the value the thumb was dragged to, so the difference from the stored
  // position is the distance to scroll. A folder has no vertical bar, and such a call is ignored.
  ScrollFolderBy(bar->value - CurrentFolderScroll());
}

void DrawRoleBox(int32_t role, bool on, const PixelRect& box) {
  CellId object = kNoCell;
  if (!RoleObject(role, &object)) return;
  CountedString text;
  CopyListString(&text, kDesktopWordsList, role == kSelectorRole ? kSelectorTitleItem
                                                                 : kGroupTitleItem);
  CountedString name;
  GetDisplayName(object, &name);
  AppendCountedString(&text, name);
  // Leaves 5 pixels free on either side, matching the text's start at left + 5.
  FitTextToWidth(&text, box.right - box.left - 10);
  const SavedFillColour saved;
  SetFillColour(on ? kBlack : kWhite);
  FillRoundedRect(box);
  // The box is filled first, then the opposite colour is set for the frame and the text, so that
  // they show against it.
  SetFillColour(on ? kWhite : kBlack);
  FrameRoundCornerRect(box);
  DrawPascalText(text, box.left + 5, box.bottom - 5);
}

bool ShownIconRect(CellId object, PixelRect* out) {
  CellId at = object;
  // The step limit ends the walk when holders form a loop, since a chain without repeats cannot
  // have more members than there are cells.
  for (int32_t steps = 0; IsObjectCell(at) && steps <= GetCellSpaceState().cellCount; ++steps) {
    CellId window = kNoCell;
    PixelRect picture;
    WindowRecordId record = kNoWindowRecord;
    // A picture counts only if its window has an open record; otherwise the search goes on with
    // the holder. The window's top-left corner is then added: a picture at h 69 in a window at 60
    // is shown at 129. When nothing is found, the output is not written.
    if (FindIconPicture(at, &window, &picture) && GetObjectWindowRecord(window, &record)) {
      if (const OpenWindowRecord* open = WindowRecordOf(record)) {
        *out = ShiftedRect(picture, open->rect.left, open->rect.top);
        return true;
      }
    }
    at = GetPropertyOr(at, kHolderKey, kNoCell);
  }
  return false;
}

}  // namespace korvel
