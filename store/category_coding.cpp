#include "store/category_coding.h"

#include <new>
#include <vector>

#include "foundation/error_state.h"
#include "numeric/text_kernels.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/index_selections.h"
#include "store/text_sorting.h"
#include "store/text_vector_matching.h"

namespace korvel {

namespace {

bool IsEmptyOrMissing(std::span<const uint8_t> item) {
  return item.empty() || item[0] == kMissingTextByte;
}

}  // namespace

bool CategoryCoding(const TextVector& vector, int32_t* categoryCount, BlockId* codes,
                    TextVector* labels) {
  OwnedBlock numbers;
  OwnedBlock firsts;
  int32_t groups = 0;
  if (!NumberDistinctTextVectorItems(vector, numbers.out(), firsts.out(), &groups)) return false;
  try {
    // The first item of each group that is a category, sorted by the groups' texts; the
    // groups are in order of first appearance, so ties keep that order.
    std::vector<int32_t> sorted;
    std::vector<int32_t> rankOfGroup(static_cast<size_t>(groups), -1);
    {
      LockedTextVector text(vector, LockedBlock::Access::Read, LockedTextVector::Check::Full);
      LockedBlock first(firsts.id(), LockedBlock::Access::Read);
      if (!text.ok() || !first.ok()) return false;
      const std::span<const int32_t> firstItem = ElementsOf<const int32_t>(first.bytes());
      if (firstItem.size() < rankOfGroup.size()) return RefuseBadArgument();
      for (size_t g = 0; g < rankOfGroup.size(); ++g) {
        if (!IsEmptyOrMissing(text.Item(firstItem[g]))) sorted.push_back(firstItem[g]);
      }
      if (!SortTextIndices(text, sorted)) return false;
    }
    // Each category's rank, through the group of its first item.
    {
      LockedBlock number(numbers.id(), LockedBlock::Access::Read);
      if (!number.ok()) return false;
      const std::span<const int32_t> groupOf = ElementsOf<const int32_t>(number.bytes());
      for (size_t rank = 0; rank < sorted.size(); ++rank) {
        rankOfGroup[static_cast<size_t>(groupOf[static_cast<size_t>(sorted[rank])])] =
            static_cast<int32_t>(rank);
      }
    }
    {
      LockedBlock number(numbers.id(), LockedBlock::Access::Write);
      if (!number.ok()) return false;
      for (int32_t& code : ElementsOf<int32_t>(number.bytes()).first(
               static_cast<size_t>(vector.count))) {
        code = rankOfGroup[static_cast<size_t>(code)];
      }
    }
    const auto k = static_cast<int32_t>(sorted.size());
    OwnedBlock chosen;
    if (!NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(sorted.data()),
                                     sorted.size() * sizeof(int32_t)),
                           static_cast<int32_t>(sorted.size() * sizeof(int32_t)),
                           chosen.out()) ||
        !SelectTextVectorItems(vector, chosen.id(), k, labels)) {
      return false;
    }
    *categoryCount = k;
    *codes = numbers.Release();
    return true;
  } catch (const std::bad_alloc&) {
    PostError(kOutOfMemory);
    return false;
  }
}

}  // namespace korvel
