/*
 * Flags the frame parts of the records on the window list and posts one task, leaving the drawing
 * to that later pass.
 */
#include "platform/frame_redraw.h"

#include "foundation/task_levels.h"
#include "platform/window_records.h"

namespace korvel {

void MarkAllFramesForRedraw() {
  const WindowManagerState& state = GetWindowManagerState();
  WindowRecordId at = state.listHead;
  // The step bound ends the walk even if the next links form a loop.
  for (uint32_t steps = 0; at != kNoWindowRecord && steps <= kMaxWindowRecords; ++steps) {
    const OpenWindowRecord* record = WindowRecordOf(at);
    if (record == nullptr) break;
    SetDirtyBits(at, kFramePartsMask);
    at = record->next;
  }
  PostTask(kFramePassLevel);
}

}  // namespace korvel
