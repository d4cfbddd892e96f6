/*
 * Every lookup answers "none" with a constant, whatever object is passed.
 */
#include "analyses/result_items.h"

namespace korvel {

int32_t FunctionToResultItem(CellId, int32_t) { return -2; }

int32_t ResultItemToFunction(CellId, int32_t) { return -1; }

}  // namespace korvel
