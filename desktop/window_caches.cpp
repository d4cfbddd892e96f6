/*
 * Writes back three caches in turn: slot lists, window state, then the text record.
 */
#include "desktop/window_caches.h"

#include "platform/text_records.h"
#include "store/current_window.h"
#include "store/slot_lists.h"

namespace korvel {

void FlushWindowCaches() {
  WriteBackSlotCaches();
  FlushWindowStateCache();
  StoreCachedTextRecord();
}

}  // namespace korvel
