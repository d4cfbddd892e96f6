/*
 * Translates between statistic functions and a window's result items by dispatching on the
 * window's kind, and fetches the object or variable that stands for an item. The two fetches first
 * turn the item into a function and return false when that number is negative, so the cast to an
 * unsigned number does not wrap.
 */
#include "store/window_outputs.h"

#include "analyses/result_items.h"
#include "desktop/result_variable_filing.h"
#include "lang/result_variables.h"
#include "plots/plot_outputs.h"

namespace korvel {

namespace {

constexpr int32_t kNotAResult = -2;

uint16_t WindowKindOf(CellId window) {
  // Kind 0 matches no case in the switches below, so a dead cell or one that is not an icon object
  // falls to their defaults.
  if (!IsLiveCell(window) || GetCellKind(window) != CellKind::KindIconObject) return 0;
  return GetCellSubtype(window);
}

}  // namespace

int32_t WindowItemOfFunction(CellId window, int16_t function) {
  switch (WindowKindOf(window)) {
    case 20: return FunctionToResultItem(window, function);
    case 22: return XYPlotFunctionOutput(function);
    case 23:
    case 27: return CountPlotFunctionOutput(function);
    default: return kNotAResult;
  }
}

int32_t WindowFunctionOfItem(CellId window, int32_t item) {
  switch (WindowKindOf(window)) {
    case 20: return ResultItemToFunction(window, item);
    case 22: return XYPlotOutputFunction(item);
    case 23:
    case 27: return CountPlotOutputFunction(item);
    default: return -1;
  }
}

bool GetWindowOutputObject(CellId window, int32_t output, CellId* out) {
  const int32_t function = WindowFunctionOfItem(window, output);
  if (function < 0) return false;
  return GetResultVariableAndPlace(static_cast<uint16_t>(function), window, out);
}

bool GetWindowOutputVariable(CellId window, int32_t output, CellId* out) {
  const int32_t function = WindowFunctionOfItem(window, output);
  if (function < 0) return false;
  return GetResultVariable(static_cast<uint16_t>(function), window, out);
}

}  // namespace korvel
