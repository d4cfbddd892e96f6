#pragma once
// An object made under a default name: the item of string list 4 ("Unnamed", "Rotate",
// "Table" ...), made unique among the objects' names with a number.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/cell_space.h"

namespace korvel {

// A new object (kind 49) for the caller to make and name, filed in the container unless it
// is -1, and its default name: the item of string list 4, made unique with a number when
// another object has it.
bool NewObjectWithDefaultName(int32_t container, int16_t item, int32_t* out,
                              CountedString* name);

// The counter raised by one, then again while the base followed by its digits (the base
// alone for a counter <= 0) is the name of a content of the container, names compared
// upper-cased; raised once only when no document is open. Start the counter at -1 to try
// the base itself first.
void MakeUniqueDefaultName(CellId container, const CountedString& base, int32_t* counter,
                           CountedString* out);

}  // namespace korvel
