/*
 * Finds equal text items by hashing, either between a vector and a reference or within one vector,
 * and returns the answers as blocks of 32-bit values. Each function locks its input, makes its
 * result and work blocks, then sorts the items into a power-of-two number of buckets and leaves
 * the comparing to the text kernels. Results are handed over only after the last step that can
 * fail.
 */
#include "store/text_vector_matching.h"

#include <bit>
#include <memory>

#include "numeric/integer_kernels.h"
#include "numeric/text_kernels.h"
#include "store/block_content.h"
#include "store/block_views.h"

namespace korvel {

namespace {

// The smallest power of two not below the count (0 for none).
int32_t BucketCount(int32_t count) {
  // Three items get four buckets and five get eight. A power of two lets a hash be reduced by a
  // mask instead of a division.
  return count <= 0 ? 0 : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(count)));
}

// Working arrays of 32-bit values, freed on every path.
class WorkLongs {
 public:
  // Has to succeed before data() is called, which reads through the lock made here.
  bool Make(int32_t count) {
    if (!NewBlockOfLongs(count, block_.out())) return false;
    locked_ = std::make_unique<LockedBlock>(block_.id(), LockedBlock::Access::Write);
    return locked_->ok();
  }
  int32_t* data() const { return ElementsOf<int32_t>(locked_->bytes()).data(); }

 private:
  // Declared before locked_ and so destroyed after it: the lock ends before the block is freed.
  OwnedBlock block_;
  std::unique_ptr<LockedBlock> locked_;
};

// Each item's bucket: its hash masked to the bucket count.
void HashIntoBuckets(const LockedTextVector& text, int32_t buckets, int32_t* out) {
  HashTextItems(text.characters().data(), text.ends().data(), text.count(), out);
  // Eight buckets give the mask 7. With none the mask would be -1, which keeps every bit, so the
  // step is left out.
  if (buckets > 0) AndLongsWithMask(buckets - 1, out, text.count());
}

}  // namespace

bool MatchTextVectors(const TextVector& reference, const TextVector& vector, BlockId* out) {
  LockedTextVector ref(reference, LockedBlock::Access::Read, LockedTextVector::Check::Full);
  LockedTextVector query(vector, LockedBlock::Access::Read, LockedTextVector::Check::Full);
  if (!ref.ok() || !query.ok()) return false;
  // Sized by the reference alone, because only its items are chained; the query items just look up
  // a bucket.
  const int32_t buckets = BucketCount(ref.count());
  OwnedBlock result;
  WorkLongs heads;
  WorkLongs next;
  WorkLongs refBuckets;
  WorkLongs queryBuckets;
  if (!NewBlockOfLongs(query.count(), result.out()) || !heads.Make(buckets) ||
      !next.Make(ref.count()) || !refBuckets.Make(ref.count()) ||
      !queryBuckets.Make(query.count())) {
    return false;
  }
  LockedBlock written(result.id(), LockedBlock::Access::Write);
  if (!written.ok()) return false;
  int32_t* matches = ElementsOf<int32_t>(written.bytes()).data();
  // An empty reference has no buckets to search, so each query item gets -1, no match.
  if (buckets == 0) {
    FillLongs(-1, matches, query.count());
  } else {
    // -1 marks a bucket as empty, so the heads must be filled before items are chained onto them.
    FillLongs(-1, heads.data(), buckets);
    HashIntoBuckets(ref, buckets, refBuckets.data());
    HashIntoBuckets(query, buckets, queryBuckets.data());
    ChainByBucket(heads.data(), next.data(), refBuckets.data(), ref.count());
    MatchTextItemsToDistinct(heads.data(), next.data(), queryBuckets.data(),
                             ref.characters().data(), ref.ends().data(), ref.count(),
                             query.characters().data(), query.ends().data(), query.count(),
                             matches);
  }
  *out = result.Release();
  return true;
}

bool NumberDistinctTextVectorItems(const TextVector& vector, BlockId* numbers, BlockId* firsts,
                                   int32_t* count) {
  LockedTextVector text(vector, LockedBlock::Access::Read, LockedTextVector::Check::Full);
  if (!text.ok()) return false;
  const int32_t buckets = BucketCount(text.count());
  OwnedBlock numbered;
  OwnedBlock firstItems;
  WorkLongs heads;
  WorkLongs uniqueNext;
  WorkLongs itemBuckets;
  if (!NewBlockOfLongs(text.count(), numbered.out()) ||
      !NewBlockOfLongs(text.count(), firstItems.out()) || !heads.Make(buckets) ||
      !uniqueNext.Make(text.count()) || !itemBuckets.Make(text.count())) {
    return false;
  }
  // Stays 0 for a vector without items, where the numbering is skipped.
  int32_t distinct = 0;
  {
    LockedBlock numberData(numbered.id(), LockedBlock::Access::Write);
    LockedBlock firstData(firstItems.id(), LockedBlock::Access::Write);
    if (!numberData.ok() || !firstData.ok()) return false;
    if (buckets > 0) {
      FillLongs(-1, heads.data(), buckets);
      HashIntoBuckets(text, buckets, itemBuckets.data());
      NumberDistinctTextItems(heads.data(), uniqueNext.data(), itemBuckets.data(),
                              text.characters().data(), text.ends().data(), text.count(),
                              ElementsOf<int32_t>(numberData.bytes()).data(),
                              ElementsOf<int32_t>(firstData.bytes()).data(), &distinct);
    }
  }
  // The block was made for the case that all items differ, and is now cut to the entries in use:
  // five items with two distinct ones go from 20 bytes to 8. The scope above has already ended its
  // lock.
  if (!ResizeBlock(firstItems.id(), distinct * static_cast<int32_t>(sizeof(int32_t)))) {
    return false;
  }
  *numbers = numbered.Release();
  *firsts = firstItems.Release();
  *count = distinct;
  return true;
}

}  // namespace korvel
