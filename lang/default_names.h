#pragma once
// An object made under a default name: the item of string list 4 ("Unnamed", "Rotate",
// "Table" ...), made unique among the objects' names with a number.

#include <cstdint>

#include "foundation/counted_strings.h"

namespace korvel {

// A new object (kind 49) for the caller to make and name, filed in the container unless it
// is -1, and its default name: the item of string list 4, made unique with a number when
// another object has it.
bool NewObjectWithDefaultName(int32_t container, int16_t item, int32_t* out,
                              CountedString* name);

}  // namespace korvel
