/*
 * Exercises reads, writes, range edits, typed elements, strings, file reads and duplicates of
 * blocks against a store set up for each test. Blocks mostly hold a counting pattern, so a byte's
 * value tells which offset it came from, and a fresh block of the same pattern serves as the
 * reference for "unchanged". The error state outlives a call, so an expected failure is checked
 * and cleared before the next step that looks at it.
 */
#include "store/block_content.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "foundation/error_state.h"
#include "testing/block_store_for_test.h"
#include "testing/datafile_image.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

class BlockContent : public testing::Test {
 protected:
  // A fatal failure here makes the test framework skip the test body, so no test runs on a store
  // that did not open.
  void SetUp() override { ASSERT_TRUE(store_.ok()); }

  // A block of size bytes holding 0, 1, 2, ...
  static BlockId Counting(int32_t size) {
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // The uint8_t counter wraps at 256: in a block of 300 bytes, offset 255 holds 255, offset 256
    // holds 0 and offset 299 holds 43.
    std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    BlockId id = kNoBlock;
    // EXPECT rather than ASSERT, as a fatal assertion needs a function returning void; on failure
    // the caller gets the id as the call left it.
    EXPECT_TRUE(NewBlockFromBytes(bytes, size, &id));
    return id;
  }
  static std::vector<uint8_t> Bytes(BlockId id) { return BlockBytesForTest(id); }
  // Clears the error even when the code was wrong, so one bad case does not spill into the next.
  static void ExpectBadRange() {
    EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
    ClearError();
  }

  EmptyBlockStoreForTest store_;
};

TEST_F(BlockContent, ResizeBlockRangeOpensAndClosesGaps) {
  // The widened part of a range keeps whatever was there: only the moved bytes are checked.
  BlockId id = Counting(10);
  // [4, 6) becomes [4, 9): the four bytes from offset 6 move to offset 9, and the size goes from
  // 10 to 10 - 2 + 5 = 13.
  ASSERT_TRUE(ResizeBlockRange(id, 4, 2, 5));
  std::vector<uint8_t> bytes = Bytes(id);
  ASSERT_EQ(bytes.size(), 13u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6),
            (std::vector<uint8_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 9, bytes.end()),
            (std::vector<uint8_t>{6, 7, 8, 9}));

  id = Counting(10);
  // [4, 9) disappears, so the byte 9 lands at offset 4 and five bytes remain.
  ASSERT_TRUE(ResizeBlockRange(id, 4, 5, 0));
  EXPECT_EQ(Bytes(id), (std::vector<uint8_t>{0, 1, 2, 3, 9}));

  id = Counting(10);
  ASSERT_TRUE(ResizeBlockRange(id, 10, 0, 3));  // an insertion at the end
  EXPECT_EQ(BlockSize(id), 13);
  ASSERT_TRUE(ResizeBlockRange(id, 0, 13, 0));
  EXPECT_EQ(BlockSize(id), 0);
}

TEST_F(BlockContent, RangedEditsOutsideTheBlockFailWith712AndChangeNothing) {
  const BlockId id = Counting(10);
  struct Case {
    int32_t offset, oldLength, newLength;
  };
  // In order: a negative offset, a range ending at 11 in a block of 10, a start past the end, two
  // negative lengths, and a growth whose new size, 10 + 0x7FFFFFF8, does not fit in a signed
  // 32-bit integer.
  for (const Case& c : {Case{-1, 0, 2}, Case{4, 7, 2}, Case{11, 0, 1}, Case{0, -1, 2},
                        Case{0, 2, -1}, Case{0, 0, 0x7FFFFFF8}}) {
    EXPECT_FALSE(ResizeBlockRange(id, c.offset, c.oldLength, c.newLength))
        << c.offset << " " << c.oldLength << " " << c.newLength;
    ExpectBadRange();
    EXPECT_EQ(Bytes(id), Bytes(Counting(10)));
  }
  // Five bytes, [5, 10), would land on [6, 11), one past the end of the block.
  EXPECT_FALSE(MoveBlockTailUp(id, 5, 6, 11));
  ExpectBadRange();
  EXPECT_FALSE(MoveBlockTailDown(id, -1, 2, 5));
  ExpectBadRange();
  EXPECT_TRUE(MoveBlockTailUp(id, 5, 6, 6 - 1));  // end <= to: nothing to move
  EXPECT_EQ(Bytes(id), Bytes(Counting(10)));
}

TEST_F(BlockContent, AFailedGrowthOfARangeLeavesTheBlockAsItWas) {
  const BlockId id = Counting(10);
  FailNextAllocations(1);  // the handle's growth
  EXPECT_FALSE(ResizeBlockRange(id, 2, 1, 40));
  // Injection ends before the comparison, which itself builds a new reference block.
  ClearAllocationFailures();
  ClearError();
  EXPECT_EQ(Bytes(id), Bytes(Counting(10)));

  // The bytes the gap's closing overwrites are saved first; the block's shrink then asks for
  // no memory: the bytes after the range move down and the block shrinks.
  FailAllocationsAfter(1);
  // [2, 7) shrinks to one byte: the 2 stays, and 7, 8, 9 move down from offset 7 to offset 3.
  EXPECT_TRUE(ResizeBlockRange(id, 2, 5, 1));
  ClearAllocationFailures();
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(Bytes(id), (std::vector<uint8_t>{0, 1, 2, 7, 8, 9}));
}

TEST_F(BlockContent, OffsetsAndCountsAreCheckedAgainstTheBlock) {
  const BlockId id = Counting(8);
  std::vector<uint8_t> buffer(16);
  struct Case {
    int32_t offset, count;
    bool ok;
  };
  // An empty range at the very end is valid. The last case would overflow if offset and count were
  // added in 32 bits.
  for (const Case& c : {Case{0, 8, true}, Case{8, 0, true}, Case{7, 1, true}, Case{7, 2, false},
                        Case{-1, 1, false}, Case{0, -1, false}, Case{0x7FFFFFFF, 1, false}}) {
    EXPECT_EQ(ReadBlockBytes(buffer, id, c.offset, c.count), c.ok) << c.offset << " " << c.count;
    // Writes back what the read just fetched, so the block keeps its pattern through the table.
    EXPECT_EQ(WriteBlockBytes(buffer, id, c.offset, c.count), c.ok) << c.offset << " " << c.count;
    if (!c.ok) ExpectBadRange();
  }
  // A count beyond the caller's own buffer is refused too.
  EXPECT_FALSE(ReadBlockBytes(std::span<uint8_t>(buffer).first(2), id, 0, 4));
  ExpectBadRange();

  double value = 0;
  EXPECT_TRUE(ReadBlockDouble(id, 0, &value));
  // Eight bytes hold a single double; index 1 would start at offset 8.
  EXPECT_FALSE(ReadBlockDouble(id, 1, &value));
  ExpectBadRange();
  EXPECT_FALSE(WriteBlockLong(id, 2, 0));
  ExpectBadRange();
  // The byte offset, twice the index, does not fit in a signed 32-bit integer.
  EXPECT_FALSE(WriteBlockWord(id, 0x7FFFFFFF, 0));
  ExpectBadRange();
  // The source [4, 8) fits, but the destination [5, 9) does not.
  EXPECT_FALSE(CopyBlockRange(id, id, 4, 5, 4));
  ExpectBadRange();
}

TEST_F(BlockContent, TypedElementsAndCounts) {
  BlockId id = kNoBlock;
  ASSERT_TRUE(NewBlockOfBytes(10, &id));
  // A trailing part of an element is not counted: 10 / 4 gives 2.
  EXPECT_EQ(BlockElementCount(id, 4), 2);
  EXPECT_EQ(BlockWordCount(id), 5);
  EXPECT_EQ(BlockLongCount(id), 2);
  EXPECT_EQ(BlockDoubleCount(id), 1);
  EXPECT_EQ(BlockElementCount(id, 0), 0);
  ExpectBadRange();

  ASSERT_TRUE(WriteBlockByte(id, 0, 0xFF));
  int16_t signedByte = 0;
  ASSERT_TRUE(ReadBlockByteSigned(id, 0, &signedByte));
  EXPECT_EQ(signedByte, -1);
  ASSERT_TRUE(WriteBlockWord(id, 1, 0x12345));
  uint16_t word = 0;
  ASSERT_TRUE(ReadBlockWord(id, 1, &word));
  EXPECT_EQ(word, 0x2345);
  ASSERT_TRUE(WriteBlockLong(id, 1, -7));
  int32_t longValue = 0;
  ASSERT_TRUE(ReadBlockLong(id, 1, &longValue));
  EXPECT_EQ(longValue, -7);

  BlockId doubles = kNoBlock;
  ASSERT_TRUE(NewBlockOfDoubles(3, &doubles));
  const double x = -2.5;
  ASSERT_TRUE(WriteBlockDouble(doubles, 2, &x));
  double y = 0;
  ASSERT_TRUE(ReadBlockDouble(doubles, 2, &y));
  EXPECT_EQ(y, -2.5);
  std::array<uint8_t, 8> element{};
  ASSERT_TRUE(ReadBlockElement(doubles, 2, element, 8));
  ASSERT_TRUE(WriteBlockElement(doubles, 0, element, 8));
  ASSERT_TRUE(ReadBlockDouble(doubles, 0, &y));
  EXPECT_EQ(y, -2.5);

  BlockId longs = kNoBlock;
  ASSERT_TRUE(NewBlockOfLongs(2, &longs));
  ASSERT_TRUE(CopyBlockDoubles(longs, doubles, 1));
  ASSERT_TRUE(ReadBlockDouble(longs, 0, &y));
  EXPECT_EQ(y, -2.5);
  // Two doubles need 16 bytes: the source has 24, the destination 8.
  EXPECT_FALSE(CopyBlockDoubles(longs, doubles, 2));
  ExpectBadRange();
}

TEST_F(BlockContent, StringsPrefixesAndWholeBlockWrites) {
  BlockId id = Counting(300);
  CountedString text;
  ASSERT_TRUE(ReadBlockPString(id, 0, 300, &text));
  EXPECT_EQ(CountedLength(text), 255);
  // The string's byte 0 is its length, so character 255 comes from block offset 254.
  EXPECT_EQ(text.bytes[255], 254);
  ASSERT_TRUE(ReadBlockPString(id, 296, 4, &text));
  EXPECT_EQ(CountedLength(text), 4);
  EXPECT_EQ(text.bytes[1], 296 % 256);
  EXPECT_FALSE(ReadBlockPString(id, 296, 5, &text));
  ExpectBadRange();

  BlockId fromText = kNoBlock;
  // Relies on the refused read above leaving text as it was: the four bytes from offset 296. The
  // length byte does not go into the block.
  ASSERT_TRUE(NewBlockFromPString(text, &fromText));
  EXPECT_EQ(Bytes(fromText), (std::vector<uint8_t>{40, 41, 42, 43}));

  const std::vector<uint8_t> three = {7, 8, 9};
  ASSERT_TRUE(SetBlockBytes(id, three, 3));
  EXPECT_EQ(Bytes(id), three);
  std::array<uint8_t, 2> prefix{};
  ASSERT_TRUE(ReadBlockPrefix(id, prefix, 2));
  EXPECT_EQ(prefix[1], 8);

  BlockId both = kNoBlock;
  ASSERT_TRUE(NewBlockOfBytes(8, &both));
  ASSERT_TRUE(ConcatBlocksInto(both, id, fromText));
  const std::vector<uint8_t> joined = Bytes(both);
  EXPECT_EQ(std::vector<uint8_t>(joined.begin(), joined.begin() + 7),
            (std::vector<uint8_t>{7, 8, 9, 40, 41, 42, 43}));
  ASSERT_TRUE(ResizeBlock(both, 6));
  EXPECT_FALSE(ConcatBlocksInto(both, id, fromText));
  ExpectBadRange();
}

TEST_F(BlockContent, FilesReadIntoBlocksAtTheirPosition) {
  ScratchFolderForTest folder;
  DatafileForTest file(folder.PathOf("bytes"), {10, 11, 12, 13, 14});
  ASSERT_TRUE(SetFilePosition(file.file(), 1));
  const BlockId id = Counting(6);
  // Starts at file position 1, so 11, 12, 13 land at offsets 2 to 4 and the position moves to 4.
  ASSERT_TRUE(ReadFileIntoBlock(file.file(), id, 2, 3));
  EXPECT_EQ(Bytes(id), (std::vector<uint8_t>{0, 1, 11, 12, 13, 5}));
  EXPECT_FALSE(ReadFileIntoBlock(file.file(), id, 0, 2));  // one byte is left
  EXPECT_EQ(GetErrorState().systemErrorNumber, 65535);
  ClearError();
  EXPECT_FALSE(ReadFileIntoBlock(file.file(), id, 5, 2));
  ExpectBadRange();
}

TEST_F(BlockContent, Duplicates) {
  // A start value other than -1 shows that the failing call sets the result.
  BlockId copy = 5;
  EXPECT_FALSE(DuplicateBlock(kNoBlock, &copy));
  EXPECT_EQ(copy, kNoBlock);
  EXPECT_FALSE(ErrorPending());

  const BlockId id = Counting(6);
  ASSERT_TRUE(DuplicateBlock(id, &copy));
  EXPECT_NE(copy, id);
  EXPECT_EQ(Bytes(copy), Bytes(id));

  BlockId variable = id;
  // The variable moves to the new block; the original stays alive under id.
  EXPECT_TRUE(DuplicateBlockInPlace(&variable));
  EXPECT_NE(variable, id);
  EXPECT_EQ(Bytes(variable), Bytes(id));
  variable = kNoBlock;
  EXPECT_FALSE(DuplicateBlockInPlace(&variable));
  EXPECT_EQ(variable, kNoBlock);

  // A failed copy frees the new block and leaves -1.
  const int32_t capacity = BlockIdCapacity();
  const int32_t live = LiveMemHandleCount();
  variable = id;
  FailNextAllocations(1);
  EXPECT_FALSE(DuplicateBlockInPlace(&variable));
  ClearAllocationFailures();
  EXPECT_EQ(variable, kNoBlock);
  EXPECT_EQ(LiveMemHandleCount(), live);
  EXPECT_EQ(BlockIdCapacity(), capacity);
}

}  // namespace
}  // namespace korvel
