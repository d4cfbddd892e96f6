// A datafile's block map: the input is opened as the document's datafile, then merged into
// the opened store and into a new one.
//
// A refused file has posted its error and left nothing half open. An opened one takes the
// block ids its regions name, no more, pages in every block from inside the file, the block
// bytes count every block's once, and validation finds no damage but the regions the open
// dropped. A merge adds every block of the file above the merge base, or, refused, adds
// nothing and gives back what it took.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/file_system.h"
#include "foundation/handles.h"
#include "foundation/scratch_file.h"
#include "store/block_content.h"
#include "store/block_maps.h"
#include "store/block_store.h"
#include "store/block_validation.h"
#include "store/damage_flags.h"
#include "testing/datafile_documents.h"
#include "testing/fuzz_support.h"

namespace korvel {
namespace {

// Every block of the store, by id: its bytes, or nothing for an id that holds no block.
std::vector<std::vector<uint8_t>> BlocksFrom(BlockId first, BlockId end) {
  std::vector<std::vector<uint8_t>> blocks;
  for (BlockId id = first; id < end; ++id) {
    std::vector<uint8_t> bytes;
    if (!CheckBlockId(id)) {
      ClearError();
      blocks.push_back({});
      continue;
    }
    bytes.resize(static_cast<size_t>(BlockSize(id)));
    Promise(ReadBlockBytes(bytes, id, 0, BlockSize(id)), "every block of the map reads whole");
    bytes.push_back(1);  // tells an empty block from no block
    blocks.push_back(std::move(bytes));
  }
  return blocks;
}

// The block bytes are 4 and every block's.
void CheckMeasure() {
  int64_t total = 4;
  for (const std::vector<uint8_t>& block : BlocksFrom(0, BlockIdCapacity())) {
    if (!block.empty()) total += static_cast<int64_t>(block.size()) - 1;
  }
  int64_t blockBytes = 0;
  int64_t estimate = 0;
  MeasureBlockSpace(&blockBytes, &estimate);
  Promise(blockBytes == total, "the block bytes are 4 and every block's");
}

void ValidateAndExpect(bool damaged, const char* what) {
  ClearDamageFlags();
  CheckBlockTableSizes();
  CheckBlockStore();
  Promise(GetDamageFlags().damaged == damaged && !GetDamageFlags().notRepaired, what);
}

void CloseStore() {
  ReleaseBlockStore();
  ClearBlockStoreFileFlag();
}

// Merges the file into the store as it stands; answers whether it did.
bool CheckMerge(FileHandle file) {
  const BlockTable before = GetBlockStoreState();
  const int32_t handles = LiveMemHandleCount();
  SetBlockMergeBase();
  const BlockId base = BlockIdCapacity();
  if (!MergeDatafileBlocks(file)) {
    Promise(ErrorPending(), "a refused merge posts its error");
    ClearError();
    Promise(BlockIdCapacity() == before.capacity &&
                GetBlockStoreState().committedBytes == before.committedBytes &&
                GetBlockStoreState().scratchBlockCount == before.scratchBlockCount &&
                LiveMemHandleCount() == handles,
            "a refused merge adds nothing and gives back what it took");
    return false;
  }
  Promise(!ErrorPending(), "a merge that succeeds posts nothing");
  Promise(BlockIdCapacity() >= base, "a merge only adds ids");
  ValidateAndExpect(false, "a merged store validates without damage");
  CheckMeasure();
  return true;
}

// One past the highest id a region of the opened map names.
int32_t NeededCapacity() {
  const BlockFileMap& map = GetBlockStoreState().mapah[bsdatafmap];
  int32_t needed = 0;
  for (uint32_t word : LongArray(map.fmaprzi)) {
    const auto id = static_cast<int32_t>(word);
    if (id >= 0) needed = std::max(needed, id + 1);
  }
  return needed;
}

void CheckInput(std::span<const uint8_t> input) {
  if (HighestRegionId(input) > kLargestFuzzedRegionId) return;
  FileHandle file = kNoFile;
  Promise(OpenFileForReading(WriteFuzzFile("datafile.kvl", input), &file), "the input file opens");
  CloseStore();
  const int32_t handles = LiveMemHandleCount();

  ClearDamageFlags();
  if (!OpenBlockStore(file)) {
    Promise(ErrorPending(), "a refused datafile posts its error");
    ClearError();
    Promise(LiveMemHandleCount() == handles && BlockIdCapacity() == 0 && !HasDatafile(),
            "a refused datafile leaves nothing half open");
  } else {
    Promise(!ErrorPending(), "an opened datafile posts nothing");
    // A file may name far more ids than its regions use: the table takes only those.
    Promise(BlockIdCapacity() == NeededCapacity(),
            "the capacity is one past the highest id a region names");
    const bool dropped = GetDamageFlags().damaged;
    CheckMeasure();
    const std::vector<std::vector<uint8_t>> opened = BlocksFrom(0, BlockIdCapacity());
    ValidateAndExpect(dropped, "an opened datafile validates without damage but what it dropped");
    const BlockId base = BlockIdCapacity();
    if (CheckMerge(file) && !dropped) {
      // The same map merged: the same blocks above the base.
      const std::vector<std::vector<uint8_t>> merged = BlocksFrom(base, base + base);
      Promise(merged == opened, "a merge reads the blocks that an open reads");
    }
  }
  CloseStore();

  Promise(NewEmptyBlockStore(), "a new document's block store can be made");
  BlockId made = kNoBlock;
  Promise(NewBlockFromBytes(std::vector<uint8_t>{1, 2, 3}, 3, &made), "a block can be made");
  CheckMerge(file);
  Promise(BlocksFrom(made, made + 1)[0] == std::vector<uint8_t>{1, 2, 3, 1},
          "a merge leaves the blocks below the base as they were");
  CloseStore();
  CloseFileHandle(file);
  Promise(NewEmptyBlockStore(), "a new document's block store can be made");
}

}  // namespace
}  // namespace korvel

KORVEL_FUZZ_TARGET(Blocks, nullptr, 0)
