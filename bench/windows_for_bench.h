#pragma once
// Windows opened for a benchmark as their opener will open them: a record behind the others
// in the document layer, owned by its object and named by the object's runtime attribute 5,
// shown over the records behind it.

#include <cstdint>
#include <vector>

#include "platform/window_records.h"
#include "platform/window_regions.h"
#include "store/property_table.h"

namespace korvel {

// The window opened at the rect, linked behind the given record (at the head for none).
inline bool OpenWindowForBench(CellId object, uint16_t kind, const PixelRect& rect,
                               WindowRecordId behind) {
  WindowRecordId record = kNoWindowRecord;
  if (!NewOpenWindowRecord(rect, kTitledFrame, kind, &record, behind) ||
      !AddRuntimeAttribute(object, kOpenWindowAttribute, static_cast<int32_t>(record))) {
    return false;
  }
  OpenWindowRecord* opened = MutableWindowRecordOf(record);
  opened->layer = kDocumentLayer;
  opened->owner = object;
  ShowCurrentWindowRecord(record);
  return true;
}

inline bool OpenWindowForBench(CellId object, uint16_t kind) {
  return OpenWindowForBench(object, kind, PixelRect{40, 60, 240, 360}, BackmostPaletteRecord());
}

}  // namespace korvel
