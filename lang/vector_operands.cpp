/*
 * Binds each operand class to the coercion that feeds it, and builds small results. The
 * constructors return nothing, so a failed coercion or lock shows up only as ok() being false, and
 * callers test that before reading elements. The remaining functions report failure by returning
 * false.
 */
#include "lang/vector_operands.h"

#include <exception>

#include "lang/value_coercions.h"
#include "store/block_content.h"

namespace korvel {

NumberOperand::NumberOperand(CellId value) { Take(value, NumberVectorParts); }

TruthOperand::TruthOperand(CellId value) { Take(value, BooleanVectorParts); }

IndexOperand::IndexOperand(CellId value) { Take(value, IndexVectorParts); }

ByteOperand::ByteOperand(CellId value) { Take(value, ToByteVectorParts); }

TextOperand::TextOperand(CellId value) {
  // An early return leaves locked_ empty and ok_ false. count() then answers 0, but Item()
  // dereferences locked_, so it needs ok() first.
  if (!TextVectorOfValue(value, cell_.out(), &vector_)) return;
  locked_.emplace(vector_, LockedBlock::Access::Read, LockedTextVector::Check::Full);
  ok_ = locked_->ok();
}

bool ReserveIds(std::vector<CellId>* ids, size_t count) {
  try {
    ids->reserve(count);
    return true;
  } catch (const std::exception&) {
    PostError(kOutOfMemory);
    return false;
  }
}

bool ReadListElements(CellId list, std::vector<CellId>* elements) {
  const Cell* cell = FindLiveCell(list);
  if (cell == nullptr) return false;
  const auto kind = static_cast<CellKind>(cell->kind);
  if (kind != CellKind::KindCellList && kind != CellKind::KindRefValList &&
      kind != CellKind::KindRefObjList) {
    return false;
  }
  const int32_t count = cell->fcar;
  const BlockId block = cell->fcdr;
  // The stored count is checked against the block before it sizes anything, so a bad count cannot
  // cause a huge reservation.
  if (count < 0 || BlockLongCount(block) < count) return RefuseBadArgument();
  if (!ReserveIds(elements, static_cast<size_t>(count))) return false;
  // Stays within the capacity just reserved, so no allocation can throw here, outside the try
  // block.
  elements->resize(static_cast<size_t>(count));
  const auto bytes = static_cast<int32_t>(elements->size() * sizeof(CellId));
  return bytes == 0 ||
         ReadBlockBytes(std::span(reinterpret_cast<uint8_t*>(elements->data()),
                                  static_cast<size_t>(bytes)),
                        block, 0, bytes);
}

bool TextVectorResult(const TextVector& vector, CellId* out) {
  if (NewTextVectorCell(vector, out)) return true;
  FreeTextVector(vector);
  return false;
}

bool FilledBooleans(bool single, int32_t count, bool truth, CellId* out) {
  const uint8_t byte = truth ? 1 : 0;
  if (single) return NewBooleanCell(byte, out);
  ResultVector<uint8_t> result(ElementType::Boolean, count);
  if (!result.ok()) return false;
  // Filling must come before Release(), which drops the lock and empties the span.
  std::ranges::fill(result.elements(), byte);
  *out = result.Release();
  return true;
}

bool NumberResult(double x, CellId* out) { return NewNumberCell(&x, out); }

}  // namespace korvel
