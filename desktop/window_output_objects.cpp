/*
 * Turns a window's output number into a function number, then looks up that function's result
 * variable for the window, and in GetWindowOutputObject its place too. A negative function ends
 * the call early, leaving out untouched.
 */
#include "desktop/window_output_objects.h"

#include "desktop/result_variable_filing.h"
#include "lang/result_variables.h"
#include "store/window_outputs.h"

namespace korvel {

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
