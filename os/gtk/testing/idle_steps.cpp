#include "os/gtk/testing/idle_steps.h"

#include "foundation/task_levels.h"
#include "os/window.h"

namespace korvel::os {

gboolean IdleSteps::Tick(gpointer self) {
  auto& steps = *static_cast<IdleSteps*>(self);
  if (steps.steps_.empty()) return G_SOURCE_CONTINUE;
  const int64_t now = g_get_monotonic_time();
  if (steps.startedAt_ == 0) steps.startedAt_ = now;
  if (now - steps.startedAt_ > int64_t{60} * 1000 * 1000) {
    steps.stuck_ = steps.steps_.front().first;
    steps.steps_.clear();
    Event close;
    close.kind = EventKind::Close;
    PostEvent(close);
    return G_SOURCE_CONTINUE;
  }
  const TaskState& tasks = GetTaskState();
  if (tasks.runningLevel != kNoTaskLevel || !NoTaskPending()) return G_SOURCE_CONTINUE;
  if (steps.steps_.front().second()) {
    steps.steps_.pop_front();
    steps.startedAt_ = 0;
  }
  // The program waits in its fetch for an event, not for the work a step posted: an empty
  // paint request wakes it.
  if (!NoTaskPending()) {
    Event wake;
    wake.kind = EventKind::Paint;
    PostEvent(wake);
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace korvel::os
