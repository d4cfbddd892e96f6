#pragma once
// The outputs the plots publish by function: an XY plot's extremes of its axes, a histogram's
// or bar chart's counts.

#include <cstdint>

namespace korvel {

// 0 MaxPlotY (299), 1 MinPlotY (300), 2 MaxPlotX (301), 3 MinPlotX (302); -1 otherwise.
int32_t XYPlotOutputFunction(int32_t output);
int32_t XYPlotFunctionOutput(int32_t function);
// 0 levels (112), 1 numnum (32), 2 CumNumNum (241); -1 otherwise.
int32_t CountPlotOutputFunction(int32_t output);
int32_t CountPlotFunctionOutput(int32_t function);

}  // namespace korvel
