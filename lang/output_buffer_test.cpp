/*
 * Runs small writers inside collections and compares the resulting bytes, block sizes and error
 * codes with values worked out by hand. Most cases go through Collect, which runs the writer,
 * copies the stream and frees its block. The rest call the collector directly, or append with no
 * collection running. Writers that provoke an error clear it before they go on, so that later
 * checks start clean.
 */
#include "lang/output_buffer.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "store/block_content.h"
#include "testing/block_fixtures.h"
#include "testing/counted_text.h"

namespace korvel {
namespace {

using fixtures::BlockStoreTest;
using fixtures::Counted;
using Bytes = std::vector<uint8_t>;

using OutputBuffers = BlockStoreTest;

// Runs the writer in a collection and answers the stream, expecting success.
template <typename Writer>
Bytes Collect(Writer writer) {
  // The bytes are copied out before the block is freed, so the tests compare plain vectors and
  // have nothing to release.
  BlockId block = kNoBlock;
  EXPECT_TRUE(CollectOutputIntoBlock(writer, &block));
  Bytes bytes = BlockBytesForTest(block);
  FreeBlock(block);
  return bytes;
}

TEST_F(OutputBuffers, EmptyAndOneByteStreams) {
  EXPECT_TRUE(Collect([] {}).empty());
  int32_t sizeDuring = 0;
  EXPECT_EQ(Collect([&] {
              AppendOutputByte(0x141);
              sizeDuring = BlockSize(GetOutputBuffer().block);
            }),
            Bytes{0x41});
  // One byte written plus 512 spare gives 513. The size is taken inside the writer because the
  // trim removes the spare bytes afterwards.
  EXPECT_EQ(sizeDuring, 513);
}

TEST_F(OutputBuffers, FieldsGoLeastSignificantByteFirst) {
  const Bytes stream = Collect([] {
    const int32_t start = OutputLength();
    AppendOutputByte(1);
    AppendOutputWord(0x0302);
    AppendOutputLong(0x07060504);
    // One byte, a word and a long take 1 + 2 + 4 = 7 bytes.
    EXPECT_EQ(OutputLengthSince(start), 7);
    AppendOutputText(Counted("ab"));
    AppendOutputReturn();
  });
  EXPECT_EQ(stream, (Bytes{1, 2, 3, 4, 5, 6, 7, 'a', 'b', 13}));
}

TEST_F(OutputBuffers, ReservationsGrowAtTheCapacityAndPatchLater) {
  const Bytes stream = Collect([] {
    int32_t offset = -1;
    ASSERT_TRUE(ReserveOutputSpace(4, &offset));
    EXPECT_EQ(offset, 0);
    // The new length 4 plus 512 spare bytes.
    EXPECT_EQ(GetOutputBuffer().capacity, 516);
    // Up to exactly the capacity: the block grows.
    ASSERT_TRUE(ReserveOutputSpace(512, &offset));
    EXPECT_EQ(offset, 4);
    // The new length 4 + 512 = 516 equals the capacity, which already triggers growth, to 516 +
    // 512 = 1028.
    EXPECT_EQ(GetOutputBuffer().capacity, 1028);
    const Bytes patch = {9, 8, 7, 6};
    EXPECT_TRUE(WriteOutputAt(patch, 0, 4));
    // A patch may not reach past what is written.
    EXPECT_FALSE(WriteOutputAt(patch, 514, 4));
    EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
    ClearError();
  });
  ASSERT_EQ(stream.size(), 516u);
  EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 4), (Bytes{9, 8, 7, 6}));
  // What was reserved but never written is zeros.
  for (size_t i = 4; i < stream.size(); ++i) EXPECT_EQ(stream[i], 0) << i;
}

TEST_F(OutputBuffers, PadToEven) {
  const Bytes stream = Collect([] {
    EXPECT_TRUE(PadOutputToEven());
    // An empty stream is even already, so no pad is added.
    EXPECT_EQ(OutputLength(), 0);
    AppendOutputByte(5);
    EXPECT_TRUE(PadOutputToEven());
    EXPECT_EQ(OutputLength(), 2);
    AppendOutputByte(6);
  });
  // The zero between 5 and 6 is the pad, which no append wrote.
  EXPECT_EQ(stream, (Bytes{5, 0, 6}));
}

TEST_F(OutputBuffers, NestedCollectionsKeepTheirOwnBytes) {
  BlockId inner = kNoBlock;
  const Bytes outer = Collect([&] {
    AppendOutputByte(1);
    AppendOutputByte(2);
    // Noted before the inner collection starts, to show that the outer buffer comes back with its
    // capacity as well as its length.
    const int32_t capacity = GetOutputBuffer().capacity;
    EXPECT_TRUE(CollectOutputIntoBlock([] { AppendOutputWord(0x0A0B); }, &inner));
    EXPECT_EQ(OutputLength(), 2);
    EXPECT_EQ(GetOutputBuffer().capacity, capacity);
    AppendOutputByte(3);
  });
  EXPECT_EQ(outer, (Bytes{1, 2, 3}));
  EXPECT_EQ(BlockBytesForTest(inner), (Bytes{0x0B, 0x0A}));
  // The end of the outermost collection brings back the state in which no block is set.
  EXPECT_EQ(GetOutputBuffer().block, kNoBlock);
}

TEST_F(OutputBuffers, BlocksAndHandlesAppendWhole) {
  const BlockId source = BlockOfForTest(Bytes{1, 2, 3, 4, 5});
  MemHandle handle = kNoMemHandle;
  ASSERT_TRUE(AllocMemHandle(2, &handle));
  MemHandleBytes(handle)[0] = 8;
  MemHandleBytes(handle)[1] = 9;
  const Bytes stream = Collect([&] {
    // Offset 1 and count 2 take the bytes 2 and 3 from the source.
    EXPECT_TRUE(AppendBlockBytesToOutput(source, 1, 2));
    EXPECT_TRUE(AppendWholeBlockToOutput(source));
    EXPECT_TRUE(AppendHandleToOutput(handle));
  });
  EXPECT_EQ(stream, (Bytes{2, 3, 1, 2, 3, 4, 5, 8, 9}));
  FreeMemHandle(handle);
}

// Outside a collection there is no block: an append fails and writes nowhere, block 0
// included.
TEST_F(OutputBuffers, StrayAppendsFailOutsideACollection) {
  const BlockId first = BlockOfForTest(Bytes{7, 7});
  // Id 0 belongs to a real block, so a stray write that took 0 for its target would show in these
  // bytes.
  ASSERT_EQ(first, 0);
  EXPECT_FALSE(AppendOutputByte(1));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  ClearError();
  EXPECT_EQ(BlockBytesForTest(first), (Bytes{7, 7}));
  EXPECT_EQ(GetOutputBuffer().length, 0);
}

TEST_F(OutputBuffers, BadCountsFailWith710AndChangeNothing) {
  const Bytes stream = Collect([] {
    AppendOutputByte(1);
    const OutputBuffer before = GetOutputBuffer();
    int32_t offset = 0;
    EXPECT_FALSE(ReserveOutputSpace(-1, &offset));
    EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
    ClearError();
    // One byte is already written, so the sum passes the 32-bit range and is refused before any
    // resize is tried.
    EXPECT_FALSE(ReserveOutputSpace(INT32_MAX, &offset));
    EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
    ClearError();
    EXPECT_EQ(GetOutputBuffer().length, before.length);
    EXPECT_EQ(GetOutputBuffer().capacity, before.capacity);
    // A failed resize changes nothing either.
    FailNextAllocations(1);
    // The capacity is 513 here, and 1 + 600 = 601 exceeds it, so the reservation has to resize and
    // meets the forced failure.
    EXPECT_FALSE(ReserveOutputSpace(600, &offset));
    ClearAllocationFailures();
    ClearError();
    EXPECT_EQ(GetOutputBuffer().length, before.length);
    EXPECT_EQ(GetOutputBuffer().capacity, before.capacity);
    // The stream carries on after the three refusals, directly behind the first byte.
    AppendOutputByte(2);
  });
  EXPECT_EQ(stream, (Bytes{1, 2}));
}

// The reservation of a write that fails stays counted, and reads as zeros.
TEST_F(OutputBuffers, FailedWritesLeaveZeros) {
  const Bytes stream = Collect([] {
    AppendOutputByte(1);
    // Three bytes are reserved before the copy fails, so the length is 4 and the next byte lands
    // at offset 4.
    EXPECT_FALSE(AppendBlockBytesToOutput(kNoBlock, 0, 3));
    ClearError();
    AppendOutputByte(2);
  });
  EXPECT_EQ(stream, (Bytes{1, 0, 0, 0, 2}));
}

// The collected bytes' block is trimmed to their length, which asks for no memory: a
// collection that ends while allocations fail still hands its block over.
TEST_F(OutputBuffers, TheTrimOfTheBlockNeedsNoMemory) {
  const int32_t before = LiveMemHandleCount();
  BlockId block = kNoBlock;
  EXPECT_TRUE(CollectOutputIntoBlock(
      [] {
        AppendOutputByte(1);
        // The failure is armed after the last append, so an allocation made by the trim would be
        // the one to hit it.
        FailNextAllocations(1);
      },
      &block));
  // The trim did not use up the armed failure, so it is cleared before it can reach later
  // allocations.
  ClearAllocationFailures();
  EXPECT_FALSE(ErrorPending());
  ASSERT_NE(block, kNoBlock);
  EXPECT_EQ(BlockSize(block), 1);
  FreeBlock(block);
  // The handle count is back where it began, so the collection left nothing allocated behind.
  EXPECT_EQ(LiveMemHandleCount(), before);
  EXPECT_EQ(GetOutputBuffer().block, kNoBlock);
}

}  // namespace
}  // namespace korvel
