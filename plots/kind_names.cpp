/*
 * Empties the caller's string whatever the object, leaving no earlier text.
 */
#include "plots/kind_names.h"

namespace korvel {

void DefaultKindName(CellId, CountedString* out) { ClearCountedString(out); }

}  // namespace korvel
