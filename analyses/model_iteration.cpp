#include "analyses/model_iteration.h"

#include "foundation/task_levels.h"

namespace korvel {

namespace {

constexpr TaskLevel kModelIterationLevel = 8;

int32_t pendingModel = -1;

}  // namespace

int32_t ModelIterationPending() { return pendingModel; }
void CancelModelIteration() { pendingModel = -1; }

// Models cannot start iterating until linear models exist, so only the idle case is here.
void ModelIterationTask() {
  if (pendingModel == -1) ClearTask(kModelIterationLevel);
}

}  // namespace korvel
