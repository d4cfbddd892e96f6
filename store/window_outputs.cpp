#include "store/window_outputs.h"

#include "store/object_kinds.h"

namespace korvel {

int32_t WindowItemOfFunction(CellId window, int16_t function) {
  return ResultItemOfFunctionByKind().Lookup(WindowKindOfObject(window))(window, function);
}

int32_t WindowFunctionOfItem(CellId window, int32_t item) {
  return FunctionOfResultItemByKind().Lookup(WindowKindOfObject(window))(window, item);
}

}  // namespace korvel
