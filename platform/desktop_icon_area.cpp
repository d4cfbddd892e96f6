/*
 * Derives window areas by moving the edges of a base rect inwards. The base is the desktop
 * window's rect for the icon area, and the rect of the corkboard around the current window's
 * object for placement. The sums are done in int and pinned on the way back into a rect.
 */
#include "platform/desktop_icon_area.h"

#include "platform/pixel_rects.h"
#include "platform/window_manager.h"
#include "platform/window_walks.h"
#include "store/current_window.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

void GetDesktopIconArea(PixelRect* out) {
  PixelRect desktop;
  GetDesktopWindowRect(&desktop);
  *out = PixelRect{PinToShort(desktop.top + 1), PinToShort(desktop.left + 1),
                   PinToShort(desktop.bottom - 1), PinToShort(desktop.right - 103)};
}

// Insets what the first call has just written to out: a desktop from 0 to 1024 across gives 1 to
// 921, then 2 to 920.
void GetDesktopIconAreaInset(PixelRect* out) {
  GetDesktopIconArea(out);
  *out = PixelRect{PinToShort(out->top + 1), PinToShort(out->left + 1),
                   PinToShort(out->bottom - 1), PinToShort(out->right - 1)};
}

void GetDesktopSize(int32_t* width, int32_t* height) {
  PixelRect desktop;
  GetDesktopWindowRect(&desktop);
  *width = int32_t{desktop.right} - desktop.left;
  *height = int32_t{desktop.bottom} - desktop.top;
}

void GetPlacementArea(PixelRect* out) {
  const CellId object = GetCurrentWindow();
  int32_t corkboard = kNoCell;
  if (IsObjectCell(object) && GetProperty(object, kWindowParentKey, &corkboard) &&
      IsObjectCell(corkboard)) {
    PixelRect rect;
    GetOpenOrSavedWindowRect(corkboard, &rect);
    *out = PixelRect{PinToShort(rect.top + 1), PinToShort(rect.left + 1),
                     PinToShort(rect.bottom - 1), PinToShort(rect.right - 1)};
    return;
  }
  GetDesktopIconArea(out);
}

}  // namespace korvel
