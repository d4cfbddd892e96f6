#include "plots/smoother_queue.h"

#include "foundation/task_levels.h"

namespace korvel {

namespace {

constexpr TaskLevel kSmootherLevel = 9;

SmootherQueueState state;

}  // namespace

const SmootherQueueState& GetSmootherQueueState() { return state; }
void ResetCurrentSmoother() { state = SmootherQueueState{}; }

bool AllocateSmootherLockTable() { return AllocEmptyMemHandle(&state.lockTable); }
void FlushSmootherQueue() { state.queuedMessages = 0; }

void DeliverSmootherMessages() {
  if (state.queuedMessages == 0) ClearTask(kSmootherLevel);
}

}  // namespace korvel
