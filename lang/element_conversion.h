#pragma once
// Typed-vector elements converted between the nine element types. Every value operation
// reads vectors through the checked view of store/typed_vector_views.h.
//
// One rule covers all 81 pairs, each element converted by itself. The source is read as a
// value: a boolean byte counts 1 when it is non-zero, an integer its signed or unsigned
// value, a double itself. A double destination takes the value; a boolean one 1 for a
// non-zero or non-finite value, else 0; any other destination the low bits of the integer
// value, where a double is first truncated toward zero (saturating at the 64-bit range) and a
// non-finite double gives all bits set. So doubles {missing, 0, 5} become booleans {1, 0, 1},
// unsigned bytes {255, 0, 5} and longs {-1, 0, 5}.

#include <cstdint>
#include <span>

#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/typed_vector_views.h"

namespace korvel {

// count elements of the source type into the destination; false (posting 712) for an
// element type outside the nine or spans that do not hold count elements.
bool ConvertElements(int32_t count, std::span<uint8_t> destination,
                     std::span<const uint8_t> source, ElementType destinationType,
                     ElementType sourceType);
// A new typed vector of the vector's count and the new type, filled by ConvertElements; the
// old type must be the vector's own. The new cell is released on failure.
bool ConvertTypedVector(CellId vector, ElementType newType, ElementType oldType, CellId* out);

}  // namespace korvel
