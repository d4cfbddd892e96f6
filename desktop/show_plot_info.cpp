#include "desktop/show_plot_info.h"

#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/trash.h"
#include "foundation/error_state.h"
#include "platform/event_queue.h"
#include "store/cell_constructors.h"
#include "store/object_pairs.h"
#include "store/property_keys.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr PropertyKey kDescribedObjectKey = -16;

bool RefuseInfoWindow(CellId) {
  PostError(kUnavailableCommandError);
  return false;
}

Upcall<bool(CellId)> gPlotInfoWindowMaker{RefuseInfoWindow};

// A -10 read from a damaged file, or left by an information object since discarded, may
// name any cell: only an object that describes this one back is its window.
bool ExistingInfoObject(CellId object, CellId* out) {
  int32_t info = kNoCell;
  if (!GetProperty(object, kDisplayedByKey, &info) || !IsObjectCell(info)) return false;
  int32_t described = kNoCell;
  if (!GetProperty(info, kDescribedObjectKey, &described) || described != object) return false;
  *out = info;
  return true;
}

}  // namespace

Upcall<bool(CellId)>& PlotInfoWindowMaker() { return gPlotInfoWindowMaker; }

void ShowPlotInfo(CellId object) {
  if (!IsObjectCell(object)) return;
  CellId info = kNoCell;
  if (!ExistingInfoObject(object, &info)) {
    if (!NewObjectCell(&info)) return;
    if (!gPlotInfoWindowMaker(info)) {
      RemoveFromDiscardQueue(info);
      ReleaseCell(info);
      return;
    }
    MoveObjectToFolder(info, object);
    LinkPair16(object, info);
  }
  QueueObjectUpdate(info);
}

void InfoCommand() { ForEachSelectedIcon(ShowPlotInfo); }

}  // namespace korvel
