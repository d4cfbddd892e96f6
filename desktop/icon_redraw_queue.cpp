/*
 * Drains a list of icons that need redrawing as a low-cost task. Queuing adds the object with its
 * mark and posts the level; the run takes objects off again and turns each into a redraw rectangle
 * in the window showing it.
 */
#include "desktop/icon_redraw_queue.h"

#include "desktop/icon_geometry.h"
#include "desktop/marked_object_queues.h"
#include "foundation/task_levels.h"
#include "platform/window_invalidation.h"
#include "store/property_table.h"

namespace korvel {

namespace {

constexpr PropertyKey kRedrawMarkKey = -73;
constexpr TaskLevel kIconRedrawLevel = 18;

IconRedrawQueueState state;

}  // namespace

const IconRedrawQueueState& GetIconRedrawQueueState() { return state; }
void ResetIconRedrawQueueState() { state = IconRedrawQueueState{}; }

void QueueIconRedraw(CellId object) {
  // Only a newly added object posts the level.
  if (QueueMarkedObject(state.queue, object, kRedrawMarkKey)) PostTask(kIconRedrawLevel);
}

void RemoveFromIconRedrawQueue(CellId object) {
  UnqueueMarkedObject(state.queue, object, kRedrawMarkKey);
}

void RunIconRedrawQueue() {
  CellId object = kNoCell;
  while (TakeLastMarkedObject(state.queue, kRedrawMarkKey, &object)) {
    CellId window = kNoCell;
    PixelRect picture;
    // An object shown in no open window simply leaves the queue.
    if (IsObjectCell(object) && FindIconPicture(object, &window, &picture)) {
      MarkObjectRectForRedraw(window, picture);
    }
    // Polled only while work remains, so the last object always reaches ClearTask below.
    if (!state.queue.empty() && PollTaskPreemption()) return;
  }
  ClearTask(kIconRedrawLevel);
}

void RenumberIconRedrawQueue() { RenumberMarkedObjects(state.queue); }

void ClearIconRedrawQueue() {
  ClearMarkedObjects(state.queue, kRedrawMarkKey);
  ClearTask(kIconRedrawLevel);
}

}  // namespace korvel
