/*
 * Turns a text vector into category codes and sorted labels, and adds two small helpers for block
 * strings and polling. The coding first groups equal items, then ranks one representative item of
 * each group by its text, and finally overwrites the group numbers with those ranks, so the block
 * of group numbers becomes the block of codes.
 */
#include "store/category_coding.h"

#include <algorithm>
#include <span>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/number_text.h"
#include "foundation/task_levels.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/id_lists.h"
#include "store/text_sorting.h"
#include "store/text_vector_matching.h"

namespace korvel {

bool CategoryCoding(const TextVector& vector, int32_t* k, BlockId* codes, TextVector* labels) {
  OwnedBlock numbers;
  OwnedBlock firsts;
  int32_t groups = 0;
  if (!NumberDistinctTextVectorItems(vector, numbers.out(), firsts.out(), &groups)) return false;
  const std::vector<int32_t> firstItems = IdsInBlock(firsts.id());
  const std::vector<int32_t> groupOfItem = IdsInBlock(numbers.id());
  // The text stays locked to the end, because the sort and the label copy both read item bytes
  // through it.
  LockedTextVector text(vector, LockedBlock::Access::Read, LockedTextVector::Check::Full);
  if (!text.ok() || static_cast<int32_t>(firstItems.size()) != groups ||
      static_cast<int32_t>(groupOfItem.size()) != text.count()) {
    return false;
  }
  // The groups whose text is a category, as their first items, sorted by their texts.
  std::vector<int32_t> sorted;
  for (int32_t item : firstItems) {
    const std::span<const uint8_t> bytes = text.Item(item);
    if (!bytes.empty() && bytes.front() != kBulletByte) sorted.push_back(item);
  }
  if (!SortTextIndices(text, sorted)) return false;
  // Groups left out of the sort keep -1, which becomes the code of their items.
  std::vector<int32_t> rankOfGroup(static_cast<size_t>(groups), -1);
  std::vector<uint8_t> characters;
  std::vector<int32_t> ends;
  for (size_t rank = 0; rank < sorted.size(); ++rank) {
    // For b, a, b, empty, c the sorted first items are 1, 0, 4, so the groups of a, b and c get
    // ranks 0, 1, 2 and the codes come out as 1, 0, 1, -1, 2.
    rankOfGroup[static_cast<size_t>(groupOfItem[static_cast<size_t>(sorted[rank])])] =
        static_cast<int32_t>(rank);
    const std::span<const uint8_t> bytes = text.Item(sorted[rank]);
    characters.insert(characters.end(), bytes.begin(), bytes.end());
    // End offsets are running totals: labels 7, a2, a10 give 1, 3, 6.
    ends.push_back(static_cast<int32_t>(characters.size()));
  }
  {
    // The inner scope ends the write lock before the block is handed to the caller.
    LockedBlock written(numbers.id(), LockedBlock::Access::Write);
    if (!written.ok()) return false;
    for (int32_t& code : ElementsOf<int32_t>(written.bytes())) {
      code = rankOfGroup[static_cast<size_t>(code)];
    }
  }
  TextVector made;
  // This is the last step that can fail; the out arguments are set only after it, so a failure
  // leaves them untouched.
  if (!NewTextVectorFromParts(characters, ends, &made)) return false;
  *k = static_cast<int32_t>(sorted.size());
  *codes = numbers.Release();
  *labels = made;
  return true;
}

bool ReadWholeBlockPString(BlockId block, CountedString* out) {
  ClearCountedString(out);
  return ReadBlockPString(block, 0, BlockSize(block), out);
}

// A mode other than 1 or 2 polls nothing and answers false.
bool PollByMode(int32_t mode) {
  switch (mode) {
    case 1: return PollErrorPending();
    case 2: return PollTaskPreemption();
    default: return false;
  }
}

}  // namespace korvel
