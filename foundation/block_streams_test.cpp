// The input stream bound to a block of the block store, and stored blocks read from it.

#include <gtest/gtest.h>

#include <vector>

#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "store/block_content.h"
#include "testing/block_store_for_test.h"

namespace korvel {
namespace {

// Each test starts from an empty block store, and SetUp stops the test if the store could not be
// made.
class BlockStreams : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store_.ok()); }

  static BlockId BlockOf(const std::vector<uint8_t>& bytes) { return BlockOfForTest(bytes); }
  static std::vector<uint8_t> Bytes(BlockId id) { return BlockBytesForTest(id); }

  EmptyBlockStoreForTest store_;
};

// What the reader callback saw, carried out to the test, since the stream binding is gone once
// RunReaderOnBlock returns.
struct BigEndianRead {
  int16_t word = 0;
  int32_t longValue = 0;
  double extended = 0;
  BlockId longs = kNoBlock;
  uint64_t positionAfter = 0;
  bool ok = false;
};

void ReadBigEndianRecord(BigEndianRead* out) {
  SetStreamByteOrder(kBigEndianInput);
  uint8_t first = ReadStreamByte();
  // The reads are chained, so the first failure stops the rest and leaves ok false. Their order
  // must match the byte layout of the source block, as each read starts where the previous one
  // ended.
  out->ok = first == 0xAA && ReadStreamWord(&out->word) && ReadStreamLong(&out->longValue) &&
            ReadStreamExtended(&out->extended) && ReadStreamLongBlock(&out->longs);
  // Taken while the block is still bound.
  out->positionAfter = GetStreamState().readPosition;
}

TEST_F(BlockStreams, ABlockBoundInputReadsTypedValuesAndStoredBlocks) {
  const BlockId source = BlockOf({
      0xAA, 0x00,                                                  // a byte, then even
      0x12, 0x34,                                                  // word
      0xFF, 0xFF, 0xFF, 0xFE,                                      // long, at an even place
      0x40, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // extended 3.0
      0x00, 0x00,                                                  // to a multiple of 4
      0x00, 0x00, 0x00, 0x08,                                      // stored block of 8 bytes
      0x00, 0x00, 0x00, 0x01, 0x80, 0x00, 0x00, 0x02,
  });
  BigEndianRead read;
  RunReaderOnBlock(&read, ReadBigEndianRecord, source);
  ASSERT_TRUE(read.ok);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(read.word, 0x1234);
  EXPECT_EQ(read.longValue, -2);
  EXPECT_EQ(read.extended, 3.0);
  // The word fills bytes 2 to 3, the long 4 to 7 and the extended 8 to 17. Two bytes of padding
  // lead to the length at 20, and the 8 data bytes from 24 end at 32.
  EXPECT_EQ(read.positionAfter, 32u);
  // Each 32-bit value of the big-endian block is turned to the machine's order.
  int32_t value = 0;
  ASSERT_TRUE(ReadBlockLong(read.longs, 0, &value));
  EXPECT_EQ(value, 1);
  ASSERT_TRUE(ReadBlockLong(read.longs, 1, &value));
  EXPECT_EQ(value, static_cast<int32_t>(0x80000002u));
  // The binding is undone.
  EXPECT_EQ(GetStreamState().readRoutine, StreamRoutine::None);
}

struct StoredBlock {
  BlockId id = kNoBlock;
  bool ok = false;
};

void ReadLittleEndianBlock(StoredBlock* out) {
  SetStreamByteOrder(kLittleEndianInput);
  out->ok = ReadStreamLongBlock(&out->id);
}

TEST_F(BlockStreams, StoredBlocksOfLittleEndianInputKeepTheirBytes) {
  const BlockId source = BlockOf({4, 0, 0, 0, 1, 2, 3, 4});
  StoredBlock read;
  RunReaderOnBlock(&read, ReadLittleEndianBlock, source);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(Bytes(read.id), (std::vector<uint8_t>{1, 2, 3, 4}));

  // A stored length of 0 is valid: it gives a real block of size 0, not a failure.
  const BlockId empty = BlockOf({0, 0, 0, 0});
  RunReaderOnBlock(&read, ReadLittleEndianBlock, empty);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(BlockSize(read.id), 0);
}

// The four inputs are a length of 5 with only 4 bytes behind it, a length of -1, the largest
// positive length with a single byte behind it, and a length field cut off after two bytes.
TEST_F(BlockStreams, DamagedStoredLengthsFailWithoutLeavingABlock) {
  for (const std::vector<uint8_t>& bytes :
       {std::vector<uint8_t>{5, 0, 0, 0, 1, 2, 3, 4}, std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF},
        std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x7F, 1}, std::vector<uint8_t>{4, 0}}) {
    const BlockId source = BlockOf(bytes);
    // The baselines are taken after the source block is made, so a difference can only come from
    // the failed read.
    const int32_t live = LiveMemHandleCount();
    const int64_t committed = GetBlockStoreState().committedBytes;
    StoredBlock read;
    RunReaderOnBlock(&read, ReadLittleEndianBlock, source);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(ErrorPending());
    EXPECT_EQ(LiveMemHandleCount(), live);
    EXPECT_EQ(GetBlockStoreState().committedBytes, committed);
    // Without this, the next round's ErrorPending check could pass on this round's error.
    ClearError();
  }
}

struct Nested {
  int32_t outerAfter = 0;
  int32_t inner = 0;
};

void ReadInner(Nested* out) {
  SetStreamByteOrder(kLittleEndianInput);
  out->inner = ReadLongValue();
}

// Reads an inner block's id from the outer block, runs a second reader on that block, then goes on
// reading the outer one. Getting the 9 at offset 4 shows that the outer binding and its position
// came back.
void ReadOuter(Nested* out) {
  SetStreamByteOrder(kLittleEndianInput);
  const BlockId inner = ReadLongValue();
  RunReaderOnBlock(out, ReadInner, inner);
  out->outerAfter = ReadLongValue();
}

TEST_F(BlockStreams, BlockBindingsNestAndABadBlockRunsNoReader) {
  const BlockId inner = BlockOf({7, 0, 0, 0});
  // The id is stored as one byte with three zeros above it, so this works only for ids below 256.
  const BlockId outer = BlockOf({static_cast<uint8_t>(inner), 0, 0, 0, 9, 0, 0, 0});
  Nested read;
  RunReaderOnBlock(&read, ReadOuter, outer);
  EXPECT_EQ(read.inner, 7);
  EXPECT_EQ(read.outerAfter, 9);
  EXPECT_FALSE(ErrorPending());

  // Clearing the 7 left from the first run lets the last check show that ReadInner never ran for
  // an id that names no block.
  read = Nested{};
  RunReaderOnBlock(&read, ReadInner, 5000);
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  EXPECT_EQ(read.inner, 0);
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

// Counts the writes that succeed. The byte goes to 0, the long to 4 through 7 and the word to 8
// and 9, so the two bytes left cannot hold the double.
void WriteRecord(int* written) {
  *written = 0;
  if (WriteStreamByte(0xAB)) ++*written;
  if (WriteStreamLong(-2)) ++*written;  // padded to 4
  if (WriteStreamWord(0x1234)) ++*written;
  // Its padding would pass the block's 12 bytes: the transfer writes nothing.
  if (WriteStreamDouble(1.0)) ++*written;
}

TEST_F(BlockStreams, ABlockBoundOutputWritesUpToTheBlocksEnd) {
  // The 0xEE fill tells written bytes from untouched ones: the padding at 1 to 3 must turn to 0,
  // while the last two bytes must stay 0xEE.
  const BlockId target = BlockOf(std::vector<uint8_t>(12, 0xEE));
  int written = 0;
  RunWriterOnBlock(&written, WriteRecord, target);
  EXPECT_EQ(written, 3);
  EXPECT_EQ(GetErrorState().systemErrorNumber, 65535);
  ClearError();
  EXPECT_EQ(Bytes(target),
            (std::vector<uint8_t>{0xAB, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 0xEE, 0xEE}));
  EXPECT_EQ(GetStreamState().writeRoutine, StreamRoutine::None);
  RunWriterOnBlock(&written, WriteRecord, 5000);
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
}

}  // namespace
}  // namespace korvel
