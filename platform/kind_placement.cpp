/*
 * Answers questions about a window kind from constant tables: each lookup scans its table for the
 * kind and falls back on a general rule when no row lists it. The public functions then turn the
 * rule into a rect or into limits, working in 32 bits and narrowing to 16 at the end. Size limits
 * and zooms read the kind from the current window, so that window must be set first. Three
 * replaceable routines in the shared rows object serve kinds 11 and 20. Only DefaultWindowRect and
 * MoveWindowFromEvent move a window; the others just compute.
 */
#include "platform/kind_placement.h"

#include <algorithm>
#include <array>

#include "platform/desktop_icon_area.h"
#include "platform/event_queue.h"
#include "platform/pixel_rects.h"
#include "platform/placement_grids.h"
#include "platform/print_setup.h"
#include "platform/shell_state.h"
#include "platform/window_geometry.h"
#include "platform/window_invalidation.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"
#include "platform/window_tracking.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/property_keys.h"

namespace korvel {

namespace {

// Placement ------------------------------------------------------------------------------------

enum class Placement : uint8_t {
  General,     // {40, 20, 290, 390} in desktop coordinates
  FromArea,    // the offsets from the area's top left
  NearRight,   // top from the area's top, left and right from the area's right
  LargeGrid,
  SmallGrid,
  StripGrid,
  Slider,      // at (area.left + 20, area.top + 40), at most 370 by 70 and the area's size
  Folder,      // the folder's own row
  Analysis,    // the analysis window's own row
};

// The offsets count only for FromArea and NearRight; the other rules leave them empty and get
// their rect elsewhere.
struct PlacementRow {
  uint16_t kind;
  Placement rule;
  PixelRect offsets;  // {top, left, bottom, right}
};

constexpr PlacementRow kPlacementRows[] = {
    {11, Placement::Folder, {}},
    {12, Placement::FromArea, {40, 5, 296, 261}},
    {13, Placement::FromArea, {25, 5, 75, 250}},
    {14, Placement::FromArea, {40, 20, 140, 390}},
    {15, Placement::FromArea, {40, 20, 140, 390}},
    {16, Placement::NearRight, {20, -16, 33, -3}},
    {17, Placement::FromArea, {25, 5, 75, 250}},
    {18, Placement::LargeGrid, {}},
    {19, Placement::LargeGrid, {}},
    {20, Placement::Analysis, {}},
    {21, Placement::StripGrid, {}},
    {22, Placement::LargeGrid, {}},
    {23, Placement::LargeGrid, {}},
    {24, Placement::LargeGrid, {}},
    {25, Placement::SmallGrid, {}},
    {26, Placement::LargeGrid, {}},
    {27, Placement::LargeGrid, {}},
    {28, Placement::FromArea, {40, 20, 140, 390}},
    {29, Placement::LargeGrid, {}},
    {31, Placement::LargeGrid, {}},
    {33, Placement::FromArea, {4, 4, 200, 200}},
    {34, Placement::Slider, {}},
    {35, Placement::StripGrid, {}},
};

constexpr PixelRect kGeneralRect{40, 20, 290, 390};

// Returns a copy, because the fallback row is a temporary built for the kind asked about.
PlacementRow PlacementOfKind(uint16_t kind) {
  for (const PlacementRow& row : kPlacementRows) {
    if (row.kind == kind) return row;
  }
  return PlacementRow{kind, Placement::General, {}};
}

PixelRect FromArea(const PixelRect& area, int32_t top, int32_t left, int32_t bottom,
                   int32_t right) {
  return PixelRect{PinToShort(area.top + top), PinToShort(area.left + left),
                   PinToShort(area.top + bottom), PinToShort(area.left + right)};
}

// Size limits ----------------------------------------------------------------------------------

constexpr int16_t kDesktop = -1;  // the maximum is the desktop's size

// The limits shared by a group of kinds. A maximum of kDesktop is a marker, replaced by the real
// desktop size in MinimumWindowSize.
struct LimitRow {
  std::array<uint16_t, 7> kinds;  // ends at the first 0
  int16_t minimumHeight;
  int16_t minimumWidth;
  int16_t maximumHeight;
  int16_t maximumWidth;
  bool pageBound;  // the printable page bounds a zoom with the Y modifier held
};

// Kind 11 has 80 as both minimum and maximum height, so its height is fixed.
constexpr LimitRow kLimitRows[] = {
    {{11}, 80, 110, 80, 4000, false},
    {{12, 21, 35}, 16, 16, kDesktop, kDesktop, false},
    {{13, 17, 33}, 1, 1, kDesktop, kDesktop, false},
    {{14, 15, 18, 25, 28, 31}, 48, 30, kDesktop, kDesktop, false},
    {{19, 22, 23, 24, 26, 27, 29}, 16, 45, kDesktop, kDesktop, true},
    {{34}, 5, 45, 95, kDesktop, false},
};
constexpr LimitRow kOtherKindsLimits{{}, 30, 30, kDesktop, kDesktop, false};

// The reference stays valid because the rows are constants of static lifetime. Kind 0 cannot match
// a row, since 0 marks the end of a list, and so gets the general limits.
const LimitRow& LimitsOfKind(uint16_t kind) {
  for (const LimitRow& row : kLimitRows) {
    for (uint16_t listed : row.kinds) {
      if (listed == 0) break;
      if (listed == kind) return row;
    }
  }
  return kOtherKindsLimits;
}

// Zoom targets ---------------------------------------------------------------------------------

enum class ZoomRule : uint8_t { Plain, Folder, Analysis, OwnWidth };

struct ZoomRow {
  uint16_t kind;
  ZoomRule rule;
};

constexpr ZoomRow kZoomRows[] = {
    {11, ZoomRule::Folder},
    {20, ZoomRule::Analysis},
    {25, ZoomRule::OwnWidth},
};

ZoomRule ZoomRuleOfKind(uint16_t kind) {
  for (const ZoomRow& row : kZoomRows) {
    if (row.kind == kind) return row.rule;
  }
  return ZoomRule::Plain;
}

constexpr int32_t kPlainZoomSize = 4000;
constexpr int32_t kFolderCellWidth = 50;

// The folder's zoom keeps its standard rect's left and right, takes the target's top and
// bottom, and is as wide as its icons (at least two, at most 64) plus one cell.
void ZoomFolder(PixelRect* rect) {
  // Without a window record the incoming rect stands in for the standard one.
  PixelRect standard = *rect;
  if (HasCurrentWindowRecord()) GetStandardRect(&standard);
  PixelRect zoomed{rect->top, standard.left, rect->bottom, standard.right};
  // Passing the rect's own height as the height limit lets only the width grow towards 4000.
  LimitRectToWindowSize(kPlainZoomSize, int32_t{zoomed.bottom} - zoomed.top, &zoomed);
  const int32_t icons =
      std::clamp(IdCountInProperty(GetCurrentWindow(), kFolderContentsKey), int32_t{2}, int32_t{64});
  // Ten icons give 50 * 11 = 550. The width is only ever cut down to this, by moving the right
  // edge.
  const int32_t widest = kFolderCellWidth * (icons + 1);
  if (int32_t{zoomed.right} - zoomed.left > widest) {
    zoomed.right = PinToShort(zoomed.left + widest);
  }
  PixelRect area;
  GetDesktopIconArea(&area);
  const int32_t inside = int32_t{area.left} + 2;
  // The whole rect is shifted, after the trimming, so its width survives. With the area's left at
  // 1, a rect from 2 to 152 becomes 3 to 153.
  if (zoomed.left < inside) zoomed = ShiftedRect(zoomed, inside - zoomed.left, 0);
  *rect = zoomed;
}

// Filled by position: folder placement, analysis placement, analysis zoom. All three have the same
// type, so the compiler would not notice a changed order.
KindPlacementRows rows{Upcall<void(PixelRect*)>(GeneralWindowRect),
                       Upcall<void(PixelRect*)>(GeneralWindowRect),
                       Upcall<void(PixelRect*)>(LimitZoomToPlainSize)};

}  // namespace

KindPlacementRows& KindPlacementRoutines() { return rows; }

// Drops the owners' routines, after which the defaults given to the constructors apply again.
void ResetKindPlacementRows() {
  rows.folderPlacement.Clear();
  rows.analysisPlacement.Clear();
  rows.analysisZoom.Clear();
}

void GeneralWindowRect(PixelRect* out) {
  const PixelPoint offset = DesktopOffset();
  *out = ShiftedRect(kGeneralRect, offset.h, offset.v);
}

void LimitZoomToPlainSize(PixelRect* rect) {
  LimitRectToWindowSize(kPlainZoomSize, kPlainZoomSize, rect);
}

// The kind is a parameter and need not be the current window's. Each rule returns from its own
// case except General, which breaks out to the shared ending.
PixelRect DefaultWindowRectOfKind(uint16_t kind) {
  const PlacementRow row = PlacementOfKind(kind);
  PixelRect area;
  GetPlacementArea(&area);
  PixelRect rect;
  switch (row.rule) {
    case Placement::FromArea:
      return FromArea(area, row.offsets.top, row.offsets.left, row.offsets.bottom,
                      row.offsets.right);
    case Placement::NearRight:
      // Both sides are measured from the area's right edge with negative offsets: a right edge of
      // 1817 with -16 and -3 gives 1801 to 1814.
      return PixelRect{PinToShort(area.top + row.offsets.top),
                       PinToShort(area.right + row.offsets.left),
                       PinToShort(area.top + row.offsets.bottom),
                       PinToShort(area.right + row.offsets.right)};
    case Placement::LargeGrid:
      PlaceInLargeGrid(&rect);
      return rect;
    case Placement::SmallGrid:
      PlaceInSmallGrid(&rect);
      return rect;
    case Placement::StripGrid:
      PlaceInStripGrid(&rect);
      return rect;
    case Placement::Slider: {
      const int32_t width = std::min(int32_t{area.right} - area.left, int32_t{370});
      const int32_t height = std::min(int32_t{area.bottom} - area.top, int32_t{70});
      // Bottom and right are offsets from the area's corner too, so the starting 40 and 20 are
      // added to the size: a full 70 by 370 ends at 110 and 390.
      return FromArea(area, 40, 20, 40 + height, 20 + width);
    }
    case Placement::Folder:
      rows.folderPlacement(&rect);
      return rect;
    case Placement::Analysis:
      rows.analysisPlacement(&rect);
      return rect;
    case Placement::General:
      break;
  }
  GeneralWindowRect(&rect);
  return rect;
}

void DefaultWindowRect() {
  MoveAndSizeCurrentWindow(DefaultWindowRectOfKind(GetCurrentWindowKind()));
}

void MinimumWindowSize(WindowSizeLimits* out) {
  int32_t desktopWidth = 0;
  int32_t desktopHeight = 0;
  GetDesktopSize(&desktopWidth, &desktopHeight);
  const LimitRow& row = LimitsOfKind(GetCurrentWindowKind());
  int32_t maximumHeight = row.maximumHeight == kDesktop ? desktopHeight : row.maximumHeight;
  int32_t maximumWidth = row.maximumWidth == kDesktop ? desktopWidth : row.maximumWidth;
  // The page replaces the row's maximum only when the kind is page bound, a zoom is under way and
  // the modifier is held, all together.
  if (row.pageBound && IsZooming() && GetEventModifiers().yModifier) {
    // Has to come before PrintablePage, which gives an empty rect until the setup exists; the
    // limits would then shrink to the kind's minimum.
    EnsurePrintSetup();
    const PixelRect page = PrintablePage();
    const int32_t pageWidth = int32_t{page.right} - page.left;
    const int32_t pageHeight = int32_t{page.bottom} - page.top;
    // Multiplying before dividing keeps the precision in whole numbers: a page 1000 wide gives
    // 1045 * 93 / 100 = 971.
    maximumWidth = std::min(desktopWidth - 32, (pageWidth + 45) * 93 / 100);
    maximumHeight = std::min(desktopHeight, (pageHeight + 16) * 93 / 100);
  }
  // A desktop smaller than the kind's minimum gives way to the minimum.
  maximumHeight = std::max(maximumHeight, int32_t{row.minimumHeight});
  // Runs after the page bound as well, so no branch above can leave a maximum below its minimum.
  // On a desktop 40 wide, kind 19 gets 45.
  maximumWidth = std::max(maximumWidth, int32_t{row.minimumWidth});
  *out = WindowSizeLimits{row.minimumHeight, row.minimumWidth, PinToShort(maximumHeight),
                          PinToShort(maximumWidth)};
}

// Changes the rect in place, and moves no window itself.
void ZoomRectByKind(PixelRect* rect) {
  switch (ZoomRuleOfKind(GetCurrentWindowKind())) {
    case ZoomRule::Folder:
      ZoomFolder(rect);
      return;
    case ZoomRule::Analysis:
      rows.analysisZoom(rect);
      return;
    case ZoomRule::OwnWidth:
      // The present width is passed as the width limit, so only the height can grow.
      LimitRectToWindowSize(int32_t{rect->right} - rect->left, kPlainZoomSize, rect);
      return;
    case ZoomRule::Plain:
      break;
  }
  LimitZoomToPlainSize(rect);
}

void MoveWindowFromEvent() {
  CellId object = kNoCell;
  PixelRect rect;
  // The head event's value is taken as a memory handle holding the object and its rect; if it
  // cannot be read, nothing moves.
  if (!ReadEventHandle(static_cast<MemHandle>(HeadEventValue()), &object, &rect)) return;
  // A record for an object other than the current window is ignored, since the move below acts on
  // the current window whatever the record names.
  if (object != GetCurrentWindow()) return;
  MoveAndSizeCurrentWindow(rect);
}

}  // namespace korvel
