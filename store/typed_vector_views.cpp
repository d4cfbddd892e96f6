/*
 * Reads a typed vector cell's words into a view without judging them, and separately checks a
 * view's element type and count against the size of its block.
 */
#include "store/typed_vector_views.h"

#include "store/block_views.h"

namespace korvel {

bool ViewTypedVector(CellId vector, TypedVectorView* out) {
  const Cell* cell = FindLiveCell(vector);
  if (cell == nullptr || static_cast<CellKind>(cell->kind) != CellKind::KindTypedVector) {
    return false;
  }
  *out = TypedVectorView{static_cast<uint16_t>(cell->third), cell->fcdr, cell->fcar};
  return true;
}

bool CheckTypedVectorView(const TypedVectorView& view) {
  const int32_t size = ElementTypeSize(view.elementType());
  if (size < 0 || view.count < 0) return RefuseBadArgument();
  if (view.count == 0) return true;
  if (!CheckBlockId(view.block)) return false;
  // The product is taken in 64 bits, so a large stored count cannot wrap to a small one and pass.
  if (static_cast<int64_t>(view.count) * size > BlockSize(view.block)) return RefuseBadArgument();
  return true;
}

}  // namespace korvel
