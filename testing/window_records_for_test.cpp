/*
 * Ties a window record to an object in both directions: the record's owner is the object, and the
 * object's runtime attribute holds the record's id. Closing looks the record up from the object
 * and does nothing when there is none. The front variant builds on the plain open, then makes the
 * record active and enters the object's port.
 */
#include "testing/window_records_for_test.h"

#include "platform/window_port.h"
#include "platform/window_regions.h"
#include "store/current_window.h"
#include "store/property_table.h"

namespace korvel {

WindowRecordId OpenWindowRecordForTest(CellId object, const PixelRect& rect) {
  return OpenWindowRecordBehindForTest(object, BackmostPaletteRecord(), rect);
}

WindowRecordId OpenWindowRecordBehindForTest(CellId object, WindowRecordId behind,
                                             const PixelRect& rect) {
  const uint16_t kind = IsLiveCell(object) && GetCellKind(object) == CellKind::KindIconObject
                            ? GetCellSubtype(object)
                            : kNoWindowKind;
  WindowRecordId record = kNoWindowRecord;
  const WindowRecordId port = PortRecord();
  if (!NewOpenWindowRecord(rect, kTitledFrame, kind, &record, behind)) return kNoWindowRecord;
  OpenWindowRecord* made = MutableWindowRecordOf(record);
  made->layer = kDocumentLayer;
  made->owner = object;
  const auto value = static_cast<int32_t>(record);
  // An attribute already present is overwritten; if the id cannot be stored, the record is freed
  // rather than left without its object naming it.
  if (!(HasRuntimeAttribute(object, kOpenWindowAttribute)
            ? SetRuntimeAttribute(object, kOpenWindowAttribute, value)
            : AddRuntimeAttribute(object, kOpenWindowAttribute, value))) {
    FreeOpenWindowRecord(record);
    return kNoWindowRecord;
  }
  ShowCurrentWindowRecord(record);
  // Puts back the port noted before the record was made.
  SetPortToRecord(port);
  return record;
}

WindowRecordId OpenFrontWindowForTest(CellId object) {
  const WindowRecordId record = OpenWindowRecordForTest(object);
  if (record == kNoWindowRecord) return record;
  SetActiveRecord(record);
  if (GetCurrentWindow() == object) LeaveWindowPort();
  EnterWindowPort(object);
  return record;
}

void CloseWindowRecordForTest(CellId object) {
  WindowRecordId record = kNoWindowRecord;
  if (!GetObjectWindowRecord(object, &record)) return;
  // The port is left and the window hidden while the record still exists; the attribute goes
  // before the record is freed.
  if (GetCurrentWindow() == object) LeaveWindowPort();
  HideCurrentWindowRecord(record);
  RemoveRuntimeAttribute(object, kOpenWindowAttribute);
  FreeOpenWindowRecord(record);
}

}  // namespace korvel
