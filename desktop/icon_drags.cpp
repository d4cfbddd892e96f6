/*
 * Carries a drag of the selected icons from the press to the drop. A drag starts either from an
 * icon's picture or from a title bar's icon; both build an outline region, set the grab offset and
 * hand over to DragIconOutline. The desktop and folder handlers then act by the click phase: the
 * drag-over phase highlights a target or scrolls the folder, and the drop phase moves the icons
 * and marks the drop taken. File-level variables carry the drop place to the per-icon callbacks,
 * so they must be set before the selection is walked.
 */
#include "desktop/icon_drags.h"

#include <algorithm>

#include "desktop/drop_hilite.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_drops.h"
#include "desktop/icon_geometry.h"
#include "desktop/icon_selection.h"
#include "desktop/icon_windows.h"
#include "foundation/counted_strings.h"
#include "foundation/task_levels.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/mouse_tracking.h"
#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/shell_state.h"
#include "platform/update_passes.h"
#include "platform/window_port.h"
#include "platform/window_regions.h"
#include "store/current_window.h"
#include "store/icon_flags.h"
#include "store/id_lists.h"
#include "store/object_accessors.h"
#include "store/object_names.h"
#include "store/property_table.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr PropertyKey kContentsKey = -6;
constexpr int32_t kMostOutlines = 6;
constexpr int32_t kOutlineStepH = 15;
constexpr int32_t kOutlineStepV = 5;
constexpr int32_t kEdgeScrollBand = 12;
constexpr TaskLevel kCloseTrashedLevel = 21;
// The title bar's icon: a small outline around the mouse, the icon placed up and left of it.
constexpr int32_t kTitleIconWidth = 8;
constexpr int32_t kTitleIconHeight = 11;
constexpr int16_t kTitleIconGrab = -10;

// The width comes from FitIconLabel, as it does when the label is drawn, so the area that is hit
// and outlined matches the visible label.
PixelRect LabelRectOf(CellId icon, const PixelRect& picture) {
  CountedString name;
  ObjectNameText(icon, &name);
  return IconLabelRect(picture, FitIconLabel(&name));
}

bool IsOnIcon(CellId icon, const PixelRect& picture, PackedPoint mouse) {
  return RectContainsPoint(mouse, IconSensitiveRect(icon, picture)) ||
         RectContainsPoint(mouse, LabelRectOf(icon, picture));
}

// The desktop's icon under the mouse, from the last drawn to the first; -1 when none.
CellId DesktopIconAt(const PixelPoint& mouse) {
  const CellId desktop = GetCurrentWindow();
  const PackedPoint packed = PackPoint(mouse);
  // Walking backwards lets the later of two overlapping icons win. An empty list starts at -1 and
  // skips the loop.
  for (int32_t index = IdCountInProperty(desktop, kContentsKey) - 1; index >= 0; --index) {
    int32_t icon = kNoCell;
    CellId window = kNoCell;
    PixelRect picture;
    if (IdInPropertyAt(desktop, kContentsKey, index, &icon) &&
        FindIconPicture(icon, &window, &picture) && IsOnIcon(icon, picture, packed)) {
      return icon;
    }
  }
  return kNoCell;
}

// The folder's icon under the mouse, found from its place in the row; -1 when none.
CellId FolderIconAt(const PixelPoint& mouse) {
  const CellId folder = GetCurrentWindow();
  const int32_t scroll = FolderScrollPosition(folder);
  // Inverts the row layout, where picture n starts at 19 + 50n - 10 * scroll: at scroll 3, h = 60
  // gives 80 / 50 = 1, whose picture runs from 39 to 71. The sum is 64-bit so that a long row's
  // scroll cannot overflow it. Division truncates toward zero, so a point just left of the first
  // cell also gives 0 and is left to IsOnIcon to refuse.
  const int64_t n = (int64_t{mouse.h} + int64_t{10} * scroll - 10) / kFolderIconCellWidth;
  int32_t icon = kNoCell;
  if (n < 0 || n >= IdCountInProperty(folder, kContentsKey) ||
      !IdInPropertyAt(folder, kContentsKey, static_cast<int32_t>(n), &icon)) {
    return kNoCell;
  }
  PixelRect picture;
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  if (!IconPictureRect(FolderIconPosition(static_cast<int32_t>(n), scroll), local, &picture)) {
    return kNoCell;
  }
  return IsOnIcon(icon, picture, PackPoint(mouse)) ? icon : kNoCell;
}

// A selected icon is refused because it is itself being dragged. The cell test comes first, as the
// hit tests pass kNoCell when nothing is under the mouse.
bool IsDropTarget(CellId icon) {
  return IsObjectCell(icon) && AcceptsDrops(icon) && (GetIconFlags(icon) & kIconSelectedBit) == 0;
}

// ForEachSelectedIcon hands its callback just the icon, so the drop point travels here.
PixelPoint desktopDrop;
void DropOnDesktopAtPoint(CellId icon) { DropObjectOnDesktop(icon, desktopDrop.v, desktopDrop.h); }

CellId dropBefore = kNoCell;
void DropBeforeIcon(CellId icon) { DropObjectBefore(icon, dropBefore); }
void DropAtFolderEnd(CellId icon) { DropObjectInCurrentFolder(icon); }

// While a drag that began in this folder is near its left or right edge, the folder scrolls
// toward it and is drawn at once, since no update pass runs during the drag.
void ScrollNearEdge(const PixelPoint& mouse) {
  const CellId folder = GetCurrentWindow();
  if (GetDropHiliteState().sourceWindow != folder) return;
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  const int32_t width = local.right - local.left;
  const int32_t height = local.bottom - local.top - kFolderBarStrip;
  // The scroll bar's strip is left out of the height, so a drag over the bar does not scroll.
  if (mouse.h < 0 || mouse.h >= width || mouse.v < 0 || mouse.v >= height) return;
  int32_t units = 0;
  if (mouse.h < kEdgeScrollBand) {
    // Speed grows with depth into the band: h = 0 gives -6, h = 10 gives -1, and h = 11 truncates
    // to 0 and does not scroll. In a window 300 wide, the right side gives 1 at 290 and 5 at 299.
    units = (mouse.h - kEdgeScrollBand) / 2;
  } else if (mouse.h >= width - kEdgeScrollBand) {
    units = (mouse.h - (width - kEdgeScrollBand)) / 2;
  }
  if (units == 0) return;
  const int32_t before = FolderScrollPosition(folder);
  ScrollFolderBy(units);
  // The scroll stops at the ends of its range, so the distance really moved is measured instead of
  // trusting the units asked for.
  const int32_t moved = FolderScrollPosition(folder) - before;
  if (moved == 0) return;
  // One unit is 10 pixels: moving 3 units shifts the content 30 to the left, and the drag's origin
  // has to follow it.
  ShiftDragOrigin(-10 * moved);
  DrawFolderContent();
}

void FolderDrop(const PixelPoint& mouse) {
  const CellId folder = GetCurrentWindow();
  const int32_t scroll = FolderScrollPosition(folder);
  // Adding 15 puts the boundary at the middle of each picture. At scroll 0 the first picture spans
  // 19 to 51: h = 34 gives slot 0, before that icon, and h = 35 gives slot 1, after it.
  const int64_t slot = (int64_t{mouse.h} + int64_t{10} * scroll + 15) / kFolderIconCellWidth;
  int32_t icon = kNoCell;
  const bool iconAtSlot =
      slot >= 0 && slot < IdCountInProperty(folder, kContentsKey) &&
      IdInPropertyAt(folder, kContentsKey, static_cast<int32_t>(slot), &icon);
  if (!iconAtSlot) {
    ForEachSelectedIcon(DropAtFolderEnd);
  } else if ((GetIconFlags(icon) & kIconSelectedBit) == 0) {
    dropBefore = icon;
    ForEachSelectedIcon(DropBeforeIcon);
  }
  if (IsRoleObject(kTrashRole, folder) || IsInTrash(folder)) PostTask(kCloseTrashedLevel);
}

void DragTitleBarIcon() {
  CellId object = kNoCell;
  if (!HitRecordObject(&object)) return;
  if (IsDoubleClick()) {
    LocateSelectedIcons();
    return;
  }
  ClickSelectIcon(object);
  RedrawFramePass();
  // A button already released means a plain click, which leaves just the selection made above.
  if (!IsButtonStillDown()) return;
  const PixelPoint mouse = GetInputState().mousePoint;
  TemporaryRegion outline;
  if (!outline.made()) return;
  // The outline is centred on the mouse: at (100, 50) it spans 96 to 104 across and 45 to 56 down.
  const int16_t left = static_cast<int16_t>(mouse.h - kTitleIconWidth / 2);
  const int16_t top = static_cast<int16_t>(mouse.v - kTitleIconHeight / 2);
  SetRegionToRect(outline.get(), PixelRect{top, left, static_cast<int16_t>(top + kTitleIconHeight),
                                           static_cast<int16_t>(left + kTitleIconWidth)});
  SetGrabOffset(kTitleIconGrab, kTitleIconGrab);
  PixelPoint drop;
  DragIconOutline(outline.get(), &drop);
}

}  // namespace

void DragSelectedIcons(CellId icon, const PixelPoint& start) {
  CellId window = kNoCell;
  PixelRect picture;
  if (!FindIconPicture(icon, &window, &picture)) return;
  TemporaryRegion single;
  TemporaryRegion label;
  TemporaryRegion outline;
  if (!single.made() || !label.made() || !outline.made()) return;
  const PortGeometry& port = GetPortGeometry();
  // The rects are local to the window, so the port's origin is added to bring them into the
  // coordinates the outline is dragged in.
  SetRegionToRect(single.get(), ShiftedRect(IconCellRect(picture), port.originH, port.originV));
  SetRegionToRect(label.get(),
                  ShiftedRect(LabelRectOf(icon, picture), port.originH, port.originV));
  UnionRegions(single.get(), label.get(), single.get());
  CopyRegion(single.get(), outline.get());
  // The outline already holds one copy, so the loop adds the rest, each 15 right and 5 down from
  // the one before. Three selected icons give offsets 0, 15 and 30 across; nine are held to six
  // copies, the last at 75.
  const int32_t copies = std::min(CountSelectedIcons(), kMostOutlines);
  for (int32_t copy = 1; copy < copies; ++copy) {
    OffsetRegion(single.get(), kOutlineStepH, kOutlineStepV);
    UnionRegions(outline.get(), single.get(), outline.get());
  }
  // The offset runs from the mouse to the picture's corner: a press at (115, 110) on a picture at
  // (100, 100) gives -15 across and -10 down.
  SetGrabOffset(static_cast<int16_t>(picture.left - start.h),
                static_cast<int16_t>(picture.top - start.v));
  PixelPoint drop;
  DragIconOutline(outline.get(), &drop);
}

void DesktopDragPhase(const PixelPoint& mouse) {
  const CellId target = DesktopIconAt(mouse);
  const bool onTarget = IsDropTarget(target);
  if (GetClickPhase() == kDragOverPhase) {
    if (onTarget) HiliteIcon(target);
    return;
  }
  if (GetClickPhase() != kDropPhase) return;
  if (onTarget) {
    DropSelectionOnIcon(target);
  } else {
    const DropHiliteState& drag = GetDropHiliteState();
    // Adding the grab offset turns the mouse back into the picture's corner, so the icon lands
    // where its outline was. With -15 and -10, a release at (300, 200) gives (285, 190).
    desktopDrop = PixelPoint{static_cast<int16_t>(mouse.v + drag.grabV),
                             static_cast<int16_t>(mouse.h + drag.grabH)};
    ForEachSelectedIcon(DropOnDesktopAtPoint);
  }
  MarkDropTaken();
}

void FolderDragPhase(const PixelPoint& mouse) {
  const CellId target = FolderIconAt(mouse);
  const bool onTarget = IsDropTarget(target);
  if (GetClickPhase() == kDragOverPhase) {
    if (onTarget) {
      HiliteIcon(target);
    } else {
      // Scrolling is tried just when no target is under the mouse, so a target near the edge stays
      // still to be dropped on.
      ScrollNearEdge(mouse);
    }
    return;
  }
  if (GetClickPhase() != kDropPhase) return;
  if (onTarget) {
    DropSelectionOnIcon(target);
  } else {
    FolderDrop(mouse);
  }
  // Reached even when FolderDrop moved nothing, so a drop on a selected icon's own slot still
  // counts as taken.
  MarkDropTaken();
}

void SelectionBoxPress() {
  if (GetClickPhase() == kMouseDownPhase) DragTitleBarIcon();
}

}  // namespace korvel
