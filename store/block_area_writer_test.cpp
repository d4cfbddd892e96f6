#include "store/block_area_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "store/block_content.h"
#include "store/block_maps.h"
#include "store/block_store.h"
#include "testing/block_store_for_test.h"
#include "testing/datafile_image.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

class BlockAreaWriter : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store_.ok()); }

  static BlockId Make(const std::string& text) { return BlockOfForTest(text); }
  static std::vector<uint8_t> Bytes(BlockId id) { return BlockBytesForTest(id); }
  // Writes the block area, then the state block id the save would write.
  static void Write(const DatafileForTest& out, WrittenBlockArea* written) {
    ASSERT_TRUE(WriteBlockAreaAndMap(out.file(), written));
    const std::array<uint8_t, 4> stateBlock = {0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_TRUE(WriteFileBytes(out.file(), stateBlock));
  }

  ScratchFolderForTest folder_;
  EmptyBlockStoreForTest store_;
};

TEST_F(BlockAreaWriter, WritesTheLayoutTheReaderReads) {
  Make("first");
  const BlockId freed = Make("gone");
  Make("");
  Make("third block");
  ASSERT_TRUE(FreeBlock(freed));
  DatafileForTest out(folder_.PathOf("written.kvl"));
  WrittenBlockArea written;
  Write(out, &written);

  DatafileImage expected;
  expected.regions = {{0, Text("first")}, {2, Text("")}, {3, Text("third block")}};
  expected.capacity = static_cast<uint32_t>(BlockIdCapacity());  // the store's: 20 ids
  EXPECT_EQ(expected.capacity, 20u);
  EXPECT_EQ(out.Contents(), CurrentLayoutBytes(expected));
  EXPECT_EQ(written.mapOffset, 4u + 5 + 11);
  EXPECT_EQ(written.regionCount, 3);
  EXPECT_EQ(LongArray(written.regionIds).size(), 3u);
  EXPECT_EQ(LongArray(written.regionEnds)[2], 4u + 5 + 11);
  written.Free();
  // With nothing else added, the file is as large as the estimate says, less the four
  // empty tables that are not written here.
  EXPECT_EQ(static_cast<int64_t>(out.Contents().size()),
            EstimateDatafileSize() - (20 + 8 + 16 + 8));
}

TEST_F(BlockAreaWriter, AWrittenFileReopensWithEveryBlockCleanOrChanged) {
  // A datafile whose blocks stay clean, one changed, one freed and one new.
  DatafileImage image;
  image.regions = {{1, Text("one")}, {0, Text("zero")}, {2, Text("two")}, {4, Text("four")}};
  image.capacity = 6;
  DatafileForTest original(folder_.PathOf("original.kvl"), CurrentLayoutBytes(image));
  ASSERT_TRUE(OpenBlockStore(original.file()));
  ASSERT_TRUE(WriteBlockByte(2, 0, 'T'));
  const BlockId added = Make("added");
  ASSERT_EQ(added, 3);  // the one free id below the highest region
  ASSERT_TRUE(FreeBlock(1));
  EXPECT_EQ(Bytes(4), Text("four"));  // resident and still clean

  DatafileForTest copy(folder_.PathOf("copy.kvl"));
  WrittenBlockArea written;
  Write(copy, &written);
  EXPECT_EQ(written.capacity, 5u);
  written.Free();

  ReleaseBlockStore();
  ASSERT_TRUE(OpenBlockStore(copy.file()));
  EXPECT_EQ(Bytes(0), Text("zero"));
  EXPECT_EQ(Bytes(2), Text("Two"));
  EXPECT_EQ(Bytes(4), Text("four"));
  EXPECT_EQ(Bytes(3), Text("added"));
  EXPECT_FALSE(CheckBlockId(1));
  ClearError();
}

// Many freed ids and one small block: the file is smaller than its capacity, with no
// padding, and opens with the block.
TEST_F(BlockAreaWriter, ARunOfFreedIdsIsWrittenAsTheCapacityAlone) {
  std::vector<BlockId> ids;
  for (int i = 0; i < 300; ++i) ids.push_back(Make("x"));
  for (int i = 0; i < 299; ++i) ASSERT_TRUE(FreeBlock(ids[static_cast<size_t>(i)]));
  const BlockId kept = ids.back();
  const int32_t capacity = BlockIdCapacity();
  DatafileForTest out(folder_.PathOf("sparse.kvl"));
  WrittenBlockArea written;
  Write(out, &written);
  written.Free();
  EXPECT_EQ(written.capacity, static_cast<uint32_t>(capacity));
  EXPECT_EQ(written.regionCount, 1);
  EXPECT_EQ(static_cast<int64_t>(out.Contents().size()), 4 + 1 + 48 + 8 + 4);
  ReleaseBlockStore();
  ASSERT_TRUE(OpenBlockStore(out.file()));
  EXPECT_EQ(Bytes(kept), Text("x"));
  // The ids above the one block take no room once reopened.
  EXPECT_EQ(BlockIdCapacity(), kept + 1);
}

// A retired id is kept as an empty region past the capacity, as the damaged map had it: the
// reopened file retires it again and never hands it out, and the capacity stays the store's.
TEST_F(BlockAreaWriter, ARetiredIdIsKeptAsAnEmptyRegionPastTheCapacity) {
  DatafileImage image;
  image.regions = {{0, Text("zero")}, {9, Text("past")}};
  image.capacity = 2;
  DatafileForTest original(folder_.PathOf("retired.kvl"), CurrentLayoutBytes(image));
  ASSERT_TRUE(OpenBlockStore(original.file()));
  ASSERT_TRUE(IsRetiredId(9));
  DatafileForTest out(folder_.PathOf("out.kvl"));
  WrittenBlockArea written;
  Write(out, &written);
  written.Free();
  EXPECT_EQ(written.capacity, 1u);
  DatafileImage expected;
  expected.regions = {{0, Text("zero")}, {9, {}}};
  expected.capacity = 1;
  EXPECT_EQ(out.Contents(), CurrentLayoutBytes(expected));
  ReleaseBlockStore();
  ASSERT_TRUE(OpenBlockStore(out.file()));
  EXPECT_EQ(BlockIdCapacity(), 1);
  EXPECT_TRUE(IsRetiredId(9));
  EXPECT_EQ(Bytes(0), Text("zero"));
  EXPECT_FALSE(CheckBlockId(9));
  ClearError();
  for (int i = 0; i < 40; ++i) {
    BlockId id = kNoBlock;
    ASSERT_TRUE(NewBlock(1, &id));
    EXPECT_NE(id, 9);
  }
  // Grown past it, the store keeps it inside the capacity as an empty region.
  DatafileForTest grown(folder_.PathOf("grown.kvl"));
  Write(grown, &written);
  written.Free();
  ReleaseBlockStore();
  ASSERT_TRUE(OpenBlockStore(grown.file()));
  EXPECT_FALSE(IsRetiredId(9));
  EXPECT_EQ(BlockSize(9), 0);
}

// An id far past the capacity, as a damaged map names it (its high byte set): the save
// writes the store's capacity, and the file reopens to the same blocks.
TEST_F(BlockAreaWriter, AnIdADamagedMapNamedFarPastTheCapacityIsNotWrittenAsCapacity) {
  DatafileImage image;
  image.regions = {{0x1F000000, Text("far")}, {1, Text("one")}, {0, Text("zero")}};
  image.capacity = 3;
  DatafileForTest original(folder_.PathOf("far.kvl"), CurrentLayoutBytes(image));
  ASSERT_TRUE(OpenBlockStore(original.file()));
  DatafileForTest out(folder_.PathOf("out.kvl"));
  WrittenBlockArea written;
  Write(out, &written);
  written.Free();
  EXPECT_EQ(written.capacity, 2u);
  EXPECT_EQ(written.regionCount, 3);
  ReleaseBlockStore();
  ASSERT_TRUE(OpenBlockStore(out.file()));
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(BlockIdCapacity(), 2);
  EXPECT_EQ(Bytes(0), Text("zero"));
  EXPECT_EQ(Bytes(1), Text("one"));
  EXPECT_TRUE(IsRetiredId(0x1F000000));
}

// Every block of the store by id, up to the capacity: its bytes, or none.
std::vector<std::vector<uint8_t>> BlocksOfStore() {
  std::vector<std::vector<uint8_t>> blocks;
  for (BlockId id = 0; id < BlockIdCapacity(); ++id) {
    if (!HoldsBlock(id)) {
      blocks.push_back({});
      continue;
    }
    std::vector<uint8_t> bytes = BlockBytesForTest(id);
    bytes.push_back(1);  // tells an empty block from no block
    blocks.push_back(std::move(bytes));
  }
  while (!blocks.empty() && blocks.back().empty()) blocks.pop_back();
  return blocks;
}

// Each block map of the fuzz corpus that opens, damaged or not, is written and reopened to
// the same blocks, its capacity the store's.
TEST_F(BlockAreaWriter, EveryMapTheCorpusOpensIsWrittenSoThatItReopensTheSame) {
  int opened = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(SourceTreePath("fuzz/corpus/block_maps"))) {
    SCOPED_TRACE(entry.path().filename().string());
    DatafileForTest original(folder_.PathOf("original.kvl"), ReadWholeFileForTest(entry.path()));
    if (!OpenBlockStore(original.file())) {
      ClearError();
      continue;
    }
    ++opened;
    const std::vector<std::vector<uint8_t>> blocks = BlocksOfStore();
    const int32_t capacity = BlockIdCapacity();
    DatafileForTest out(folder_.PathOf("out.kvl"));
    WrittenBlockArea written;
    Write(out, &written);
    written.Free();
    EXPECT_EQ(written.capacity, static_cast<uint32_t>(capacity));
    ReleaseBlockStore();
    ASSERT_TRUE(OpenBlockStore(out.file()));
    EXPECT_LE(BlockIdCapacity(), capacity);
    EXPECT_EQ(BlocksOfStore(), blocks);
    ReleaseBlockStore();
  }
  EXPECT_GE(opened, 5);
}

TEST_F(BlockAreaWriter, TheOpenDatafileIsNeverWrittenOver) {
  DatafileImage image;
  image.regions = {{0, Text("keep")}};
  image.capacity = 1;
  const std::vector<uint8_t> bytes = CurrentLayoutBytes(image);
  DatafileForTest original(folder_.PathOf("original.kvl"), bytes);
  ASSERT_TRUE(OpenBlockStore(original.file()));
  WrittenBlockArea written;
  EXPECT_FALSE(WriteBlockAreaAndMap(original.file(), &written));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  ClearError();
  // Not through another descriptor of the same file either.
  const int again = open(folder_.PathOf("original.kvl").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(again, 0);
  EXPECT_FALSE(WriteBlockAreaAndMap(again, &written));
  close(again);
  ClearError();
  EXPECT_EQ(original.Contents(), bytes);
}

TEST_F(BlockAreaWriter, ABlockAreaOf4GiBFailsBeforeWritingAnything) {
  // A sparse datafile whose three clean regions fill the block area up to 2^32 - 1: one more
  // byte cannot be described by 32-bit offsets.
  const std::vector<uint32_t> ends = {0x55555558u, 0xAAAAAAACu, 0xFFFFFFFFu};
  const int64_t mapOffset = ends.back();
  std::vector<uint8_t> map(48 + 8 * ends.size() + 4, 0);
  PutBigEndian(&map, 12, 2);
  PutBigEndian(&map, 16, 16);
  map[20] = 46;
  map[32] = 1;
  PutLittleEndian(&map, 36, static_cast<uint32_t>(ends.size()));
  PutLittleEndian(&map, 40, static_cast<uint32_t>(mapOffset));
  PutLittleEndian(&map, 44, 3);
  for (size_t r = 0; r < ends.size(); ++r) {
    PutLittleEndian(&map, 48 + 4 * r, static_cast<uint32_t>(r));
    PutLittleEndian(&map, 48 + 4 * ends.size() + 4 * r, ends[r]);
  }
  std::vector<uint8_t> head(4);
  PutBigEndian(&head, 0, static_cast<uint32_t>(mapOffset));
  DatafileForTest file(folder_.PathOf("huge.kvl"), head);
  ASSERT_EQ(pwrite(file.file(), map.data(), map.size(), mapOffset),
            static_cast<ssize_t>(map.size()));
  ASSERT_TRUE(OpenBlockStore(file.file()));
  Make("!");

  DatafileForTest out(folder_.PathOf("out.kvl"));
  WrittenBlockArea written;
  EXPECT_FALSE(WriteBlockAreaAndMap(out.file(), &written));
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
  EXPECT_EQ(GetErrorState().systemErrorNumber, EFBIG);
  ClearError();
  EXPECT_TRUE(out.Contents().empty());
}

}  // namespace
}  // namespace korvel
