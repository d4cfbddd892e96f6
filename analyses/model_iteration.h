#pragma once
// The background iteration of logistic linear models (task level 8), one model at a time.

#include <cstdint>

namespace korvel {

// The object whose iteration runs, -1 when none.
int32_t ModelIterationPending();
void CancelModelIteration();
void ModelIterationTask();

}  // namespace korvel
