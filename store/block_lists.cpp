/*
 * Walks a block of block ids and hands each element to a routine. Edits, visits, deep copies,
 * frees and whole-store passes share one walk, which keeps no lock while the routine runs.
 */
#include "store/block_lists.h"

#include "store/block_compaction.h"
#include "store/block_content.h"
#include "store/block_maps.h"
#include "store/block_validation.h"

namespace korvel {

namespace {

// Each element read afresh, as the routine may have changed the list.
template <typename Routine>
bool WalkBlockList(BlockId list, Routine routine) {
  if (!CheckBlockId(list)) return false;
  // Taken once: elements the routine appends are not visited, and those it cuts off fail to read
  // and are skipped.
  const int32_t count = BlockLongCount(list);
  for (int32_t i = 0; i < count; ++i) {
    BlockId element = kNoBlock;
    if (ReadBlockLong(list, i, &element)) routine(i, element);
  }
  return true;
}

}  // namespace

bool MapBlockList(BlockId list, BlockIdEdit routine) {
  return WalkBlockList(list, [list, routine](int32_t i, BlockId element) {
    BlockId copy = element;
    routine(&copy);
    // Skipping unchanged elements spares the list a write lock, which would drop its disk copy.
    if (copy != element) WriteBlockLong(list, i, copy);
  });
}

bool ForEachBlockInList(BlockId list, BlockIdVisit routine) {
  return WalkBlockList(list, [routine](int32_t, BlockId element) { routine(element); });
}

bool DuplicateBlockListDeep(BlockId list, BlockId* outList) {
  *outList = kNoBlock;
  BlockId copy = kNoBlock;
  if (!DuplicateBlock(list, &copy)) return false;
  // Edits the copy, so the original list keeps its own ids.
  MapBlockList(copy, [](BlockId* id) { DuplicateBlockInPlace(id); });
  *outList = copy;
  return true;
}

bool FreeBlockList(BlockId list) {
  // The listed blocks go first, as their ids are read from the list.
  if (!ForEachBlockInList(list, [](BlockId id) {
        if (id != kNoBlock) FreeBlock(id);
      })) {
    return false;
  }
  return FreeBlock(list);
}

bool ShiftMergedBlockList(BlockId list) { return MapBlockList(list, ShiftMergedBlockId); }
bool MarkBlockList(BlockId list) { return MapBlockList(list, MarkBlockReference); }
bool RenumberBlockList(BlockId list) { return MapBlockList(list, RenumberBlockId); }
bool CheckBlockList(BlockId list) { return MapBlockList(list, CheckBlockIdField); }

}  // namespace korvel
