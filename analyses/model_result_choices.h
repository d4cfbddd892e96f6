#pragma once
// The choices of the linear model's two popup submenus, "Compute" and "Prob Plots of …":
// each gets the result variable of the function the index names, for the model of the
// current window.

#include <cstdint>

namespace korvel {

// FIXME: the model's result variables are not built yet; both do nothing until they are.
void ComputeResultChoice(int32_t index);
void ProbPlotChoice(int32_t index);

}  // namespace korvel
