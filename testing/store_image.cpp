/*
 * Copies the store's tables, list heads and block contents into plain vectors, so that two states
 * can be compared with ==. HeldPartOf then strips what a reopened file need not share with the
 * image taken before the save.
 */
#include "testing/store_image.h"

#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_space.h"
#include "store/link_table.h"
#include "store/name_table.h"
#include "store/property_table.h"

namespace korvel {

StoreImageForTest ImageOfStoreForTest() {
  StoreImageForTest image;
  image.cells = RecordBytesForTest(CellRecords());
  image.entries = RecordBytesForTest(PropertyEntryRecords());
  image.links = RecordBytesForTest(LinkRecords());
  image.names = RecordBytesForTest(NameRecords());
  image.nameCharacters =
      std::vector<uint8_t>(MemHandleBytes(GetNameTableState().poolCharacters).begin(),
                           MemHandleBytes(GetNameTableState().poolCharacters).end());
  image.nameEnds = RecordBytesForTest(NamePoolEnds());
  // The order is fixed: HeldPartOf clears entries 6 and 7 by index.
  image.heads = {GetCellSpaceState().cellCount,     GetCellSpaceState().freeHead,
                 GetPropertyTableState().allocprop,   GetPropertyTableState().freeHead,
                 GetDependencyLinkState().table.count, GetDependencyLinkState().table.freeHead,
                 BlockIdCapacity(),                   GetBlockStoreState().freeHead,
                 GetNameTableState().count,           GetNameTableState().freeHead};
  // Walks free ids too and adds an empty entry for them, so that an entry's index is its block id.
  for (BlockId id = 0; id < BlockIdCapacity(); ++id) {
    std::vector<uint8_t> bytes;
    if (HoldsBlock(id)) {
      bytes.resize(static_cast<size_t>(BlockSize(id)));
      ReadBlockBytes(bytes, id, 0, static_cast<int32_t>(bytes.size()));
    }
    image.blocks.push_back(bytes);
  }
  return image;
}

// Works on its own copy. Only empty entries at the end are dropped: with a capacity of 5 and
// blocks 0 and 2 in use, three entries remain, and the gap at 1 keeps block 2 at its index.
StoreImageForTest HeldPartOf(StoreImageForTest image) {
  image.heads[6] = 0;  // the block-id capacity
  image.heads[7] = 0;  // the first free block id
  while (!image.blocks.empty() && image.blocks.back().empty()) image.blocks.pop_back();
  return image;
}

}  // namespace korvel
