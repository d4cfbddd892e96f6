#pragma once
// The operands and results of the value operations over locked blocks: a value coerced into
// numbers, truth bytes, indices or texts and locked for reading for the life of a scope, and
// a new typed vector or text vector locked for writing until it is handed out. Each operand
// coerces as the "Parts" coercions of value_coercions.h do, posting what they post.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "foundation/counted_strings.h"
#include "store/block_store.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/cell_space.h"
#include "store/owned_value.h"
#include "store/text_vectors.h"

namespace korvel {

// The elements of a coerced typed vector.
template <typename Element>
class VectorOperand {
 public:
  bool ok() const { return ok_; }
  int32_t count() const { return count_; }
  std::span<const Element> elements() const { return elements_; }
  Element operator[](size_t i) const { return elements_[i]; }
  BlockId block() const { return block_; }

 protected:
  using Coercion = bool (*)(CellId value, CellId* out, BlockId* block, int32_t* count);
  // Coerces the value and takes the coerced vector's reference; locks its block and checks
  // its count.
  bool Take(CellId value, Coercion coerce);

 private:
  OwnedValue cell_;
  std::optional<LockedBlock> lock_;
  std::span<const Element> elements_;
  BlockId block_ = kNoBlock;
  int32_t count_ = 0;
  bool ok_ = false;
};

// NumberVectorParts.
class NumberOperand : public VectorOperand<double> {
 public:
  explicit NumberOperand(CellId value);
};
// BooleanVectorParts.
class TruthOperand : public VectorOperand<uint8_t> {
 public:
  explicit TruthOperand(CellId value);
};
// IndexVectorParts.
class IndexOperand : public VectorOperand<int32_t> {
 public:
  explicit IndexOperand(CellId value);
};

// ToByteVectorParts: typed vectors only, any other value failing silently.
class ByteOperand : public VectorOperand<uint8_t> {
 public:
  explicit ByteOperand(CellId value);
};

// TextVectorOfValue, fully checked.
class TextOperand {
 public:
  explicit TextOperand(CellId value);
  bool ok() const { return ok_; }
  int32_t count() const { return ok_ ? locked_->count() : 0; }
  std::span<const uint8_t> Item(int32_t i) const { return locked_->Item(i); }
  const TextVector& vector() const { return vector_; }

 private:
  OwnedValue cell_;
  TextVector vector_;
  std::optional<LockedTextVector> locked_;
  bool ok_ = false;
};

// The text as a counted string would hold it: at most its first 255 bytes.
inline std::span<const uint8_t> CountedPart(std::span<const uint8_t> text) {
  return text.first(std::min<size_t>(text.size(), kCountedStringMaxLength));
}

// A new typed vector of count elements of the type, locked for writing until handed out.
template <typename Element>
class ResultVector {
 public:
  ResultVector(ElementType type, int32_t count);
  bool ok() const { return ok_; }
  std::span<Element> elements() const { return elements_; }
  Element& operator[](size_t i) const { return elements_[i]; }
  // Unlocks the block and hands the cell out.
  CellId Release();

 private:
  OwnedValue cell_;
  std::optional<LockedBlock> lock_;
  std::span<Element> elements_;
  bool ok_ = false;
};

// Room for count ids in the vector, so that later growth within it cannot fail; false,
// posting 710, when there is none.
bool ReserveIds(std::vector<CellId>* ids, size_t count);
// The element ids of a list of any kind (19, 29 or 34); false silently for another kind, and
// 712 for a count its block does not hold.
bool ReadListElements(CellId list, std::vector<CellId>* elements);

// A new cell of a text vector that the cell takes; the vector's blocks are freed when the cell
// cannot be made.
bool TextVectorResult(const TextVector& vector, CellId* out);
// A new boolean cell, or a new boolean vector of count bytes, all set to the truth.
bool FilledBooleans(bool single, int32_t count, bool truth, CellId* out);
// New number and integer scalars.
bool NumberResult(double x, CellId* out);

template <typename Element>
bool VectorOperand<Element>::Take(CellId value, Coercion coerce) {
  BlockId block = kNoBlock;
  int32_t count = 0;
  if (!coerce(value, cell_.out(), &block, &count)) return false;
  lock_.emplace(block, LockedBlock::Access::Read);
  if (!lock_->ok()) return false;
  const std::span<const Element> all = ElementsOf<const Element>(lock_->bytes());
  if (count < 0 || static_cast<size_t>(count) > all.size()) return RefuseBadArgument();
  elements_ = all.first(static_cast<size_t>(count));
  block_ = block;
  count_ = count;
  ok_ = true;
  return true;
}

template <typename Element>
ResultVector<Element>::ResultVector(ElementType type, int32_t count) {
  BlockId block = kNoBlock;
  if (count < 0 || !NewTypedVector(type, count, &block, cell_.out())) return;
  lock_.emplace(block, LockedBlock::Access::Write);
  if (!lock_->ok()) return;
  elements_ = ElementsOf<Element>(lock_->bytes()).first(static_cast<size_t>(count));
  ok_ = true;
}

template <typename Element>
CellId ResultVector<Element>::Release() {
  lock_.reset();
  elements_ = {};
  ok_ = false;
  return cell_.Release();
}

}  // namespace korvel
