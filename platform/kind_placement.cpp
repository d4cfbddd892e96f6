#include "platform/kind_placement.h"

#include <algorithm>

#include "platform/desktop_icon_area.h"
#include "platform/pixel_rects.h"
#include "platform/window_geometry.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"
#include "store/current_window.h"

namespace korvel {

namespace {

PixelRect FromArea(const PixelRect& area, int32_t top, int32_t left, int32_t bottom,
                   int32_t right) {
  return PixelRect{PinToShort(area.top + top), PinToShort(area.left + left),
                   PinToShort(area.top + bottom), PinToShort(area.left + right)};
}

}  // namespace

PixelRect DefaultWindowRectOfKind(uint16_t kind) {
  PixelRect area;
  GetPlacementArea(&area);
  switch (kind) {
    case 12:
      return FromArea(area, 40, 5, 296, 261);
    case 13:
    case 17:
      return FromArea(area, 25, 5, 75, 250);
    case 14:
    case 15:
    case 28:
      return FromArea(area, 40, 20, 140, 390);
    case 16:
      return PixelRect{PinToShort(area.top + 20), PinToShort(area.right - 16),
                       PinToShort(area.top + 33), PinToShort(area.right - 3)};
    case 33:
      return FromArea(area, 4, 4, 200, 200);
    case 34: {
      const int32_t width = std::min(int32_t{area.right} - area.left, int32_t{370});
      const int32_t height = std::min(int32_t{area.bottom} - area.top, int32_t{70});
      return FromArea(area, 40, 20, 40 + height, 20 + width);
    }
    default: {
      // FIXME: folders, analyses and the kinds placed in grids take this rect until their
      // placements exist.
      const PixelPoint offset = DesktopOffset();
      return ShiftedRect(PixelRect{40, 20, 290, 390}, offset.h, offset.v);
    }
  }
}

void DefaultWindowRect() {
  MoveAndSizeCurrentWindow(DefaultWindowRectOfKind(GetCurrentWindowKind()));
}

void MinimumWindowSize(WindowSizeLimits* out) {
  int32_t width = 0;
  int32_t height = 0;
  GetDesktopSize(&width, &height);
  int16_t minimumHeight = 30;
  int16_t minimumWidth = 30;
  int32_t maximumHeight = height;
  int32_t maximumWidth = width;
  switch (GetCurrentWindowKind()) {
    case 11:
      minimumHeight = 80;
      minimumWidth = 110;
      maximumHeight = 80;
      maximumWidth = 4000;
      break;
    case 12:
    case 21:
    case 35:
      minimumHeight = 16;
      minimumWidth = 16;
      break;
    case 13:
    case 17:
    case 33:
      minimumHeight = 1;
      minimumWidth = 1;
      break;
    case 14:
    case 15:
    case 18:
    case 25:
    case 28:
    case 31:
      minimumHeight = 48;
      minimumWidth = 30;
      break;
    case 19:
    case 22:
    case 23:
    case 24:
    case 26:
    case 27:
    case 29:
      // FIXME: the page-bound maximum of a zoom with the option key comes with printing's
      // page rect.
      minimumHeight = 16;
      minimumWidth = 45;
      break;
    case 34:
      minimumHeight = 5;
      minimumWidth = 45;
      maximumHeight = 95;
      break;
    default:
      break;
  }
  *out = WindowSizeLimits{minimumHeight, minimumWidth, PinToShort(maximumHeight),
                          PinToShort(maximumWidth)};
}

void ZoomRectByKind(PixelRect* rect) {
  // FIXME: folders and analysis windows have zooms of their own, which come with them.
  if (GetCurrentWindowKind() == 25) {
    LimitRectToWindowSize(int32_t{rect->right} - rect->left, 4000, rect);
    return;
  }
  LimitRectToWindowSize(4000, 4000, rect);
}

}  // namespace korvel
