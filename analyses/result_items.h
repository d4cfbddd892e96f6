#pragma once
// The results a result window publishes by function, per analysis subkind.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

// The result item of the window's analysis that answers the function, -2 when the function
// is no result of it. FIXME: each analysis subkind brings its own map with it; until then no
// function is a result of any analysis.
int32_t FunctionToResultItem(CellId object, int32_t function);
// The function of an output item, -1 for none.
int32_t ResultItemToFunction(CellId object, int32_t item);

}  // namespace korvel
