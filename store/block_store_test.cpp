/*
 * Drives the block store through its public calls and checks the results against the one global
 * block table and the scratch file's length. The expected numbers assume a fresh store: ids from
 * 0, a table capacity of 0 and byte counters at 4. Failures are provoked with allocation limits
 * and file-size limits, after which the counters, sizes and contents must be what they were before
 * the call. Expected errors are cleared by hand before another one is checked.
 */
#include "store/block_store.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <numeric>
#include <vector>

#include "foundation/file_system.h"

#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "store/block_table.h"
#include "testing/block_store_for_test.h"

namespace korvel {
namespace {

class BlockStore : public testing::Test {
 protected:
  // The member store_ is built before SetUp runs; a fatal failure here keeps the test body from
  // running without a store.
  void SetUp() override { ASSERT_TRUE(store_.ok()); }

  // Checks with EXPECT because ASSERT works only in a function that returns void.
  static BlockId Make(int32_t size) {
    BlockId id = kNoBlock;
    EXPECT_TRUE(NewBlock(size, &id));
    return id;
  }
  // Writes first, first + 1 and so on, so that a byte's value tells its offset: after Fill(id, 3)
  // byte 99 holds 102.
  static void Fill(BlockId id, uint8_t first) {
    LockedBlock block(id, LockedBlock::Access::Write);
    ASSERT_TRUE(block.ok());
    std::span<uint8_t> bytes = block.bytes();
    std::iota(bytes.begin(), bytes.end(), first);
  }
  // The vector is built before the lock object is destroyed, so the caller gets a copy that needs
  // no lock.
  static std::vector<uint8_t> Bytes(BlockId id) {
    LockedBlock block(id, LockedBlock::Access::Read);
    EXPECT_TRUE(block.ok());
    return {block.bytes().begin(), block.bytes().end()};
  }
  // A reference to the live table: a test that compares before with after must copy it into a
  // BlockTable first.
  static const BlockTable& T() { return GetBlockStoreState(); }
  static int64_t ScratchSize() {
    // Starts at -1 so that a failed read cannot pass for an empty file.
    int64_t length = -1;
    EXPECT_TRUE(GetFileLength(GetFileState().scratchFile, &length));
    return length;
  }

  EmptyBlockStoreForTest store_;
};

TEST_F(BlockStore, IdsAreHandedOutAscendingThenMostRecentlyFreedFirst) {
  EXPECT_EQ(BlockIdCapacity(), 0);
  EXPECT_EQ(Make(8), 0);
  EXPECT_EQ(BlockIdCapacity(), 20);
  EXPECT_EQ(Make(8), 1);
  for (int i = 2; i < 6; ++i) EXPECT_EQ(Make(1), i);
  // Freeing 3 and then 5 makes the free list begin 5, 3, 6: the last id freed comes back first,
  // and the untouched ids follow.
  ASSERT_TRUE(FreeBlock(3));
  ASSERT_TRUE(FreeBlock(5));
  EXPECT_EQ(Make(1), 5);
  EXPECT_EQ(Make(1), 3);
  EXPECT_EQ(Make(1), 6);
}

TEST_F(BlockStore, TheTableGrowsByAQuarterPlusTwenty) {
  for (int i = 0; i < 20; ++i) Make(0);
  EXPECT_EQ(BlockIdCapacity(), 20);
  EXPECT_EQ(Make(0), 20);
  EXPECT_EQ(BlockIdCapacity(), 45);  // 20 + 20/4 + 20
}

TEST_F(BlockStore, AFailedGrowthOfTheTableChangesNothing) {
  for (int i = 0; i < 20; ++i) Make(4);
  // This has to be a copy, since T() shows the table as it is after the failure.
  const BlockTable before = T();
  // The block's handle, the scratch map's two arrays and the first per-id array succeed:
  // the table's growth fails half-way.
  FailAllocationsAfter(4);
  BlockId id = kNoBlock;
  EXPECT_FALSE(NewBlock(4, &id));
  ClearAllocationFailures();
  EXPECT_EQ(GetErrorState().errorCode, kOutOfMemory);
  EXPECT_EQ(T().capacity, 20);
  EXPECT_EQ(T().committedBytes, before.committedBytes);
  EXPECT_EQ(T().scratchBlockCount, before.scratchBlockCount);
  // All 20 ids are in use, so an id found in the free list could only come from the growth that
  // was undone.
  EXPECT_EQ(T().freeHead, kNoBlock);
  ClearError();
  EXPECT_EQ(Make(4), 20);
}

// A growth of the table that fails at any of its allocations undoes itself whole: every id
// array keeps the table's size, so that no unwritten entry can name a handle, and releasing
// the store frees none but its own.
TEST_F(BlockStore, AGrowthFailingAnywhereLeavesTheIdArraysAtTheTablesSize) {
  for (int i = 0; i < 20; ++i) Make(4);
  // This handle is the test's own and must outlive ReleaseBlockStore below.
  MemHandle owned = kNoMemHandle;
  ASSERT_TRUE(AllocMemHandle(8, &owned));
  // Lets one more allocation through on each pass until the block is made, which moves the failure
  // along the steps of the growth.
  for (int32_t allowed = 0; allowed < 8; ++allowed) {
    SCOPED_TRACE(allowed);
    FailAllocationsAfter(allowed);
    BlockId id = kNoBlock;
    const bool made = NewBlock(4, &id);
    ClearAllocationFailures();
    ClearError();
    const auto capacity = static_cast<int32_t>(T().capacity);
    EXPECT_EQ(capacity, made ? 45 : 20);
    // Two arrays take 4 bytes per id and the slots take 1: 80, 80 and 20 bytes at the old
    // capacity, 180, 180 and 45 at the new one.
    EXPECT_EQ(MemHandleSize(T().regionOrNext), 4 * capacity);
    EXPECT_EQ(MemHandleSize(T().residentHandles), 4 * capacity);
    EXPECT_EQ(MemHandleSize(T().pageSlots), capacity);
    if (made) break;
  }
  ReleaseBlockStore();
  EXPECT_TRUE(IsLiveMemHandle(owned));
  FreeMemHandle(owned);
  // The fixture's store was released above, so an empty one is left in its place.
  ASSERT_TRUE(NewEmptyBlockStore());
}

TEST_F(BlockStore, SizeZeroBlocksAndBadIds) {
  const BlockId empty = Make(0);
  // A bad id also yields size 0, so only the error state tells an empty block from one that does
  // not exist.
  EXPECT_EQ(BlockSize(empty), 0);
  EXPECT_FALSE(ErrorPending());

  FreeBlockIfAny(kNoBlock);
  EXPECT_FALSE(ErrorPending());

  // No id, a free id inside the table, the first id past its 20 entries, and one whose offset at 4
  // bytes per id is 2^32, too large for 32 bits.
  for (BlockId bad : {kNoBlock, BlockId{1}, BlockId{20}, BlockId{1 << 30}}) {
    EXPECT_FALSE(FreeBlock(bad)) << bad;
    EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency) << bad;
    ClearError();
    EXPECT_EQ(BlockSize(bad), 0) << bad;
    EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency) << bad;
    ClearError();
  }
  // A freed id is bad too.
  ASSERT_TRUE(FreeBlock(empty));
  EXPECT_FALSE(CheckBlockId(empty));
}

TEST_F(BlockStore, CommittedBytesCountEveryResidentOnlyByte) {
  // The counters start at 4 for the map offset word that precedes region 0.
  EXPECT_EQ(T().committedBytes, 4);
  EXPECT_EQ(T().reservedBytes, 4);
  const BlockId a = Make(1000);
  // The generous reservation: 1004 + 1004/4 + 512.
  EXPECT_EQ(T().committedBytes, 1004);
  EXPECT_EQ(T().reservedBytes, 1767);
  EXPECT_EQ(ScratchSize(), 1767);
  EXPECT_EQ(T().scratchBlockCount, 1);
  // 1004 + 500 = 1504 still fits the 1767 bytes reserved, so the reservation does not grow.
  const BlockId b = Make(500);
  EXPECT_EQ(T().committedBytes, 1504);
  EXPECT_EQ(T().reservedBytes, 1767);
  // The shrink gives back 400 bytes and the free 1000, leaving 4 + 100; the trim then brings the
  // reservation and the file down to that.
  ASSERT_TRUE(ResizeBlock(b, 100));
  EXPECT_EQ(T().committedBytes, 1104);
  ASSERT_TRUE(FreeBlock(a));
  EXPECT_EQ(T().committedBytes, 104);
  EXPECT_EQ(T().scratchBlockCount, 1);
  TrimScratchFile();
  EXPECT_EQ(T().reservedBytes, 104);
  EXPECT_EQ(ScratchSize(), 104);
  ReleaseBlockStore();
  EXPECT_EQ(ScratchSize(), 0);
}

TEST_F(BlockStore, WithoutRoomForTheSpareTheExactReservationIsTakenSilently) {
  // The exact 1004 bytes fit under this limit, but the generous 1767 do not.
  FileSizeLimitForTest limit(1100);
  Make(1000);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(T().reservedBytes, 1004);
  EXPECT_EQ(ScratchSize(), 1004);
}

TEST_F(BlockStore, ABlockThatFindsNoRoomIsNotMadeAndNothingIsLost) {
  const BlockId kept = Make(100);
  Fill(kept, 3);
  const BlockTable before = T();
  // The kept block commits 104 bytes; 5000 more need 5104 even without the spare, which is over
  // this limit.
  FileSizeLimitForTest limit(2000);
  BlockId id = kNoBlock;
  EXPECT_FALSE(NewBlock(5000, &id));
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
  EXPECT_EQ(GetErrorState().systemErrorNumber, EFBIG);
  EXPECT_EQ(T().committedBytes, before.committedBytes);
  EXPECT_EQ(T().reservedBytes, before.reservedBytes);
  EXPECT_EQ(T().scratchBlockCount, before.scratchBlockCount);
  ClearError();
  EXPECT_FALSE(ResizeBlock(kept, 5000));
  ClearError();
  EXPECT_EQ(BlockSize(kept), 100);
  EXPECT_EQ(Bytes(kept)[99], 102);
  EXPECT_EQ(Make(10), 1);  // the id was not used up
}

TEST_F(BlockStore, TheByteCountersDoNotWrapPast4GiB) {
  // As if 4 GiB of changed data were held already: one more block needs a reservation past
  // 4 GiB, which the disk (here a file-size limit) refuses, rather than a wrapped small one.
  const BlockTable before = T();
  // Adding 1000 gives 4,294,968,040. Cut to 32 bits that is 744, which would fit the 1 MiB limit,
  // so a wrapped counter would show up here as a block that was made.
  MutableBlockTable().committedBytes = 0xFFFFFF00;
  MutableBlockTable().reservedBytes = 0xFFFFFF00;
  FileSizeLimitForTest limit(1 << 20);
  BlockId id = kNoBlock;
  EXPECT_FALSE(NewBlock(1000, &id));
  EXPECT_EQ(GetErrorState().systemErrorNumber, EFBIG);
  EXPECT_EQ(T().committedBytes, 0xFFFFFF00);
  // Puts the real counts back, because the invented ones match no file, before the fixture takes
  // the store down.
  MutableBlockTable().committedBytes = before.committedBytes;
  MutableBlockTable().reservedBytes = before.reservedBytes;
}

TEST_F(BlockStore, ResizeKeepsTheFirstBytes) {
  const BlockId id = Make(10);
  Fill(id, 1);
  ASSERT_TRUE(ResizeBlock(id, 4));
  EXPECT_EQ(Bytes(id), (std::vector<uint8_t>{1, 2, 3, 4}));
  ASSERT_TRUE(ResizeBlock(id, 6));
  EXPECT_EQ(BlockSize(id), 6);
  // Only the first four bytes are compared; the test makes no claim about the two that the growth
  // added.
  const std::vector<uint8_t> grown = Bytes(id);
  EXPECT_EQ(std::vector<uint8_t>(grown.begin(), grown.begin() + 4),
            (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_FALSE(ResizeBlock(id, -1));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  EXPECT_EQ(BlockSize(id), 6);
}

TEST_F(BlockStore, AFailedResizeLeavesTheBlockAsItWas) {
  const BlockId id = Make(10);
  Fill(id, 1);
  const int64_t committed = T().committedBytes;
  // The count is checked along with the contents: the 3990 extra bytes must not stay committed
  // when their memory cannot be had.
  FailNextAllocations(1);
  EXPECT_FALSE(ResizeBlock(id, 4000));
  ClearAllocationFailures();
  EXPECT_EQ(BlockSize(id), 10);
  EXPECT_EQ(T().committedBytes, committed);
  EXPECT_EQ(Bytes(id)[9], 10);
}

TEST_F(BlockStore, ExchangedBlocksSwapTheirBytesAndSizesAndKeepTheCommittedCount) {
  const BlockId a = Make(3);
  const BlockId b = Make(5);
  Fill(a, 10);
  Fill(b, 20);
  const int64_t committed = T().committedBytes;
  ASSERT_TRUE(ExchangeBlockMemory(a, b));
  EXPECT_EQ(Bytes(a), (std::vector<uint8_t>{20, 21, 22, 23, 24}));
  EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{10, 11, 12}));
  EXPECT_EQ(T().committedBytes, committed);
  // Each frees the memory it holds now: the counts come back to what they were before both.
  ASSERT_TRUE(FreeBlock(a));
  EXPECT_EQ(T().committedBytes, committed - 5);
  ASSERT_TRUE(FreeBlock(b));
  EXPECT_EQ(T().committedBytes, committed - 8);
  // A freed id takes part in nothing, and says so without an error.
  const BlockId c = Make(2);
  EXPECT_FALSE(ExchangeBlockMemory(c, a));
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(BlockSize(c), 2);
}

TEST_F(BlockStore, RenewAndHandleAdoption) {
  BlockId id = Make(3);
  ASSERT_TRUE(RenewBlock(&id, 7));
  EXPECT_EQ(id, 0);  // the freed id comes back first
  EXPECT_EQ(BlockSize(id), 7);

  MemHandle handle = kNoMemHandle;
  ASSERT_TRUE(MemHandleFromBytes(std::vector<uint8_t>{9, 8, 7}, &handle));
  BlockId copy = kNoBlock;
  // The copy is taken while the handle is still the test's. Adoption hands the handle itself to
  // the block, so the test later frees `out` but not `handle`.
  ASSERT_TRUE(NewBlockFromHandleCopy(handle, &copy));
  BlockId adopted = kNoBlock;
  ASSERT_TRUE(AdoptHandleAsBlock(handle, &adopted));
  EXPECT_EQ(Bytes(copy), (std::vector<uint8_t>{9, 8, 7}));
  EXPECT_EQ(Bytes(adopted), (std::vector<uint8_t>{9, 8, 7}));
  MemHandle out = kNoMemHandle;
  ASSERT_TRUE(CopyBlockToHandle(adopted, &out));
  EXPECT_NE(out, handle);
  EXPECT_EQ(MemHandleSize(out), 3);
  FreeMemHandle(out);

  // A handle that is not live is refused and stays the caller's problem.
  EXPECT_EQ(RegisterBlockHandle(kNoMemHandle), kNoBlock);
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
}

// Gathers what the routine saw; the untyped argument of CallWithLockedBlocks leads back to it.
struct LockCall {
  int calls = 0;
  std::vector<size_t> sizes;
};

void RecordLockCall(void* argument, std::span<const std::span<uint8_t>> data) {
  auto* call = static_cast<LockCall*>(argument);
  ++call->calls;
  for (std::span<uint8_t> bytes : data) call->sizes.push_back(bytes.size());
}

TEST_F(BlockStore, CallWithLockedBlocksHandsTheRoutineEveryBlock) {
  const std::vector<BlockId> ids = {Make(1), Make(2), Make(3)};
  // The flags differ between the blocks, yet all three must arrive, in the order of their ids.
  const std::vector<uint16_t> flags = {0, 1, 0};
  LockCall call;
  EXPECT_TRUE(CallWithLockedBlocks(ids, flags, 3, &call, RecordLockCall));
  EXPECT_EQ(call.calls, 1);
  EXPECT_EQ(call.sizes, (std::vector<size_t>{1, 2, 3}));
}

TEST_F(BlockStore, CallWithLockedBlocksFailsWithoutCallingOnABadIdOrTooManyBlocks) {
  // The ids are 0, 1, 17 and 2. 17 lies inside the table's 20 entries but was never handed out,
  // and the two good ids before it must not lead to a call.
  const std::vector<BlockId> bad = {Make(1), Make(1), 17, Make(1)};
  const std::vector<uint16_t> flags(17, 0);
  LockCall call;
  EXPECT_FALSE(CallWithLockedBlocks(bad, flags, 4, &call, RecordLockCall));
  EXPECT_EQ(call.calls, 0);
  EXPECT_EQ(bad[2], 17);
  ClearError();

  // One valid id is repeated, so the number of blocks is the only ground for refusal: 17 fail and
  // 16 pass.
  std::vector<BlockId> many(17, bad[0]);
  EXPECT_FALSE(CallWithLockedBlocks(many, flags, 17, &call, RecordLockCall));
  EXPECT_EQ(GetErrorState().errorCode, kInternalInconsistency);
  ClearError();
  EXPECT_TRUE(CallWithLockedBlocks(many, flags, 16, &call, RecordLockCall));
  EXPECT_EQ(call.calls, 1);
}

TEST_F(BlockStore, ReleaseFreesEveryHandle) {
  // Released first, so that the baseline counts no handle of the fixture's store.
  ReleaseBlockStore();
  const int32_t before = LiveMemHandleCount();
  ASSERT_TRUE(NewEmptyBlockStore());
  // Fifty blocks take the table through two growths, from 20 to 45 and then to 76 ids (45 + 11 +
  // 20).
  for (int i = 0; i < 50; ++i) Make(i);
  FreeBlock(7);
  ReleaseBlockStore();
  EXPECT_EQ(LiveMemHandleCount(), before);
  EXPECT_EQ(BlockIdCapacity(), 0);
  ASSERT_TRUE(NewEmptyBlockStore());
}

}  // namespace
}  // namespace korvel
