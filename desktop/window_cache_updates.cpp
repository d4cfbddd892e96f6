/*
 * Releases the current window's cached value when there is a window, and requests an update either
 * way.
 */
#include "desktop/window_cache_updates.h"

#include "desktop/object_release.h"
#include "store/current_window.h"
#include "store/window_update.h"

namespace korvel {

void DropCachedValueAndUpdate() {
  const CellId window = GetCurrentWindow();
  if (window > 0) ReleaseCachedValue(window);
  RequestWindowUpdate();
}

}  // namespace korvel
