#pragma once
// The checked view of a typed vector cell (kind 63) that every reader of its elements goes
// through: its element type, block and count as stored, and whether the block holds them.

#include <cstdint>

#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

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
