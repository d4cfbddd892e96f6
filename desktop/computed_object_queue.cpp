/*
 * Keeps a list of objects waiting for their computed object and works it off as a background task.
 * The list and the mark on each object change together, so membership is tested on the object
 * itself.
 */
#include "desktop/computed_object_queue.h"

#include "desktop/marked_object_queues.h"
#include "foundation/task_levels.h"
#include "store/object_accessors.h"
#include "store/object_values.h"
#include "store/property_keys.h"

namespace korvel {

namespace {

constexpr TaskLevel kComputedObjectLevel = 4;

ComputedObjectQueueState state;

}  // namespace

const ComputedObjectQueueState& GetComputedObjectQueueState() { return state; }
void ResetComputedObjectQueueState() { state = ComputedObjectQueueState{}; }

void QueueComputedObject(CellId object) {
  // An object already marked is not added again, and the level is then not posted again either.
  if (QueueMarkedObject(state.queue, object, kComputeQueueMarkKey)) {
    PostTask(kComputedObjectLevel);
  }
}

void RemoveFromComputedObjectQueue(CellId object) {
  UnqueueMarkedObject(state.queue, object, kComputeQueueMarkKey);
}

void RunComputedObjectQueue() {
  CellId object = kNoCell;
  while (TakeLastMarkedObject(state.queue, kComputeQueueMarkKey, &object)) {
    CellId computed = kNoCell;
    if (IsObjectCell(object) && !IsInTrash(object)) GetComputedObject(object, &computed);
    // The poll follows a finished object, so each run makes progress; with nothing left it is
    // skipped and the level gets cleared.
    if (!state.queue.empty() && PollTaskPreemption()) return;
  }
  ClearTask(kComputedObjectLevel);
}

void RemapComputedObjectQueueIds() { RenumberMarkedObjects(state.queue); }

void ClearComputedObjectQueue() {
  ClearMarkedObjects(state.queue, kComputeQueueMarkKey);
  ClearTask(kComputedObjectLevel);
}

}  // namespace korvel
