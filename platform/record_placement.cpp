/*
 * Stores window rects on their objects, for one window or for the whole window list.
 * CommitAndSavePlacement asks CommitBeforeClose first and writes only when it agrees. All writing
 * goes through SaveRecordPlacement, which quietly does nothing without a window record or a name
 * record for the object.
 */
#include "platform/record_placement.h"

#include "platform/pixel_rects.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"
#include "store/current_window.h"
#include "store/name_table.h"

namespace korvel {

bool CommitBeforeClose() { return true; }

void SaveRecordPlacement(WindowRecordId record, CellId object) {
  const OpenWindowRecord* placed = WindowRecordOf(record);
  int32_t nameRecord = -1;
  if (placed == nullptr || !GetNameRecordIndex(object, &nameRecord)) return;
  const PixelPoint offset = DesktopOffset();
  SetObjectWindowRect(nameRecord,
                      ShiftedRect(placed->rect, -int32_t{offset.h}, -int32_t{offset.v}));
}

void SaveOpenWindowPlacements() {
  const WindowManagerState& state = GetWindowManagerState();
  WindowRecordId at = state.listHead;
  // The step count ends the walk after at most pool.size() + 1 records, even if the links form a
  // loop.
  for (size_t steps = 0; at != kNoWindowRecord && steps <= state.pool.size(); ++steps) {
    const OpenWindowRecord* record = WindowRecordOf(at);
    if (record == nullptr) break;
    if (record->layer == kDocumentLayer && at != state.desktopRecord) {
      SaveRecordPlacement(at, record->owner);
    }
    at = record->next;
  }
}

bool CommitAndSavePlacement(WindowRecordId record) {
  const OpenWindowRecord* placed = WindowRecordOf(record);
  if (placed == nullptr || placed->layer == kPaletteLayer) return true;
  if (!CommitBeforeClose()) return false;
  SaveRecordPlacement(record, placed->owner);
  return true;
}

bool CommitAndSaveObjectPlacement(CellId object) {
  WindowRecordId record = kNoWindowRecord;
  if (!GetObjectWindowRecord(object, &record)) return true;
  // Made before the port switch, so that it holds the previous window and restores it on return.
  const SavedWindowState saved;
  EnterWindowPort(object);
  return CommitAndSavePlacement(record);
}

}  // namespace korvel
