/*
 * Both choices return at once, leaving all state untouched for every index.
 */
#include "analyses/model_result_choices.h"

namespace korvel {

void ComputeResultChoice(int32_t index) { static_cast<void>(index); }

void ProbPlotChoice(int32_t index) { static_cast<void>(index); }

}  // namespace korvel
