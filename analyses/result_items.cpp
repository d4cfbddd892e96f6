#include "analyses/result_items.h"

#include "analyses/analysis_windows.h"
#include "lang/crossed_variables.h"

namespace korvel {

namespace {

constexpr int32_t kNotAResult = -2;

}  // namespace

int32_t FunctionToResultItem(CellId object, int32_t function) {
  if (GetAnalysisSubkind(object) != kCrossedVariableSubkind) return kNotAResult;
  // The crossed variable's other functions are computed from its value.
  const int32_t item = CrossResultCodeToItem(function);
  return item >= 0 ? item : kNotAResult;
}

int32_t ResultItemToFunction(CellId object, int32_t item) {
  if (GetAnalysisSubkind(object) != kCrossedVariableSubkind) return -1;
  return CrossResultItemToCode(item);
}

}  // namespace korvel
