/*
 * Reads and writes the rectangle an object's window shows, either in the name record that belongs
 * to the object or through the window manager.
 */
#include "store/front_window.h"

#include "store/name_table.h"

namespace korvel {

bool GetSavedObjectViewRect(CellId object, PixelRect* out) {
  int32_t record = -1;
  return GetNameRecordIndex(object, &record) && GetObjectWindowRect(record, out);
}

// An object without a name record is left alone, and the caller is not told.
void SetSavedObjectViewRect(CellId object, const PixelRect& rect) {
  int32_t record = -1;
  if (GetNameRecordIndex(object, &record)) SetObjectWindowRect(record, rect);
}

bool GetObjectViewRect(CellId object, PixelRect* out) {
  return WindowManager().objectViewRect(object, out);
}

void SetObjectViewRect(CellId object, const PixelRect& rect) {
  WindowManager().setObjectViewRect(object, rect);
}

}  // namespace korvel
