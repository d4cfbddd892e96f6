#include "os/gtk/testing/idle_steps.h"

#include <unistd.h>

#include <cstdio>

#include "foundation/task_levels.h"
#include "os/window.h"

namespace korvel::os {

namespace {

constexpr int64_t kStepBound = int64_t{60} * 1000 * 1000;
constexpr int64_t kEndBound = int64_t{30} * 1000 * 1000;

}  // namespace

gboolean IdleSteps::Tick(gpointer self) {
  auto& steps = *static_cast<IdleSteps*>(self);
  const int64_t now = g_get_monotonic_time();
  if (steps.steps_.empty()) {
    if (steps.endedAt_ == 0) steps.endedAt_ = now;
    if (now - steps.endedAt_ > kEndBound) {
      std::fprintf(stderr, "the program did not end after its last step%s%s\n",
                   steps.stuck_.empty() ? "" : ": stuck at ", steps.stuck_.c_str());
      std::fflush(stderr);
      _exit(3);
    }
    return G_SOURCE_CONTINUE;
  }
  if (steps.startedAt_ == 0) steps.startedAt_ = now;
  if (now - steps.startedAt_ > kStepBound) {
    steps.stuck_ = steps.steps_.front().first;
    steps.steps_.clear();
    Event close;
    close.kind = EventKind::Close;
    PostEvent(close);
    return G_SOURCE_CONTINUE;
  }
  // Start-up pumps the loop too (while the main window opens), before the document exists.
  const TaskState& tasks = GetTaskState();
  if (!tasks.looping || tasks.runningLevel != kNoTaskLevel || !NoTaskPending()) {
    return G_SOURCE_CONTINUE;
  }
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
