#pragma once
// The block store: the bulk data of the open document as numbered variable-size byte blocks.
// A block is resident (a MemHandle), on disk (a region of the datafile), or both. Blocks of
// an opened datafile page in on their first lock; a block that is created or changed lives
// in memory from then on, and the scratch file is grown to hold every such byte, so that a
// full disk is found when the change is made rather than never.
//
// Every operation answers a success flag; a failure posts its ErrorCode. A bad id posts 712.

#include <cstdint>
#include <span>

#include "foundation/handles.h"
#include "store/block_table.h"

namespace korvel {

// Kept from a lock to its unlock. Locks are not counted and nest freely: a lock only
// guarantees that the block is resident, and nothing is evicted while the document is open.
struct BlockLockRecord {
  MemHandle handle = kNoMemHandle;
  uint8_t savedState = 0;
};

void ResetBlockStoreState();
void ClearBlockStoreFileFlag();

bool NewEmptyBlockStore();
void ReleaseBlockStore();

bool NewBlock(int32_t size, BlockId* out);
bool NewEmptyBlock(BlockId* out);
bool RenewBlock(BlockId* variable, int32_t size);
// The handle itself becomes a block, owned by the store; -1 on failure, when the handle
// still belongs to the caller.
BlockId RegisterBlockHandle(MemHandle handle);
bool AdoptHandleAsBlock(MemHandle handle, BlockId* out);
bool NewBlockFromHandleCopy(MemHandle handle, BlockId* out);
bool FreeBlock(BlockId id);
void FreeBlockIfAny(BlockId id);
// 0 for a bad id (posting 712).
int32_t BlockSize(BlockId id);
bool CheckBlockId(BlockId id);
// The same test as CheckBlockId, without posting anything.
bool HoldsBlock(BlockId id);

bool LockBlockForRead(BlockId id, MemHandle* handle, BlockLockRecord* lock);
bool LockBlockForWrite(BlockId id, MemHandle* handle, BlockLockRecord* lock);
void UnlockBlock(const BlockLockRecord& lock);
bool ResizeBlock(BlockId id, int32_t newSize);
// Cuts a block that a write lock has made resident without a disk copy to newSize (0 to its
// size); it cannot fail for such a block (false, posting 712, for any other).
bool TrimBlock(BlockId id, int32_t newSize);
bool CopyBlockToHandle(BlockId id, MemHandle* out);
// The two blocks exchange their memory, and so their sizes and bytes. It cannot fail for
// blocks in memory without a disk copy (false, changing nothing and posting nothing, for any
// other): a block about to be freed can so give its pages, already in use, to a new one.
bool ExchangeBlockMemory(BlockId a, BlockId b);

// Locks blocks[0..count) (for writing where writeFlags[i] is non-zero), calls
// routine(argument, data) with data[i] the bytes of blocks[i], and unlocks them. Fails
// without calling the routine when a block cannot be locked or count is not 0 to 16.
inline constexpr int32_t kMaxLockedBlocksPerCall = 16;
using LockedBlocksRoutine = void (*)(void* argument, std::span<const std::span<uint8_t>> data);
bool CallWithLockedBlocks(std::span<const BlockId> blocks, std::span<const uint16_t> writeFlags,
                          int32_t count, void* argument, LockedBlocksRoutine routine);

// Cuts the scratch file back to the committed bytes when it is larger.
void TrimScratchFile();

// Forgets the datafile the store pages from, which the caller has closed or closes.
void ForgetBlockStoreDatafile();
// Closes the store's datafile, when it has one, and forgets it.
void CloseBlockStoreDatafile();
FileHandle GetDatafileHandle();
bool HasDatafile();
int32_t BlockIdCapacity();
// The bytes of every block the store holds, in memory or on disk.
int64_t LiveBlockBytes();

// A read or write lock for the life of a scope. The data stays valid until the block is
// resized or freed.
class LockedBlock {
 public:
  enum class Access : uint8_t { Read, Write };
  LockedBlock(BlockId id, Access access);
  ~LockedBlock() { UnlockBlock(lock_); }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;

  bool ok() const { return ok_; }
  std::span<uint8_t> bytes() const { return MemHandleBytes(lock_.handle); }
  MemHandle handle() const { return lock_.handle; }

 private:
  BlockLockRecord lock_;
  bool ok_ = false;
};

}  // namespace korvel
