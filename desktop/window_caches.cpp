#include "desktop/window_caches.h"

#include "platform/current_window.h"

namespace korvel {

void FlushWindowCaches() { FlushWindowStateCache(); }

}  // namespace korvel
