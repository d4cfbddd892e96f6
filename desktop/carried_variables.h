#pragma once
// Copying a variable's cases, picked by a block of case indices, into another relation: what
// sorting, splitting and sampling make their new variables with.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

// A new variable of the relation object, named and filed, whose m cases are the variable's
// cases at the m 0-based indices (into n cases), in index order. Text is carried as text; a
// text variable whose item count is not n beeps and makes nothing. False on failure.
bool CarryVariableThroughIndex(CellId variable, CellId relationObject, const CountedString& name,
                               BlockId indices, int32_t m, int32_t n);
// Whether CarryVariableThroughIndex copies the variable as text.
bool VariableCarriesText(CellId variable);

}  // namespace korvel
