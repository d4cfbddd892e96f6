/*
 * Builds datafile images in memory, writes them to a scratch folder, opens or merges them into a
 * block store that starts empty, and checks the resulting id tables, byte counts, error state and
 * alert text. Images come from a list of regions, from bytes damaged on purpose, or from stored
 * fixture files. The block store, the error state and the alert log are shared by the whole
 * program, so an expected failure is followed by ClearError, and tests that open several files in
 * turn release the store in between. A merge test sets the merge base first, then merges, and may
 * then undo the merge.
 */
#include "store/block_maps.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "foundation/list_messages.h"
#include "foundation/string_lists.h"
#include "os/headless/headless.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/damage_flags.h"
#include "testing/block_store_for_test.h"
#include "testing/datafile_image.h"
#include "testing/dialog_log.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

// Copies the characters without a terminating zero, so Text("hello") is exactly 5 bytes and can be
// compared with a block's whole content.
std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

// Blocks 0 "hello" and 2 "abc" with a free region between, capacity 5.
DatafileImage SmallImage() {
  // Regions are numbered by their place in this list, not by block id: region 0 holds block 2 and
  // region 2 holds block 0. Blocks start at offset 4, so the regions cover 4 to 7, 7 to 9 and 9 to
  // 14. Many checks below rest on these numbers.
  DatafileImage image;
  image.regions = {{2, Text("abc")}, {-1, Text("zz")}, {0, Text("hello")}};
  image.capacity = 5;
  return image;
}

// Members are destroyed in reverse order of declaration, so store_ goes before folder_ and the
// scratch folder outlasts the store.
class BlockMaps : public testing::Test {
 protected:
  // A constructor cannot stop a test with an ASSERT, so whether the empty store came up is checked
  // here, before any test body runs.
  void SetUp() override { ASSERT_TRUE(store_.ok()); }

  std::string Path(const std::string& name) const { return folder_.PathOf(name); }

  // Reading a block this way also pages it in. A check that a block is still only on disk has to
  // come before the first call for that id.
  static std::vector<uint8_t> Bytes(BlockId id) { return BlockBytesForTest(id); }
  // Returns a reference to the live table, so each call sees the current state. A test that
  // compares before and after must copy the table by value.
  static const BlockTable& T() { return GetBlockStoreState(); }
  static std::string LastMessage() { return LastProblemAlertText(); }
  // Alerts show UTF-8: the registered sign, Mac Roman 168, is C2 AE.
  static std::string DamagedFileMessage() {
    return "Korvel\xC2\xAE cannot open the file , because it was created by an older version of "
           "the program, or is damaged.";
  }

  ScratchFolderForTest folder_;
  EmptyBlockStoreForTest store_;
};

TEST_F(BlockMaps, OpenReadsTheMapAndPagesBlocksInOnDemand) {
  DatafileForTest file(Path("small.kvl"), CurrentLayoutBytes(SmallImage()));
  ASSERT_TRUE(OpenBlockStore(file.file()));
  EXPECT_TRUE(HasDatafile());
  // The map names 5 ids; the table holds those up to the highest region's.
  EXPECT_EQ(BlockIdCapacity(), 3);
  EXPECT_EQ(GetStreamState().byteOrder, kLittleEndianInput);
  EXPECT_EQ(GetStreamState().inputVersion, 46);
  // Sizes come from the map; nothing is resident yet.
  EXPECT_EQ(BlockSize(0), 5);
  EXPECT_EQ(BlockSize(2), 3);
  EXPECT_EQ(LongArray(T().residentHandles)[0], 0u);
  // The count starts at 4 even with nothing committed; the 8 bytes of blocks 0 and 2 are still
  // backed by the datafile and add nothing.
  EXPECT_EQ(T().committedBytes, 4);

  EXPECT_EQ(Bytes(0), Text("hello"));
  const uint32_t resident = LongArray(T().residentHandles)[0];
  EXPECT_NE(resident, 0u);
  EXPECT_EQ(Bytes(0), Text("hello"));  // the second lock reads nothing
  EXPECT_EQ(LongArray(T().residentHandles)[0], resident);
  EXPECT_EQ(SlotArray(T().pageSlots)[0], kDatafileSlot);
  EXPECT_EQ(T().committedBytes, 4);  // a clean block costs no scratch room

  // A write drops the disk copy: the region is free and the bytes are committed.
  ASSERT_TRUE(WriteBlockByte(2, 0, 'A'));
  // Index 0 is the region number: block 2 lies in the first region of the image.
  EXPECT_EQ(LongArray(T().mapah[bsdatafmap].fmaprzi)[0], kFreeRegion);
  EXPECT_EQ(SlotArray(T().pageSlots)[2], kResidentOnlySlot);
  // Writing one byte commits the whole block: 4 plus the 3 bytes of "abc" is 7.
  EXPECT_EQ(T().committedBytes, 7);
  EXPECT_EQ(Bytes(2), Text("Abc"));

  // Resizing to the same size does not page in.
  const uint32_t regionOf0 = LongArray(T().regionOrNext)[0];
  // The region number was fetched before this call, because the per-id entry can be relied on to
  // name a region only while the block exists.
  ASSERT_TRUE(FreeBlock(0));
  EXPECT_EQ(LongArray(T().mapah[bsdatafmap].fmaprzi)[regionOf0], kFreeRegion);

  // Ids without a region are free, handed out highest first; then the table grows.
  BlockId id = kNoBlock;
  // Id 0 was freed just now and so comes first; id 1 has been free since the open, as no region
  // names it. From 3 on the ids come from growing the table, lowest first.
  for (BlockId expected : {0, 1, 3, 4, 5}) {
    ASSERT_TRUE(NewBlock(1, &id));
    EXPECT_EQ(id, expected);
  }
}

// Many small regions, paged in out of order, across read-ahead windows.
TEST_F(BlockMaps, SmallBlocksPageInWithTheirOwnBytesInAnyOrder) {
  DatafileImage image;
  // Ids run against file order, and each region has its own mix of length and fill byte. Fill
  // bytes repeat after 256 regions, but 256 % 7 is 4, so two regions with the same fill differ in
  // length and a mix-up still shows.
  for (int32_t i = 0; i < 300; ++i) {
    image.regions.push_back({299 - i, std::vector<uint8_t>(static_cast<size_t>(500 + i % 7),
                                                           static_cast<uint8_t>(i))});
  }
  image.regions.push_back({300, std::vector<uint8_t>(5000, 0xEE)});
  image.capacity = 301;
  DatafileForTest file(Path("many.kvl"), CurrentLayoutBytes(image));
  ASSERT_TRUE(OpenBlockStore(file.file()));
  for (int32_t step = 0; step < 301; ++step) {
    // 37 and 301 share no factor, so the 301 steps visit every id exactly once while jumping about
    // the file: 0, 37, 74 and so on, wrapping to 32 after 296.
    const BlockId id = (step * 37) % 301;
    const ImageRegion& region = image.regions[static_cast<size_t>(id == 300 ? 300 : 299 - id)];
    EXPECT_EQ(Bytes(id), region.bytes) << id;
  }
}

TEST_F(BlockMaps, ABlockWhoseFileWasCutFailsToPageInAndStaysOnDisk) {
  DatafileForTest file(Path("cut.kvl"), CurrentLayoutBytes(SmallImage()));
  ASSERT_TRUE(OpenBlockStore(file.file()));
  // The map was read by the open, so cutting the file now harms only later block reads. Block 0
  // lies at 9 to 14, wholly past the new end at 6.
  ASSERT_EQ(ftruncate(file.file(), 6), 0);
  std::vector<uint8_t> bytes(5);
  EXPECT_FALSE(ReadBlockBytes(bytes, 0, 0, 5));
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
  EXPECT_EQ(GetErrorState().systemErrorNumber, 65535);
  ClearError();
  // A failed page-in must leave no handle behind and keep the slot and size, or the block would
  // pass for resident with bytes that were never read.
  EXPECT_EQ(LongArray(T().residentHandles)[0], 0u);
  EXPECT_EQ(SlotArray(T().pageSlots)[0], kDatafileSlot);
  EXPECT_EQ(BlockSize(0), 5);
}

TEST_F(BlockMaps, ANewDatafileIsNeverReadThroughTheOldOnesWindow) {
  // Both files have the same layout and differ only in block 0. A read-ahead window left over from
  // the first file would therefore yield "hello" at the very offset where the second holds
  // "HELLO".
  DatafileImage other = SmallImage();
  other.regions[2].bytes = Text("HELLO");
  {
    DatafileForTest first(Path("first.kvl"), CurrentLayoutBytes(SmallImage()));
    ASSERT_TRUE(OpenBlockStore(first.file()));
    // Only block 2 is read here. Its region lies a few bytes before block 0's, so reading ahead
    // can take in the first file's "hello" as well.
    EXPECT_EQ(Bytes(2), Text("abc"));
    // The store lets go of the datafile before the file object leaves its scope.
    ReleaseBlockStore();
  }
  // Closed, so the next file is likely to get the same descriptor.
  DatafileForTest second(Path("second.kvl"), CurrentLayoutBytes(other));
  ASSERT_TRUE(OpenBlockStore(second.file()));
  EXPECT_EQ(Bytes(0), Text("HELLO"));
}

TEST_F(BlockMaps, ResizingADatafileBlockToItsSizeReadsNothing) {
  DatafileForTest file(Path("small.kvl"), CurrentLayoutBytes(SmallImage()));
  ASSERT_TRUE(OpenBlockStore(file.file()));
  ASSERT_TRUE(ResizeBlock(0, 5));
  EXPECT_EQ(LongArray(T().residentHandles)[0], 0u);
  // A real change of size needs the old bytes, so the block is paged in and no longer matches its
  // region on disk. Only the first 5 bytes are compared below; the content of the 2 added ones is
  // not checked.
  ASSERT_TRUE(ResizeBlock(0, 7));
  EXPECT_EQ(SlotArray(T().pageSlots)[0], kResidentOnlySlot);
  const std::vector<uint8_t> grown = Bytes(0);
  EXPECT_EQ(std::vector<uint8_t>(grown.begin(), grown.begin() + 5), Text("hello"));
}

TEST_F(BlockMaps, AWriteThatFindsNoRoomLeavesTheDatafileBlockAsItWas) {
  DatafileForTest file(Path("small.kvl"), CurrentLayoutBytes(SmallImage()));
  ASSERT_TRUE(OpenBlockStore(file.file()));
  {
    // Committing block 0 would raise the total from 4 to 9 bytes, over the limit of 5. The limit
    // ends with this scope, so the same write can succeed further down.
    FileSizeLimitForTest limit(5);
    EXPECT_FALSE(WriteBlockByte(0, 0, 'J'));
  }
  EXPECT_EQ(GetErrorState().systemErrorNumber, EFBIG);
  ClearError();
  EXPECT_EQ(SlotArray(T().pageSlots)[0], kDatafileSlot);
  // Region 2 still names block 0. Had the region been freed before room was found, the only copy
  // of the block would be lost.
  EXPECT_EQ(LongArray(T().mapah[bsdatafmap].fmaprzi)[2], 0u);
  EXPECT_EQ(T().committedBytes, 4);
  EXPECT_EQ(T().scratchBlockCount, 0);
  EXPECT_EQ(Bytes(0), Text("hello"));
  ASSERT_TRUE(WriteBlockByte(0, 0, 'J'));
  EXPECT_EQ(Bytes(0), Text("Jello"));
}

TEST_F(BlockMaps, OlderLayoutsAreReadBigEndianAsVersion44) {
  DatafileForTest file(Path("older.kvl"), OlderLayoutBytes(SmallImage()));
  ASSERT_TRUE(OpenBlockStore(file.file()));
  EXPECT_EQ(GetStreamState().byteOrder, kBigEndianInput);
  EXPECT_EQ(GetStreamState().inputVersion, 44);
  EXPECT_EQ(BlockIdCapacity(), 3);
  EXPECT_EQ(Bytes(2), Text("abc"));
  EXPECT_EQ(Bytes(0), Text("hello"));
}

TEST_F(BlockMaps, AStampedFileBelowVersion45HasNoBlocks) {
  DatafileImage image = SmallImage();
  // This file carries a version stamp of 44. The older layout in the test above is also read as
  // version 44, yet its blocks are kept, so the version number alone does not decide whether there
  // are blocks.
  image.version = 44;
  DatafileForTest file(Path("v44.kvl"), CurrentLayoutBytes(image));
  ASSERT_TRUE(OpenBlockStore(file.file()));
  EXPECT_EQ(BlockIdCapacity(), 0);
  EXPECT_EQ(T().mapah[bsdatafmap].fmaprcnt, 0);
  EXPECT_EQ(GetStreamState().inputVersion, 44);
}

TEST_F(BlockMaps, AnOtherPlatformsFileIsReadInItsOrder) {
  DatafileImage image = SmallImage();
  // The platform byte sets the byte order, not the version: 0 selects big-endian input while the
  // version stays 46.
  image.platform = 0;
  DatafileForTest file(Path("other.kvl"), CurrentLayoutBytes(image));
  ASSERT_TRUE(OpenBlockStore(file.file()));
  EXPECT_EQ(GetStreamState().byteOrder, kBigEndianInput);
  EXPECT_EQ(GetStreamState().inputVersion, 46);
  EXPECT_EQ(Bytes(0), Text("hello"));
}

// Each damaged image: where the fault is, and how it is made from a sound one.
struct Damage {
  const char* name;
  void (*damage)(std::vector<uint8_t>* bytes);
};

// Counted from the map offset, the region count is at 36, the end of the region area at 40, the
// capacity at 44, three 4-byte ids at 48 and three region ends at 60. The sound ends are 7, 9 and
// 14, so writing 5 over the second makes it fall behind the first.
const Damage kDamagedMaps[] = {
    {"truncated map",
     [](std::vector<uint8_t>* b) { b->resize(MapOffsetOf(*b) + 40); }},
    {"map offset beyond the file",
     [](std::vector<uint8_t>* b) { PutBigEndian(b, 0, static_cast<uint32_t>(b->size())); }},
    {"map offset inside the offset word", [](std::vector<uint8_t>* b) { PutBigEndian(b, 0, 2); }},
    {"huge region count",
     [](std::vector<uint8_t>* b) { PutLittleEndian(b, MapOffsetOf(*b) + 36, 0x40000000); }},
    {"region count one too many",
     [](std::vector<uint8_t>* b) { PutLittleEndian(b, MapOffsetOf(*b) + 36, 5); }},
    {"capacity 2^31",
     [](std::vector<uint8_t>* b) { PutLittleEndian(b, MapOffsetOf(*b) + 44, 0x80000000u); }},
    {"end of the region area beyond the file",
     [](std::vector<uint8_t>* b) { PutLittleEndian(b, MapOffsetOf(*b) + 40, 0xFFFFFFF0u); }},
    {"region ends going backwards",
     [](std::vector<uint8_t>* b) { PutLittleEndian(b, MapOffsetOf(*b) + 48 + 12 + 4, 5); }},
    {"first region starting before 4",
     [](std::vector<uint8_t>* b) { PutLittleEndian(b, MapOffsetOf(*b) + 48 + 12, 3); }},
    {"region end beyond the file",
     [](std::vector<uint8_t>* b) { PutLittleEndian(b, MapOffsetOf(*b) + 48 + 12 + 8, 100000); }},
    // Validation would empty such a region, losing its block.
    {"region end beyond the end of the region area",
     [](std::vector<uint8_t>* b) { PutLittleEndian(b, MapOffsetOf(*b) + 40, MapOffsetOf(*b) - 1); }},
};

TEST_F(BlockMaps, DamagedMapsAreRefusedBeforeAnythingIsReadOrAllocated) {
  const std::vector<uint8_t> sound = CurrentLayoutBytes(SmallImage());
  for (const Damage& damage : kDamagedMaps) {
    // Each round damages a fresh copy, so faults do not add up and a refusal can be put down to
    // the one named.
    std::vector<uint8_t> bytes = sound;
    damage.damage(&bytes);
    // Releasing first keeps the store's own handles out of the count taken next; anything above
    // that count afterwards was left behind by the failed open.
    ReleaseBlockStore();
    const int32_t live = LiveMemHandleCount();
    ClearAlertLogs();
    DatafileForTest file(Path("damaged.kvl"), bytes);
    EXPECT_FALSE(OpenBlockStore(file.file())) << damage.name;
    EXPECT_TRUE(ErrorPending()) << damage.name;
    ClearError();
    // Nothing is left half open.
    EXPECT_EQ(LiveMemHandleCount(), live) << damage.name;
    EXPECT_EQ(BlockIdCapacity(), 0) << damage.name;
    EXPECT_FALSE(HasDatafile()) << damage.name;
    // For a truncated map only the pending error and the empty store are checked, not the alert
    // text.
    if (std::string(damage.name) != "truncated map") {
      EXPECT_EQ(LastMessage(), DamagedFileMessage()) << damage.name;
    }
  }
}

TEST_F(BlockMaps, ARegionPastTheCapacityIsDroppedAloneAndItsIdNeverReused) {
  DatafileImage image;
  image.regions = {{1, Text("a")}, {7, Text("bb")}, {2, Text("ccc")}, {1, Text("dddd")}};
  image.capacity = 3;
  // Cleared so that the flag checked after the open can only have been set by it.
  ClearDamageFlags();
  DatafileForTest file(Path("past.kvl"), CurrentLayoutBytes(image));
  ASSERT_TRUE(OpenBlockStore(file.file()));
  EXPECT_TRUE(GetDamageFlags().damaged);
  EXPECT_EQ(BlockIdCapacity(), 3);
  EXPECT_EQ(Bytes(2), Text("ccc"));  // the region after the bad one is kept
  EXPECT_EQ(Bytes(1), Text("dddd"));  // a second region of one id: the later one holds it
  std::span<const uint32_t> ids = LongArray(T().mapah[bsdatafmap].fmaprzi);
  // The earlier region of block 1 is given up when the later one takes the id, so two regions
  // never claim the same block.
  EXPECT_EQ(ids[0], kFreeRegion);
  EXPECT_EQ(ids[1], kFreeRegion);
  // Growing the table past 7 never hands 7 out.
  BlockId id = kNoBlock;
  std::vector<BlockId> made;
  // Only id 0 is free after the open, so 39 of the 40 ids come from growth, which starts at 3 and
  // has to step over 7 on the way.
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(NewBlock(1, &id));
    made.push_back(id);
  }
  EXPECT_EQ(std::count(made.begin(), made.end(), 7), 0);
  EXPECT_FALSE(CheckBlockId(7));
  ClearError();
}

std::vector<uint8_t> LayoutFixture(const std::string& name) {
  return ReadWholeFileForTest(SourceTreePath("store/testdata/datafile/" + name));
}

// Many freed ids and little data: the capacity may exceed the file's size. The ids above
// the highest region hold nothing and take no room; those below it that hold nothing are
// handed out first, highest first, then the table grows.
TEST_F(BlockMaps, ACapacityBeyondTheFilesSizeOpensWithItsIdsFree) {
  const std::vector<uint8_t> bytes = LayoutFixture("capacity1000.kvl");
  ASSERT_LT(bytes.size(), 1000u);
  DatafileForTest file(Path("capacity1000.kvl"), bytes);
  ASSERT_TRUE(OpenBlockStore(file.file()));
  // The highest region names id 7, which makes 8 ids whatever the map's capacity says.
  EXPECT_EQ(BlockIdCapacity(), 8);
  EXPECT_EQ(Bytes(3), Text("first"));
  EXPECT_EQ(Bytes(7), Text("second"));
  std::vector<BlockId> made;
  for (int i = 0; i < 8; ++i) {
    BlockId id = kNoBlock;
    ASSERT_TRUE(NewBlock(1, &id));
    made.push_back(id);
  }
  EXPECT_EQ(made, (std::vector<BlockId>{6, 5, 4, 2, 1, 0, 8, 9}));
}

// What an open allocates follows what the file holds: the 38 bytes of an older-layout file
// with one block that names 131072 ids, or as many as the id space allows, take id arrays
// for one id; a region's id sets the need.
TEST_F(BlockMaps, AnOpenAllocatesForTheRegionsNotForTheNamedCapacity) {
  struct Case {
    uint32_t capacity;
    int32_t id;
  };
  for (const Case c : {Case{131072, 0}, Case{static_cast<uint32_t>(kMaxBlockIds), 0},
                       Case{static_cast<uint32_t>(kMaxBlockIds), 5}}) {
    SCOPED_TRACE(c.capacity);
    DatafileImage image;
    image.regions = {{c.id, Text("fourteen bytes")}};
    image.capacity = c.capacity;
    image.tail = {};
    const std::vector<uint8_t> bytes = OlderLayoutBytes(image);
    if (c.id == 0) {
      EXPECT_EQ(bytes.size(), 38u);
    }
    DatafileForTest file(Path("named.kvl"), bytes);
    const int32_t handles = LiveMemHandleCount();
    ASSERT_TRUE(OpenBlockStore(file.file()));
    EXPECT_EQ(BlockIdCapacity(), c.id + 1);
    for (MemHandle array : {T().residentHandles, T().regionOrNext}) {
      // These two arrays take 4 bytes per id and the slot array takes 1. For id 5 that is 24 bytes
      // and 6 bytes, although the map names kMaxBlockIds ids.
      EXPECT_EQ(MemHandleSize(array), 4 * (c.id + 1));
    }
    EXPECT_EQ(MemHandleSize(T().pageSlots), c.id + 1);
    EXPECT_LE(LiveMemHandleCount(), handles + 8);
    EXPECT_EQ(Bytes(c.id), Text("fourteen bytes"));
    // The ids above are handed out as the table grows.
    BlockId id = kNoBlock;
    // Uses up the free ids below the block so that the next call must grow the table. With the
    // block at id 5 this takes 0 to 4 and the next id is 6; with id 0 it takes none.
    for (int i = 0; i < c.id; ++i) ASSERT_TRUE(NewBlock(1, &id));
    ASSERT_TRUE(NewBlock(1, &id));
    EXPECT_EQ(id, c.id + 1);
    ReleaseBlockStore();
  }
}

// Capacity 0 and empty regions naming ids 0 to 19: every id of the table's first growth
// step is retired, and the next steps are taken until a free id turns up.
TEST_F(BlockMaps, NewBlockGrowsPastAStepOfRetiredIds) {
  const std::vector<uint8_t> bytes = LayoutFixture("retired20.kvl");
  ASSERT_EQ(bytes.size(), 216u);
  DatafileForTest file(Path("retired20.kvl"), bytes);
  ASSERT_TRUE(OpenBlockStore(file.file()));
  // Here the capacity is 0 and the regions name ids beyond it, so all twenty are dropped and none
  // of them makes the table larger.
  EXPECT_EQ(BlockIdCapacity(), 0);
  std::vector<BlockId> made;
  for (int i = 0; i < 30; ++i) {
    BlockId id = kNoBlock;
    ASSERT_TRUE(NewBlock(1, &id)) << i;
    made.push_back(id);
  }
  EXPECT_FALSE(ErrorPending());
  for (BlockId id : made) EXPECT_GE(id, 20);
  // std::unique compares neighbours only, so the ids must be sorted for it to find a repeat.
  std::sort(made.begin(), made.end());
  EXPECT_EQ(std::unique(made.begin(), made.end()), made.end());
}

// Every dropped region's id is retired, each once, without a sort per region.
TEST_F(BlockMaps, ManyDroppedRegionsRetireTheirIdsOnce) {
  DatafileImage image;
  // Every third region has its id raised by one and so repeats the id before it: i = 2 and i = 3
  // both give 79998. Region 0 gives 80001, which has no twin.
  for (int32_t i = 0; i < 80000; ++i) image.regions.push_back({80000 - i + (i % 3 == 0), {}});
  image.capacity = 1;
  const std::vector<uint8_t> bytes = CurrentLayoutBytes(image);
  EXPECT_EQ(bytes.size(), 640056u);
  DatafileForTest file(Path("dropped.kvl"), bytes);
  ASSERT_TRUE(OpenBlockStore(file.file()));
  std::span<const uint32_t> retired = LongArray(T().retiredIds);
  EXPECT_TRUE(std::is_sorted(retired.begin(), retired.end()));
  EXPECT_EQ(std::adjacent_find(retired.begin(), retired.end()), retired.end());
  // 26667 of the 80000 regions have a raised id, and all but the first of these are repeats: 80000
  // - 26666 = 53334.
  EXPECT_EQ(retired.size(), 53334u);  // a third of the ids come twice
  EXPECT_EQ(retired.front(), 1u);
  EXPECT_EQ(retired.back(), 80001u);
  EXPECT_TRUE(IsRetiredId(40000));
  EXPECT_FALSE(IsRetiredId(0));
}

// A store of capacity 30 holding blocks 0 to 29.
void FillStore(int32_t count) {
  for (int i = 0; i < count; ++i) {
    BlockId id = kNoBlock;
    ASSERT_TRUE(NewBlock(2, &id));
  }
}

DatafileImage MergedImage() {
  DatafileImage image;
  image.regions = {{9, Text("nine")}, {-1, Text("--")}, {0, Text("zero")}};
  image.capacity = 10;
  return image;
}

TEST_F(BlockMaps, MergeShiftsTheMergedIdsByTheMergeBase) {
  FillStore(30);
  ASSERT_EQ(BlockIdCapacity(), 45);
  // NewBlock writes into the loop variable itself. The ids left are 30 to 44 and are handed out
  // lowest first, so each call returns the value already there. Afterwards no id is free, so the
  // id handed out at the end of the test must come from the merge.
  for (BlockId id = 30; id < 45; ++id) ASSERT_TRUE(NewBlock(0, &id));
  ASSERT_EQ(BlockIdCapacity(), 45);
  DatafileForTest file(Path("merged.kvl"), CurrentLayoutBytes(MergedImage()));
  const int64_t committed = T().committedBytes;
  SetBlockMergeBase();
  ASSERT_TRUE(MergeDatafileBlocks(file.file()));
  // The merge base is 45 and the merged map names 10 ids, giving 55. Merged id 0 becomes 45 and id
  // 9 becomes 54.
  EXPECT_EQ(BlockIdCapacity(), 55);
  EXPECT_EQ(Bytes(45), Text("zero"));
  EXPECT_EQ(Bytes(54), Text("nine"));
  EXPECT_EQ(SlotArray(T().pageSlots)[45], kResidentOnlySlot);
  // Only "zero" and "nine" are taken over, 4 bytes each; the free region between them is left out.
  EXPECT_EQ(T().committedBytes, committed + 8);
  BlockId shifted = 3;
  ShiftMergedBlockId(&shifted);
  // Id 3 holds no block in the merged file but is below its capacity of 10, so it is shifted like
  // any other: 3 + 45 = 48.
  EXPECT_EQ(shifted, 48);
  shifted = kNoBlock;
  ShiftMergedBlockId(&shifted);
  EXPECT_EQ(shifted, kNoBlock);
  // The merged ids without a block are free, the highest first.
  BlockId id = kNoBlock;
  ASSERT_TRUE(NewBlock(0, &id));
  EXPECT_EQ(id, 53);
}

TEST_F(BlockMaps, AMergeCanBeUndoneByALaterStep) {
  FillStore(3);
  // Puts an id below the merge base on the free list, so the undo has to drop the merged ids
  // without losing this one.
  ASSERT_TRUE(FreeBlock(1));
  const BlockTable before = T();
  const int32_t live = LiveMemHandleCount();
  DatafileForTest file(Path("merged.kvl"), CurrentLayoutBytes(MergedImage()));
  SetBlockMergeBase();
  ASSERT_TRUE(MergeDatafileBlocks(file.file()));
  UndoBlockMerge();
  EXPECT_EQ(BlockIdCapacity(), before.capacity);
  EXPECT_EQ(T().committedBytes, before.committedBytes);
  EXPECT_EQ(T().scratchBlockCount, before.scratchBlockCount);
  EXPECT_EQ(LiveMemHandleCount(), live);
  EXPECT_EQ(MemHandleSize(T().residentHandles), before.capacity * 4);
  // The free list holds exactly the ids it held before the merge, in their order.
  std::vector<BlockId> taken;
  // With capacity 20, blocks 0 and 2 are in use, which leaves 18 free ids: 1, then 3 to 19. Taking
  // exactly 18 without the table growing shows that none was lost and no merged id stayed behind.
  for (int i = 0; i < 18; ++i) {
    BlockId id = kNoBlock;
    ASSERT_TRUE(NewBlock(0, &id));
    taken.push_back(id);
  }
  EXPECT_EQ(taken.front(), 1);
  EXPECT_EQ(taken.back(), 19);
  EXPECT_EQ(BlockIdCapacity(), 20);
}

// The merged image with another version, platform or block id in its first region.
std::vector<uint8_t> MergedWith(int32_t version, uint8_t platform, int32_t firstId = 9) {
  DatafileImage image = MergedImage();
  image.version = version;
  image.platform = platform;
  // By default the first region names 9, the last id below the capacity of 10. Passing 10 goes one
  // past the end, and 0 repeats the id of the third region.
  image.regions[0].blockId = firstId;
  return CurrentLayoutBytes(image);
}

constexpr const char* kConvertibleImport =
    "This file cannot be imported because it was created by an older version of the program. "
    "This file can be converted by opening and then saving it.";
constexpr const char* kNewerFile =
    "Korvel\xC2\xAE cannot open the file , because it was created by a newer version of the "
    "program.";
constexpr const char* kDamagedFile =
    "Korvel\xC2\xAE cannot open the file , because it was created by an older version of the "
    "program, or is damaged.";

// The image is made by a function so that it is built only when its round of the test runs; a
// lambda without captures converts to such a pointer.
struct Refusal {
  const char* name;
  std::vector<uint8_t> (*make)();
  const char* message;
};

// Version 46 with platform 1 is the stamp a merge accepts. The last two rows keep that stamp and
// spoil only an id. An open would drop such a region and go on, but a merge refuses the whole
// file.
const Refusal kRefusedMerges[] = {
    {"older layout", [] { return OlderLayoutBytes(MergedImage()); }, kConvertibleImport},
    {"version 45", [] { return MergedWith(45, 1); }, kConvertibleImport},
    {"version 15", [] { return MergedWith(15, 1); },
     "This file cannot be imported because it was created by an older version of the program."},
    {"other platform", [] { return MergedWith(46, 0); },
     "This file cannot be imported because it was created by a different version of the "
     "program. This file can be converted by opening and then saving it."},
    {"version 47", [] { return MergedWith(47, 1); }, kNewerFile},
    {"header of length 20",
     [] {
       // This word of the stamp is stored big-endian, unlike the map fields patched above. The
       // version stays 46, so the length alone brings up the message about a newer program.
       std::vector<uint8_t> bytes = MergedWith(46, 1);
       PutBigEndian(&bytes, MapOffsetOf(bytes) + 16, 20);
       return bytes;
     },
     kNewerFile},
    {"id past the merged capacity", [] { return MergedWith(46, 1, 10); }, kDamagedFile},
    {"one id twice", [] { return MergedWith(46, 1, 0); }, kDamagedFile},
};

TEST_F(BlockMaps, RefusedMergesShowTheirMessageAndAddNothing) {
  FillStore(3);
  for (const Refusal& refusal : kRefusedMerges) {
    const BlockTable before = T();
    const int32_t live = LiveMemHandleCount();
    ClearAlertLogs();
    DatafileForTest file(Path("refused.kvl"), refusal.make());
    // Set again in each round, since the base has to equal the current capacity before any part of
    // a merge starts.
    SetBlockMergeBase();
    EXPECT_FALSE(MergeDatafileBlocks(file.file())) << refusal.name;
    // The merge has already shown its message, and this code records that, so the test reads the
    // text from the alert log.
    EXPECT_EQ(GetErrorState().errorCode, kAlertAlreadyShown) << refusal.name;
    ClearError();
    EXPECT_EQ(LastMessage(), refusal.message) << refusal.name;
    EXPECT_EQ(BlockIdCapacity(), before.capacity) << refusal.name;
    EXPECT_EQ(LiveMemHandleCount(), live) << refusal.name;
  }
}

TEST_F(BlockMaps, AMergedBlockThatCannotBeReadFailsAndUndoesTheMerge) {
  FillStore(3);
  const BlockTable before = T();
  const int32_t live = LiveMemHandleCount();
  DatafileForTest file(Path("merged.kvl"), CurrentLayoutBytes(MergedImage()));
  SetBlockMergeBase();
  // The second block's handle cannot be made.
  FailAllocationsAfter(7);
  EXPECT_FALSE(MergeDatafileBlocks(file.file()));
  // Failures are switched off before the checks, so nothing after this point can run into them.
  ClearAllocationFailures();
  EXPECT_TRUE(ErrorPending());
  ClearError();
  EXPECT_EQ(BlockIdCapacity(), before.capacity);
  EXPECT_EQ(T().committedBytes, before.committedBytes);
  EXPECT_EQ(T().scratchBlockCount, before.scratchBlockCount);
  EXPECT_EQ(LiveMemHandleCount(), live);
}

TEST_F(BlockMaps, TheEstimateCountsEveryUsedRegionAndResidentOnlyBlock) {
  DatafileForTest file(Path("small.kvl"), CurrentLayoutBytes(SmallImage()));
  ASSERT_TRUE(OpenBlockStore(file.file()));
  BlockId id = kNoBlock;
  // Takes id 1, the only one without a region, and exists in memory alone, so it is counted by its
  // size and not through a region.
  ASSERT_TRUE(NewBlock(100, &id));
  int64_t blockBytes = 0;
  int64_t estimate = 0;
  MeasureBlockSpace(&blockBytes, &estimate);
  // The 2 bytes of the free region are not counted, since a save does not have to keep them. The
  // total is 112.
  EXPECT_EQ(blockBytes, 4 + 3 + 5 + 100);
  // Three entries of 8 bytes are the two used regions and the new block: 112 + 24 + 24 = 160.
  EXPECT_EQ(estimate, blockBytes + 8 * 3 + 24);
  // The header, the state block id and the four empty tables.
  EXPECT_EQ(EstimateDatafileSize(), estimate + 24 + 4 + 20 + 8 + 16 + 8);
}

}  // namespace
}  // namespace korvel
