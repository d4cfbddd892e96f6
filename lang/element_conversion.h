#pragma once
// Typed-vector elements converted between the nine element types, and the checked view of
// a typed vector that every value operation reads vectors through.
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

namespace korvel {

// count elements of the source type into the destination; false (posting 712) for an
// element type outside the nine or spans that do not hold count elements.
bool ConvertElements(int32_t count, std::span<uint8_t> destination,
                     std::span<const uint8_t> source, ElementType destinationType,
                     ElementType sourceType);
// A new typed vector of the vector's count and the new type, filled by ConvertElements; the
// old type must be the vector's own. The new cell is released on failure.
bool ConvertTypedVector(CellId vector, ElementType newType, ElementType oldType, CellId* out);

// A typed vector's words as stored; the element type may be one outside the nine.
struct TypedVectorView {
  int32_t type = 0;
  BlockId block = kNoBlock;
  int32_t count = 0;
  ElementType elementType() const { return static_cast<ElementType>(type); }
};
// False, posting nothing, for a cell that is not a live typed vector.
bool ViewTypedVector(CellId vector, TypedVectorView* out);
// Whether a view of a known element type has a count of at least 0 and a block holding
// count elements; a vector from a damaged file fails with 712.
bool CheckTypedVectorView(const TypedVectorView& view);

}  // namespace korvel
