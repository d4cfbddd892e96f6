/*
 * Tests the marking and compaction of block ids together with the validator of the block table.
 * The fixture gives each test an empty store with clean damage flags; some tests then open a
 * datafile built from a DatafileImage in its place. The compaction tests follow the order the code
 * needs: allocate the map, compact, translate ids, free the map. The validator tests clear the
 * flags after the setup, so that what they read afterwards comes from the checks.
 */
#include "store/block_compaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "store/block_content.h"
#include "store/block_maps.h"
#include "store/block_store.h"
#include "store/block_validation.h"
#include "store/damage_flags.h"
#include "testing/block_store_for_test.h"
#include "testing/datafile_image.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

class BlockCompaction : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(store_.ok());
    // The tests assert on these flags, so nothing raised while the store was built may remain.
    ClearDamageFlags();
  }

  static BlockId Make(const std::string& text) { return BlockOfForTest(text); }
  static std::vector<uint8_t> Bytes(BlockId id) { return BlockBytesForTest(id); }
  // Gives the tests write access to the table, which the damage rows need to spoil single fields.
  static BlockTable& T() { return MutableBlockTable(); }

  // Declared before store_, so the folder is destroyed after the store.
  ScratchFolderForTest folder_;
  EmptyBlockStoreForTest store_;
};

// One block is named twice, one by nobody, and one id is already free. The first reference
// survives, the second and the dangling one become -1, and the orphan is freed.
TEST_F(BlockCompaction, ASecondReferenceIsClearedAndUnmarkedBlocksAreFreed) {
  const BlockId kept = Make("kept");
  const BlockId orphan = Make("orphan");
  const BlockId freed = Make("freed");
  ASSERT_TRUE(FreeBlock(freed));
  ASSERT_TRUE(NewBlockMarks());
  ClearBlockMarks();
  BlockId first = kept;
  BlockId second = kept;
  BlockId dangling = freed;
  BlockId none = kNoBlock;
  MarkBlockReference(&first);
  MarkBlockReference(&second);
  MarkBlockReference(&dangling);
  MarkBlockReference(&none);
  EXPECT_EQ(first, kept);
  EXPECT_EQ(second, kNoBlock);
  EXPECT_EQ(dangling, kNoBlock);  // a free id counts as marked
  EXPECT_EQ(none, kNoBlock);
  // Cutting a reference repairs the store, as freeing an unmarked block does.
  EXPECT_TRUE(GetDamageFlags().damaged);
  // Cleared so that the flag seen below comes from FreeUnmarkedBlocks and not from the references
  // cut above.
  ClearDamageFlags();
  FreeUnmarkedBlocks();
  FreeBlockMarks();
  EXPECT_TRUE(GetDamageFlags().damaged);
  EXPECT_FALSE(GetDamageFlags().notRepaired);
  EXPECT_FALSE(ErrorPending());
  // The check of a freed id is expected to fail, so ErrorPending is asserted before it and the
  // error is cleared after it.
  EXPECT_FALSE(CheckBlockId(orphan));
  ClearError();
  EXPECT_EQ(Bytes(kept), Text("kept"));
}

// Frees ids 1 and 3 of five, so that 0, 2 and 4 must become 0, 1 and 2 and their texts must move
// with them.
TEST_F(BlockCompaction, CompactionNumbersTheUsedIdsDensely) {
  for (const char* text : {"a", "b", "c", "d", "e"}) Make(text);
  ASSERT_TRUE(FreeBlock(1));
  ASSERT_TRUE(FreeBlock(3));
  ASSERT_TRUE(NewBlockCompactionMap());
  CompactBlockIds();
  std::vector<BlockId> renumbered;
  // The ids 20 and 99 were never handed out; whether such an id is on the free list or past the
  // end of the map, the answer is -1.
  for (BlockId id : {0, 1, 2, 3, 4, -1, 20, 99}) {
    RenumberBlockId(&id);
    renumbered.push_back(id);
  }
  FreeBlockCompactionMap();
  EXPECT_EQ(renumbered, (std::vector<BlockId>{0, -1, 1, -1, 2, -1, -1, -1}));
  EXPECT_EQ(BlockIdCapacity(), 3);
  EXPECT_EQ(Bytes(0), Text("a"));
  EXPECT_EQ(Bytes(1), Text("c"));
  EXPECT_EQ(Bytes(2), Text("e"));
  BlockId next = kNoBlock;
  // With no gaps left and an empty free list, a new block has to extend the ids, so it gets 3.
  ASSERT_TRUE(NewBlock(0, &next));
  EXPECT_EQ(next, 3);
  CheckBlockTableSizes();
  CheckBlockStore();
  EXPECT_FALSE(GetDamageFlags().damaged);
}

// The image lists its regions as ids 4 and 1. In ascending order 1 becomes 0 and 4 becomes 1, so
// the map must read {1, 0}: its order stays that of the regions, not that of the ids.
TEST_F(BlockCompaction, CompactionRenumbersTheDatafileMapAndKeepsItsRegions) {
  DatafileImage image;
  image.regions = {{4, Text("four")}, {1, Text("one")}};
  image.capacity = 6;
  DatafileForTest file(folder_.PathOf("map.kvl"), CurrentLayoutBytes(image));
  ASSERT_TRUE(OpenBlockStore(file.file()));
  ASSERT_TRUE(NewBlockCompactionMap());
  CompactBlockIds();
  FreeBlockCompactionMap();
  EXPECT_EQ(BlockIdCapacity(), 2);
  std::span<const uint32_t> ids = LongArray(T().mapah[bsdatafmap].fmaprzi);
  EXPECT_EQ(ids[0], 1u);
  EXPECT_EQ(ids[1], 0u);
  // Reading the texts by their new ids shows that each block still finds its own region after the
  // table entries moved.
  EXPECT_EQ(Bytes(0), Text("one"));
  EXPECT_EQ(Bytes(1), Text("four"));
  CheckBlockTableSizes();
  CheckBlockStore();
  EXPECT_FALSE(GetDamageFlags().damaged);
}

// Runs the helpers on plain handles, outside the block table. The numbers made in the first part
// serve as the map for the other two.
TEST_F(BlockCompaction, TheHelpersNumberAndCompactByTheMap) {
  MemHandle numbers = kNoMemHandle;
  ASSERT_TRUE(AllocLongMemHandle(5, &numbers));
  std::span<uint32_t> values = LongArray(numbers);
  // As a signed value 0xFFFFFFFF is -1, which marks an element to drop; the others count by their
  // sign alone, so 0, 7 and 3 become 0, 1 and 2.
  const std::vector<uint32_t> start = {0, 0xFFFFFFFF, 7, 0xFFFFFFFF, 3};
  std::copy(start.begin(), start.end(), values.begin());
  EXPECT_EQ(NumberNonNegativeLongs(numbers, 5), 3);
  EXPECT_EQ(std::vector<uint32_t>(values.begin(), values.end()),
            (std::vector<uint32_t>{0, 0xFFFFFFFF, 1, 0xFFFFFFFF, 2}));

  MemHandle bytes = kNoMemHandle;
  ASSERT_TRUE(MemHandleFromBytes(std::vector<uint8_t>{10, 11, 12, 13, 14}, &bytes));
  // Positions 1 and 3 have -1 in the map, so 11 and 13 go.
  ASSERT_TRUE(CompactBytesByMap(bytes, numbers, 5, 3));
  std::span<uint8_t> kept = MemHandleBytes(bytes);
  EXPECT_EQ(std::vector<uint8_t>(kept.begin(), kept.end()), (std::vector<uint8_t>{10, 12, 14}));

  MemHandle list = kNoMemHandle;
  ASSERT_TRUE(AllocLongMemHandle(3, &list));
  LongArray(list)[0] = 4;
  LongArray(list)[1] = 0xFFFFFFFF;
  LongArray(list)[2] = 2;
  // Entry 4 of the map is 2 and entry 2 is 1, while the -1 in the list is passed over.
  RenumberIdList(list, numbers, 3);
  EXPECT_EQ(LongArray(list)[0], 2u);
  EXPECT_EQ(LongArray(list)[1], 0xFFFFFFFFu);
  EXPECT_EQ(LongArray(list)[2], 1u);
  for (MemHandle handle : {numbers, bytes, list}) FreeMemHandle(handle);
}

// Mixes a changed block, one that was merely read and one that is not in the file, since the
// validator must accept each of these states without raising a flag or an error.
TEST_F(BlockCompaction, ASoundStoreValidatesWithoutDamage) {
  DatafileImage image;
  image.regions = {{0, Text("zero")}, {2, Text("two")}};
  image.capacity = 4;
  DatafileForTest file(folder_.PathOf("sound.kvl"), CurrentLayoutBytes(image));
  ASSERT_TRUE(OpenBlockStore(file.file()));
  ASSERT_TRUE(WriteBlockByte(2, 0, 'T'));
  Bytes(0);
  Make("new");
  CheckBlockTableSizes();
  CheckBlockStore();
  EXPECT_FALSE(GetDamageFlags().damaged);
  EXPECT_FALSE(ErrorPending());
}

// One damage of the block table, done after a sound store was built, and what the
// validator must leave.
struct TableDamage {
  const char* name;
  void (*damage)(BlockTable& table);
  // Every row must set damaged; this is the expected notRepaired flag, true where the damage cost
  // data or could not be fully put right.
  bool notRepaired;
  // Runs after both checks and looks at the field that the row spoiled.
  void (*check)(const BlockTable& table);
};

// The expected values rest on the store that the test below builds for each row. Its block 3 holds
// 4 bytes, which is why the committed total is 11 while it exists and 7 once its handle is gone.
const TableDamage kTableDamages[] = {
    {"committed bytes off", [](BlockTable& t) { t.committedBytes += 100; }, false,
     [](const BlockTable& t) { EXPECT_EQ(t.committedBytes, 4 + 3 + 4); }},
    {"scratch count off", [](BlockTable& t) { t.scratchBlockCount = 7; }, false,
     [](const BlockTable& t) { EXPECT_EQ(t.scratchBlockCount, 2); }},
    {"negative capacity", [](BlockTable& t) { t.capacity = -3; }, true,
     [](const BlockTable& t) { EXPECT_EQ(t.capacity, 0); }},
    {"page slot naming another block's region",
     // Block 0 had only its disk copy, which is now lost: it is neither used nor free.
     [](BlockTable& t) { LongArray(t.regionOrNext)[0] = 1; }, true,
     [](const BlockTable& t) { EXPECT_EQ(SlotArray(t.pageSlots)[0], kResidentOnlySlot); }},
    {"page slot out of range", [](BlockTable& t) { SlotArray(t.pageSlots)[2] = 5; }, false,
     [](const BlockTable& t) { EXPECT_EQ(SlotArray(t.pageSlots)[2], kResidentOnlySlot); }},
    {"resident handle that is gone",
     [](BlockTable& t) {
       // The handle is freed through a copy, so the array still holds its old number, and the
       // validator has to notice that.
       FreeMemHandle(MemHandle{LongArray(t.residentHandles)[3]});
     },
     true,  // the block is gone with it, so the free list no longer matches
     [](const BlockTable& t) {
       EXPECT_EQ(LongArray(t.residentHandles)[3], 0u);
       EXPECT_EQ(t.committedBytes, 4 + 3);
     }},
    {"region end going back",
     [](BlockTable& t) { LongArray(t.mapah[bsdatafmap].regionEnds)[1] = 5; }, false,
     [](const BlockTable& t) { EXPECT_EQ(LongArray(t.mapah[bsdatafmap].regionEnds)[1], 8u); }},
    {"region end past the file size",
     [](BlockTable& t) { t.mapah[bsdatafmap].ffilesz = 6; }, false,
     [](const BlockTable& t) { EXPECT_EQ(LongArray(t.mapah[bsdatafmap].regionEnds)[0], 4u); }},
    {"negative datafile size", [](BlockTable& t) { t.mapah[bsdatafmap].ffilesz = -1; }, false,
     [](const BlockTable& t) { EXPECT_EQ(t.mapah[bsdatafmap].ffilesz, 0); }},
    {"long page-slot array",
     [](BlockTable& t) { ResizeMemHandle(t.pageSlots, 9); }, false,
     [](const BlockTable& t) { EXPECT_EQ(MemHandleSize(t.pageSlots), t.capacity); }},
    {"short id arrays",
     // What the lost entries held is gone; the arrays fit the capacity again.
     [](BlockTable& t) { ResizeMemHandle(t.residentHandles, 4); }, true,
     [](const BlockTable& t) {
       // An entry takes four bytes, so the damage left room for id 0 alone and the entries after
       // it come back as 0.
       EXPECT_EQ(MemHandleSize(t.residentHandles), t.capacity * 4);
       EXPECT_EQ(LongArray(t.residentHandles)[3], 0u);
     }},
    {"free list cycle",
     [](BlockTable& t) {
       // The head of the list becomes its own successor, so a walk without a step limit would not
       // end.
       LongArray(t.regionOrNext)[static_cast<size_t>(t.freeHead)] =
           static_cast<uint32_t>(t.freeHead);
     },
     true, [](const BlockTable&) {}},
};

TEST_F(BlockCompaction, TheValidatorRepairsAndFlagsEachDamage) {
  for (const TableDamage& damage : kTableDamages) {
    // Drops the fixture's store in the first round and the empty one left by the round before in
    // the later ones.
    ReleaseBlockStore();
    DatafileImage image;
    image.regions = {{0, Text("zero")}, {1, Text("one")}, {2, Text("two")}};
    // Three of five ids are taken by the image and one by the block made below, which leaves a
    // free id for the free list row to bend.
    image.capacity = 5;
    DatafileForTest file(folder_.PathOf("damaged.kvl"), CurrentLayoutBytes(image));
    ASSERT_TRUE(OpenBlockStore(file.file()));
    ASSERT_TRUE(WriteBlockByte(1, 0, 'O'));  // resident only
    Make("new!");                             // id 3, past the map's highest, resident only
    Bytes(2);                                 // resident and clean
    ClearDamageFlags();
    damage.damage(T());
    CheckBlockTableSizes();
    CheckBlockStore();
    EXPECT_TRUE(GetDamageFlags().damaged) << damage.name;
    EXPECT_EQ(GetDamageFlags().notRepaired, damage.notRepaired) << damage.name;
    damage.check(GetBlockStoreState());
    ClearError();
    // The store lets go of the file while the file object still exists; the empty store made next
    // is what the next round or the fixture finds.
    ReleaseBlockStore();
    ASSERT_TRUE(NewEmptyBlockStore());
  }
}

// Region id 9 lies outside a capacity of 2, so opening drops it. The loss must outlive the
// clearing of the flags, be reported by the next check, and be reported once.
TEST_F(BlockCompaction, DroppedRegionsAreReportedByTheNextCheck) {
  DatafileImage image;
  image.regions = {{9, Text("lost")}, {0, Text("zero")}};
  image.capacity = 2;
  DatafileForTest file(folder_.PathOf("dropped.kvl"), CurrentLayoutBytes(image));
  ASSERT_TRUE(OpenBlockStore(file.file()));
  // Clean Datafile clears the flags before its steps run.
  ClearDamageFlags();
  CheckBlockTableSizes();
  CheckBlockStore();
  EXPECT_TRUE(GetDamageFlags().damaged);
  EXPECT_FALSE(GetDamageFlags().notRepaired);
  ClearDamageFlags();
  // A second check finds nothing left to report.
  CheckBlockStore();
  EXPECT_FALSE(GetDamageFlags().damaged);

  // A field naming the dropped id is cut to -1 with an error and the damage flag, while a field
  // naming block 0 stays as it is.
  BlockId field = 9;
  CheckBlockIdField(&field);
  EXPECT_EQ(field, kNoBlock);
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  EXPECT_TRUE(GetDamageFlags().damaged);
  ClearError();
  field = 0;
  CheckBlockIdField(&field);
  EXPECT_EQ(field, 0);
}

}  // namespace
}  // namespace korvel
