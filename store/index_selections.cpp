/*
 * Gathers text items chosen by an index list into a new text vector, and writes one number over
 * the flagged cases of a numeric block. Both functions first refuse a negative count, then lock
 * their blocks and compare the sizes with the count before touching an element. The gather fills
 * the end offsets first, because their last running total is the size of the character block it
 * allocates next.
 */
#include "store/index_selections.h"

#include <limits>

#include "foundation/error_state.h"
#include "numeric/text_kernels.h"
#include "store/block_content.h"
#include "store/block_views.h"

namespace korvel {

bool SelectTextVectorItems(const TextVector& vector, BlockId indices, int32_t count,
                           TextVector* out) {
  if (count < 0) return RefuseBadArgument();
  LockedTextVector source(vector, LockedBlock::Access::Read, LockedTextVector::Check::Full);
  LockedBlock index(indices, LockedBlock::Access::Read);
  if (!source.ok() || !index.ok()) return false;
  const std::span<const int32_t> chosen = ElementsOf<const int32_t>(index.bytes());
  if (chosen.size() < static_cast<size_t>(count)) return RefuseBadArgument();
  // The new blocks reach *out only at the end, once both are filled, so a failure on the way
  // leaves the caller's vector as it was.
  OwnedBlock offsets;
  if (!NewBlockOfLongs(count, offsets.out())) return false;
  int64_t total = 0;
  {
    LockedBlock ends(offsets.id(), LockedBlock::Access::Write);
    if (!ends.ok()) return false;
    const std::span<int32_t> lengths = ElementsOf<int32_t>(ends.bytes());
    TextItemLengthsByIndex(0, source.count(), lengths.data(), chosen.data(),
                           source.ends().data(), count);
    // Lengths become ends in place: items of 3, 0 and 2 bytes give 3, 3, 5. The sum is kept in 64
    // bits so that passing the 32-bit limit is noticed before the narrowing.
    for (int32_t& end : lengths.first(static_cast<size_t>(count))) {
      total += end;
      if (total > std::numeric_limits<int32_t>::max()) {
        PostError(kOutOfMemory);
        return false;
      }
      end = static_cast<int32_t>(total);
    }
  }
  OwnedBlock characters;
  if (!NewBlockOfBytes(static_cast<int32_t>(total), characters.out())) return false;
  {
    LockedBlock chars(characters.id(), LockedBlock::Access::Write);
    if (!chars.ok()) return false;
    GatherTextItemsByIndex(0, nullptr, source.count(), source.characters().data(),
                           chars.bytes().data(), chosen.data(), source.ends().data(), count);
  }
  *out = TextVector{characters.Release(), offsets.Release(), count};
  return true;
}

bool SetNumberAtExcludedCases(BlockId values, BlockId mask, int32_t n, const double* value) {
  if (n < 0) return RefuseBadArgument();
  LockedBlock numbers(values, LockedBlock::Access::Write);
  LockedBlock flags(mask, LockedBlock::Access::Read);
  if (!numbers.ok() || !flags.ok()) return false;
  const std::span<double> x = ElementsOf<double>(numbers.bytes());
  const std::span<const uint8_t> excluded = flags.bytes();
  // Longer blocks are accepted; cases from n on keep their values.
  if (x.size() < static_cast<size_t>(n) || excluded.size() < static_cast<size_t>(n)) {
    return RefuseBadArgument();
  }
  const double v = *value;
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
    if (excluded[i] != 0) x[i] = v;
  }
  return true;
}

}  // namespace korvel
