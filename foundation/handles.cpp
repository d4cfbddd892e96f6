/*
 * Keeps a table of byte blocks that callers name by number, so that a block can move while its
 * handle stays the same. Functions that take a handle find its entry through LiveEntry, and byte
 * ranges are checked with InBlock before memory is touched. Want of memory posts an error in most
 * paths, while a dead handle or a bad range only gives false, null or 0. The table, its freed
 * numbers and the failure hook are shared without a lock. A pointer or span into a block holds
 * only until the handle is resized, refilled or freed.
 */
#include "foundation/handles.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "foundation/byte_moves.h"
#include "foundation/error_state.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace korvel {

namespace {

// Sizes are kept as int32_t, so they are worked out in 64 bits and compared with this before they
// are narrowed.
constexpr int64_t kMaxBlockSize = std::numeric_limits<int32_t>::max();
// The most room a growth keeps beyond the size it was asked for.
constexpr int64_t kMostSpareRoom = int64_t{1} << 20;

// The block holds `room` bytes, of which the first `size` are the handle's; the spare room
// lets a handle that grows a little at a time (a pool of names, an id list) grow in place.
struct HandleEntry {
  // Has to come from malloc or realloc, because ReallocateRoom hands it to realloc.
  PlainBlock data;
  int32_t size = 0;
  // Not less than size; the bytes from size up to room belong to no caller.
  int32_t room = 0;
  // Tells a freed entry from an empty handle, since both have size 0.
  bool live = false;
};

// The spare room is out of bounds for the address sanitizer, as the end of a plain block is.
void MarkSpareRoom(const HandleEntry& entry) {
#if defined(__SANITIZE_ADDRESS__)
  if (entry.data != nullptr && entry.room > entry.size) {
    ASAN_POISON_MEMORY_REGION(entry.data.get() + entry.size,
                              static_cast<size_t>(entry.room - entry.size));
  }
#else
  static_cast<void>(entry);
#endif
}

// Has to run before the block is reallocated or its size grows, since the sanitizer would report
// the first proper use of a byte that is still marked.
void UnmarkSpareRoom(const HandleEntry& entry) {
#if defined(__SANITIZE_ADDRESS__)
  if (entry.data != nullptr && entry.room > 0) {
    ASAN_UNPOISON_MEMORY_REGION(entry.data.get(), static_cast<size_t>(entry.room));
  }
#else
  static_cast<void>(entry);
#endif
}

// The entry takes the block of exactly `size` bytes.
void TakeExactBlock(HandleEntry& entry, PlainBlock block, int32_t size) {
  UnmarkSpareRoom(entry);
  entry.data = std::move(block);
  entry.size = size;
  // No spare room is left, so there is nothing to mark.
  entry.room = size;
}

// The block reallocated to `room` bytes; false, the block unchanged, when there is no memory.
bool ReallocateRoom(HandleEntry& entry, int64_t room) {
  UnmarkSpareRoom(entry);
  void* moved = std::realloc(entry.data.get(), static_cast<size_t>(room));
  if (moved == nullptr) {
    // The old block stays in use after a failed realloc, so its spare room is marked again.
    MarkSpareRoom(entry);
    return false;
  }
  // realloc has already disposed of the old block, so the entry must let go of it without freeing
  // it a second time.
  static_cast<void>(entry.data.release());
  entry.data.reset(static_cast<uint8_t*>(moved));
  // The size is left to the caller, who sets it and then marks the spare room anew.
  entry.room = static_cast<int32_t>(room);
  return true;
}

// Counts of the allocation-failure hook; succeedBeforeFailing < 0 means off.
struct AllocationHook {
  // Requests still to be refused; looked at before the other count.
  int32_t failNext = 0;
  // Requests still to be granted. At 0 it stays there, so requests fail until the hook is set
  // anew.
  int32_t succeedBeforeFailing = -1;
};

struct HandleTable {
  std::vector<HandleEntry> entries;  // entry 0 stays unused: handle 0 is no handle
  // The number freed last is given out first, so copies of a handle have to be dropped once it is
  // freed.
  std::vector<uint32_t> freeNumbers;
  int32_t liveCount = 0;
  AllocationHook hook;
};

HandleTable table;

// Returns false so that a caller can post the error and fail in one statement.
bool OutOfMemory() {
  PostError(kOutOfMemory);
  return false;
}

bool AllocationAllowed() {
  AllocationHook& hook = table.hook;
  if (hook.failNext > 0) {
    --hook.failNext;
    return false;
  }
  // With a count of 2, two requests pass and bring it down to 0; the third and the later ones are
  // refused.
  if (hook.succeedBeforeFailing == 0) return false;
  if (hook.succeedBeforeFailing > 0) --hook.succeedBeforeFailing;
  return true;
}

// The one path by which a block of this file is allocated; a failure posts nothing.
bool TryNewBlock(int64_t bytes, PlainBlock* out) {
  // The size is tested first, so an impossible size does not use up one of the hook's counts.
  if (bytes < 0 || bytes > kMaxBlockSize || !AllocationAllowed()) return false;
  void* block = std::malloc(static_cast<size_t>(bytes));
  if (block == nullptr) return false;
  out->reset(static_cast<uint8_t*>(block));
  return true;
}

bool NewBlock(int64_t bytes, PlainBlock* out) { return TryNewBlock(bytes, out) || OutOfMemory(); }

// The block keeps min(old, new) bytes and may move; on failure the entry is unchanged. A
// block never grows back by itself, so that undoing a growth, and writing back what was made
// room for beforehand, cannot fail: a shrink asks for no memory and keeps the block it has
// when the allocator gives no smaller one. A growth counts as an allocation for the failure
// hook even when it fits the room the block has; one by less than half the size takes spare
// room with it, so that growing byte by byte moves the block only now and then.
bool ResizeBlock(HandleEntry& entry, int64_t newSize) {
  if (newSize >= 0 && newSize <= entry.size) {
    if (newSize == entry.size) return true;
    // The result does not matter: when realloc gives nothing, the larger block stays and its
    // surplus becomes spare room. Size 0 skips realloc, whose answer to a size of 0 differs
    // between libraries, and keeps the whole block as room.
    if (newSize > 0) ReallocateRoom(entry, newSize);
    entry.size = static_cast<int32_t>(newSize);
    MarkSpareRoom(entry);
    return true;
  }
  // A negative size ends up here as well and is answered like want of memory.
  if (newSize < 0 || newSize > kMaxBlockSize || !AllocationAllowed()) return OutOfMemory();
  if (newSize > entry.room) {
    // A handle of 1000 bytes grown to 1001 gets room for 1500, so the next 499 single bytes need
    // no move. Grown to 4000 it gets exactly 4000. The sum is 64 bits wide because one and a half
    // times a large size can pass the limit.
    const int64_t geometric = int64_t{entry.size} + entry.size / 2;
    const int64_t room =
        std::min({std::max(newSize, geometric), newSize + kMostSpareRoom, kMaxBlockSize});
    // The first failure leaves the block as it was, so the exact size can still be tried before
    // giving up.
    if (!ReallocateRoom(entry, room) && !ReallocateRoom(entry, newSize)) return OutOfMemory();
  }
  UnmarkSpareRoom(entry);
  // The added bytes are not cleared; the caller has to write them before reading them.
  entry.size = static_cast<int32_t>(newSize);
  MarkSpareRoom(entry);
  return true;
}

// The pointer leads into the entries vector, so it must not be used after TakeHandleNumber, which
// may move the vector.
HandleEntry* LiveEntry(MemHandle handle) {
  const auto number = static_cast<uint32_t>(handle);
  if (number == 0 || number >= table.entries.size()) return nullptr;
  HandleEntry& entry = table.entries[number];
  return entry.live ? &entry : nullptr;
}

bool InBlock(const HandleEntry& entry, int64_t offset, int64_t count) {
  // The sum is 64 bits wide and cannot overflow for 32-bit arguments. An empty range at the very
  // end of the block counts as inside.
  return offset >= 0 && count >= 0 && offset + count <= entry.size;
}

bool TakeHandleNumber(uint32_t* number) {
  if (!table.freeNumbers.empty()) {
    *number = table.freeNumbers.back();
    table.freeNumbers.pop_back();
    return true;
  }
  if (table.entries.size() >= std::numeric_limits<uint32_t>::max()) return false;
  try {
    // The first call also adds the unused entry 0, so the first handle is number 1.
    if (table.entries.empty()) table.entries.emplace_back();
    table.entries.emplace_back();
  } catch (const std::bad_alloc&) {
    return false;
  }
  *number = static_cast<uint32_t>(table.entries.size() - 1);
  return true;
}

bool HandleForBlock(PlainBlock block, int32_t size, MemHandle* out) {
  uint32_t number = 0;
  // The block is owned here by now, so it is released when no number can be had.
  if (!TakeHandleNumber(&number)) return OutOfMemory();
  // Looked up only after the number is taken, because adding an entry may move the others.
  HandleEntry& entry = table.entries[number];
  TakeExactBlock(entry, std::move(block), size);
  entry.live = true;
  ++table.liveCount;
  *out = MemHandle{number};
  return true;
}

bool AllocElements(int32_t n, int shift, MemHandle* out) {
  // Widened before the shift: 2^30 doubles come to 2^33 bytes and are refused below, where 32 bits
  // would have wrapped.
  const int64_t bytes = static_cast<int64_t>(n) << shift;
  if (n < 0 || bytes > kMaxBlockSize) return OutOfMemory();
  return AllocMemHandle(static_cast<int32_t>(bytes), out);
}

int32_t SaturatingProduct(int32_t count, int64_t factor) {
  // Clamps instead of wrapping: 2^30 words give 2147483647 bytes.
  const int64_t product = count * factor;
  return static_cast<int32_t>(std::clamp<int64_t>(product, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int32_t UnsignedQuotient(int32_t bytes, uint32_t divisor) {
  // An incomplete element is dropped: 7 bytes are 3 words. A negative count is taken as unsigned,
  // so -2 bytes give 2147483647 words.
  return static_cast<int32_t>(static_cast<uint32_t>(bytes) / divisor);
}

// The offset of the bytes inside the entry's block, or -1 when they lie elsewhere.
int64_t OffsetInside(const HandleEntry& entry, std::span<const uint8_t> bytes) {
  // Compared as integers, because the order of pointers into different blocks is not specified.
  // Only the start of the bytes is looked at.
  const auto start = reinterpret_cast<uintptr_t>(entry.data.get());
  const auto address = reinterpret_cast<uintptr_t>(bytes.data());
  if (bytes.empty() || address < start || address >= start + static_cast<uintptr_t>(entry.size)) {
    return -1;
  }
  return static_cast<int64_t>(address - start);
}

// The index counts values and not bytes: long 3 is bytes 12 to 15. A dead handle or an index
// outside the block reads as 0, which cannot be told from a stored 0.
template <typename Value>
Value GetElement(MemHandle handle, int32_t index) {
  const HandleEntry* entry = LiveEntry(handle);
  const int64_t offset = static_cast<int64_t>(index) * static_cast<int64_t>(sizeof(Value));
  if (entry == nullptr || !InBlock(*entry, offset, sizeof(Value))) return Value{};
  Value value{};
  std::memcpy(&value, entry->data.get() + offset, sizeof(Value));
  return value;
}

// Does not grow the block: a value that would not lie wholly inside is refused and nothing is
// written.
template <typename Value>
bool SetElement(MemHandle handle, int32_t index, Value value) {
  HandleEntry* entry = LiveEntry(handle);
  const int64_t offset = static_cast<int64_t>(index) * static_cast<int64_t>(sizeof(Value));
  if (entry == nullptr || !InBlock(*entry, offset, sizeof(Value))) return false;
  std::memcpy(entry->data.get() + offset, &value, sizeof(Value));
  return true;
}

}  // namespace

void DoNothing() {}

bool AllocPointer(int32_t bytes, PlainBlock* out) { return NewBlock(bytes, out); }

// Fails without posting an error, unlike AllocPointer, and takes 64 bits so that a size past the
// limit is refused instead of being cut off.
bool TryAllocPointer(int64_t bytes, PlainBlock* out) { return TryNewBlock(bytes, out); }

void FreePointer(PlainBlock* pointer) { pointer->reset(); }

// The bytes are not cleared. An impossible size, a negative one included, posts the out-of-memory
// error.
bool AllocMemHandle(int32_t bytes, MemHandle* out) {
  PlainBlock block;
  if (!NewBlock(bytes, &block)) return false;
  return HandleForBlock(std::move(block), bytes, out);
}

bool AllocMemHandleBytes(int32_t bytes, MemHandle* out) { return AllocMemHandle(bytes, out); }
bool AllocEmptyMemHandle(MemHandle* out) { return AllocMemHandle(0, out); }
// The shifts 1, 2 and 3 in these calls stand for elements of 2, 4 and 8 bytes.
bool AllocWordMemHandle(int32_t n, MemHandle* out) { return AllocElements(n, 1, out); }
bool AllocLongMemHandle(int32_t n, MemHandle* out) { return AllocElements(n, 2, out); }
bool AllocDoubleMemHandle(int32_t n, MemHandle* out) { return AllocElements(n, 3, out); }

void FreeMemHandle(MemHandle handle) {
  HandleEntry* entry = LiveEntry(handle);
  if (entry == nullptr) return;
  // Frees the block, but the entry itself stays in the table so that the other numbers keep their
  // places.
  TakeExactBlock(*entry, PlainBlock{}, 0);
  entry->live = false;
  --table.liveCount;
  try {
    table.freeNumbers.push_back(static_cast<uint32_t>(handle));
  } catch (const std::bad_alloc&) {
    // The number is not used again; nothing else is lost.
  }
}

void FreeMemHandleIfAny(MemHandle handle) {
  if (handle != kNoMemHandle) FreeMemHandle(handle);
}

void FreeMemHandleVar(MemHandle* variable) {
  if (*variable == kNoMemHandle) return;
  FreeMemHandle(*variable);
  *variable = kNoMemHandle;
}

bool IsLiveMemHandle(MemHandle handle) { return LiveEntry(handle) != nullptr; }

// A dead handle and an empty one both give 0; IsLiveMemHandle tells them apart.
int32_t MemHandleSize(MemHandle handle) {
  const HandleEntry* entry = LiveEntry(handle);
  return entry == nullptr ? 0 : entry->size;
}

int32_t MemHandleWordCount(MemHandle handle) { return BytesToWords(MemHandleSize(handle)); }
int32_t MemHandleLongCount(MemHandle handle) { return BytesToLongs(MemHandleSize(handle)); }
int32_t MemHandleDoubleCount(MemHandle handle) { return BytesToDoubles(MemHandleSize(handle)); }

bool ResizeMemHandle(MemHandle handle, int32_t newSize) {
  HandleEntry* entry = LiveEntry(handle);
  if (entry == nullptr) return false;
  return ResizeBlock(*entry, newSize);
}

bool GrowMemHandle(MemHandle handle, int32_t currentSize, int32_t wantedSize) {
  // Goes by the size the caller names and not by the block's own. The two have to agree: with a
  // block of 100 bytes, a current size of 10 and a wanted size of 50, the resize would cut the
  // block to 50.
  if (wantedSize <= currentSize) return true;
  return ResizeMemHandle(handle, wantedSize);
}

void ShrinkMemHandle(MemHandle handle, int32_t currentSize, int32_t wantedSize) {
  // The result can be dropped, since a shrink to 0 or more does not fail for want of memory.
  if (currentSize > wantedSize) ResizeMemHandle(handle, wantedSize);
}

// Same as ShrinkMemHandle, but with the two sizes in the other order.
void ShrinkMemHandleTo(MemHandle handle, int32_t wantedSize, int32_t currentSize) {
  ShrinkMemHandle(handle, currentSize, wantedSize);
}

void TrimMemHandle(MemHandle handle, int32_t newSize) {
  HandleEntry* entry = LiveEntry(handle);
  // Compares with the entry's own size and posts nothing: a dead handle, a negative size or one
  // that is not smaller is passed over.
  if (entry == nullptr || newSize < 0 || newSize >= entry->size) return;
  if (newSize > 0) ReallocateRoom(*entry, newSize);
  entry->size = newSize;
  MarkSpareRoom(*entry);
}

// The block stays as spare room, so filling the handle again up to its old size does not move it.
bool EmptyMemHandle(MemHandle handle) { return ResizeMemHandle(handle, 0); }

bool EnsureMemHandleSize(MemHandle* variable, int32_t bytes) {
  if (*variable == kNoMemHandle) return AllocMemHandle(bytes, variable);
  // A dead handle is refused and not replaced by a new one. Below, a handle that is already large
  // enough is left alone and not cut down.
  if (LiveEntry(*variable) == nullptr) return false;
  if (MemHandleSize(*variable) >= bytes) return true;
  return ResizeMemHandle(*variable, bytes);
}

bool SpliceMemHandle(MemHandle handle, int32_t offset, int32_t oldLength, int32_t newLength) {
  HandleEntry* entry = LiveEntry(handle);
  if (entry == nullptr) return false;
  const int64_t newSize = static_cast<int64_t>(entry->size) + newLength - oldLength;
  // Comes before the range check, so a negative length or an impossible size posts an error, while
  // a range outside the block only returns false.
  if (oldLength < 0 || newLength < 0 || newSize < 0 || newSize > kMaxBlockSize) {
    return OutOfMemory();
  }
  if (!InBlock(*entry, offset, oldLength)) return false;
  const int32_t oldSize = entry->size;
  // Cannot overflow, since the range has been found inside the block.
  const int32_t tailStart = offset + oldLength;
  const auto tailLength = static_cast<size_t>(oldSize - tailStart);
  if (newLength > oldLength) {
    if (!ResizeBlock(*entry, newSize)) return false;
    // The bytes are fetched after the resize, which may have moved the block. With 10 bytes,
    // offset 4 and lengths 2 to 5, the size becomes 13 and the tail of 4 bytes has to go from 6 to
    // 9.
    SpliceBytes(MemHandleBytes(handle), oldSize, offset, oldLength, newLength);
  } else if (newLength < oldLength) {
    // A new block, so that a failure leaves the old one as it was.
    PlainBlock fresh;
    if (!NewBlock(newSize, &fresh)) return false;
    const uint8_t* data = entry->data.get();
    // Keeps the first newLength bytes of the old range: with 10 bytes, offset 4 and lengths 5 to
    // 2, bytes 0 to 5 stay and the tail from byte 9 follows them, 7 bytes in all.
    std::memcpy(fresh.get(), data, static_cast<size_t>(offset + newLength));
    std::memcpy(fresh.get() + offset + newLength, data + tailStart, tailLength);
    TakeExactBlock(*entry, std::move(fresh), static_cast<int32_t>(newSize));
  }
  return true;
}

// Needs memory for a second block although the handle gets smaller, so it can fail where
// ShrinkMemHandle would not. A count of 0 changes nothing.
bool DeleteMemHandleRange(MemHandle handle, int32_t offset, int32_t count) {
  return SpliceMemHandle(handle, offset, count, 0);
}

int32_t BytesToWords(int32_t bytes) { return UnsignedQuotient(bytes, 2); }
int32_t BytesToLongs(int32_t bytes) { return UnsignedQuotient(bytes, 4); }
int32_t BytesToDoubles(int32_t bytes) { return UnsignedQuotient(bytes, 8); }
int32_t BytesToBytes(int32_t bytes) { return bytes; }
int32_t WordsToBytes(int32_t words) { return SaturatingProduct(words, 2); }
int32_t LongsToBytes(int32_t longs) { return SaturatingProduct(longs, 4); }
int32_t DoublesToBytes(int32_t doubles) { return SaturatingProduct(doubles, 8); }

// Covers the handle's size and not its spare room. A dead handle gives an empty span just as an
// empty one does, so callers that must know the difference ask LiveEntry.
std::span<uint8_t> MemHandleBytes(MemHandle handle) {
  HandleEntry* entry = LiveEntry(handle);
  if (entry == nullptr) return {};
  return {entry->data.get(), static_cast<size_t>(entry->size)};
}

uint8_t* MemHandleDataAt(MemHandle handle, int32_t offset) {
  HandleEntry* entry = LiveEntry(handle);
  // An offset equal to the size is accepted and gives the end of the block, which must not be
  // read.
  if (entry == nullptr || !InBlock(*entry, offset, 0)) return nullptr;
  return entry->data.get() + offset;
}

int32_t GetMemHandleByte(MemHandle handle, int32_t index) {
  // Read as signed, so a byte stored as 0xFF comes back as -1.
  return GetElement<int8_t>(handle, index);
}

bool SetMemHandleByte(MemHandle handle, int32_t index, uint8_t byte) {
  return SetElement<uint8_t>(handle, index, byte);
}

int32_t GetMemHandleLong(MemHandle handle, int32_t index) {
  return GetElement<int32_t>(handle, index);
}

bool SetMemHandleLong(MemHandle handle, int32_t index, int32_t value) {
  return SetElement<int32_t>(handle, index, value);
}

bool SetMemHandleDouble(MemHandle handle, int32_t index, const double* value) {
  return SetElement<double>(handle, index, *value);
}

bool ReadMemHandleBytes(std::span<uint8_t> destination, MemHandle handle, int32_t offset,
                        int32_t count) {
  const HandleEntry* entry = LiveEntry(handle);
  if (entry == nullptr || !InBlock(*entry, offset, count)) return false;
  // InBlock has already refused a negative count, which would turn into a huge size_t here.
  if (static_cast<size_t>(count) > destination.size()) return false;
  // memmove, since the destination may be a span of the same block. A count of 0 is kept away from
  // it because the pointers may then be null.
  if (count > 0) std::memmove(destination.data(), entry->data.get() + offset, count);
  return true;
}

bool WriteMemHandleBytes(std::span<const uint8_t> source, MemHandle handle, int32_t offset,
                         int32_t count) {
  HandleEntry* entry = LiveEntry(handle);
  if (entry == nullptr || !InBlock(*entry, offset, count)) return false;
  if (static_cast<size_t>(count) > source.size()) return false;
  if (count > 0) std::memmove(entry->data.get() + offset, source.data(), count);
  return true;
}

bool CopyMemHandleBytes(MemHandle source, MemHandle destination, int32_t sourceOffset,
                        int32_t destinationOffset, int32_t count) {
  const HandleEntry* from = LiveEntry(source);
  HandleEntry* to = LiveEntry(destination);
  if (from == nullptr || to == nullptr) return false;
  // Both ranges are checked before a byte is written, so a refusal leaves the destination whole.
  if (!InBlock(*from, sourceOffset, count) || !InBlock(*to, destinationOffset, count)) {
    return false;
  }
  if (count > 0) {
    // Source and destination may be the same handle with ranges that overlap, which memcpy does
    // not allow.
    std::memmove(to->data.get() + destinationOffset, from->data.get() + sourceOffset, count);
  }
  return true;
}

bool ShiftMemHandleUp(MemHandle handle, int32_t from, int32_t to, int32_t end) {
  return LiveEntry(handle) != nullptr && ShiftBytesUp(MemHandleBytes(handle), from, to, end);
}

bool ShiftMemHandleDown(MemHandle handle, int32_t to, int32_t from, int32_t end) {
  return LiveEntry(handle) != nullptr && ShiftBytesDown(MemHandleBytes(handle), to, from, end);
}

// Copies byte by byte in effect, so the address may be odd; the value is in the machine's own byte
// order.
uint16_t ReadUnalignedWord(const uint8_t* address) {
  uint16_t value = 0;
  std::memcpy(&value, address, sizeof value);
  return value;
}

uint32_t ReadUnalignedLong(const uint8_t* address) {
  uint32_t value = 0;
  std::memcpy(&value, address, sizeof value);
  return value;
}

bool MemHandleFromBytes(std::span<const uint8_t> bytes, MemHandle* out) {
  PlainBlock block;
  // Also refuses more bytes than an int32_t can count, so the cast below loses nothing.
  if (!NewBlock(static_cast<int64_t>(bytes.size()), &block)) return false;
  if (!bytes.empty()) std::memcpy(block.get(), bytes.data(), bytes.size());
  return HandleForBlock(std::move(block), static_cast<int32_t>(bytes.size()), out);
}

bool StoreBytesInMemHandle(std::span<const uint8_t> bytes, MemHandle* variable) {
  if (*variable == kNoMemHandle) return MemHandleFromBytes(bytes, variable);
  HandleEntry* entry = LiveEntry(*variable);
  if (entry == nullptr) return false;
  // A new block filled before the old one goes, so that the bytes may come from it.
  PlainBlock fresh;
  if (!NewBlock(static_cast<int64_t>(bytes.size()), &fresh)) return false;
  if (!bytes.empty()) std::memcpy(fresh.get(), bytes.data(), bytes.size());
  // The handle keeps its number but has a new block, so spans taken from it earlier, bytes among
  // them, are no longer valid.
  TakeExactBlock(*entry, std::move(fresh), static_cast<int32_t>(bytes.size()));
  return true;
}

bool DuplicateMemHandle(MemHandle handle, MemHandle* out) {
  if (LiveEntry(handle) == nullptr) return false;
  return MemHandleFromBytes(MemHandleBytes(handle), out);
}

bool CopyMemHandleInto(MemHandle source, MemHandle destination) {
  const HandleEntry* from = LiveEntry(source);
  HandleEntry* to = LiveEntry(destination);
  if (from == nullptr || to == nullptr) return false;
  // Copying a block onto itself would break memcpy's rule against overlap, and there is nothing to
  // do anyway.
  if (from == to) return true;
  if (!ResizeBlock(*to, from->size)) return false;
  if (from->size > 0) std::memcpy(to->data.get(), from->data.get(), from->size);
  return true;
}

bool MemHandleFromRange(MemHandle handle, int32_t offset, int32_t count, MemHandle* out) {
  const HandleEntry* entry = LiveEntry(handle);
  // Checked before subspan, which does no range check of its own.
  if (entry == nullptr || !InBlock(*entry, offset, count)) return false;
  return MemHandleFromBytes(MemHandleBytes(handle).subspan(offset, count), out);
}

bool AppendMemHandle(MemHandle source, MemHandle destination) {
  const HandleEntry* from = LiveEntry(source);
  HandleEntry* to = LiveEntry(destination);
  if (from == nullptr || to == nullptr) return false;
  // Both sizes are read before the resize, because from and to may be the same entry. Five bytes
  // appended to themselves take count 5 and oldSize 5 and give 10.
  const int32_t count = from->size;
  const int32_t oldSize = to->size;
  if (!ResizeBlock(*to, static_cast<int64_t>(oldSize) + count)) return false;
  // Fetched after the resize: the source may be the destination itself.
  if (count > 0) std::memcpy(to->data.get() + oldSize, from->data.get(), count);
  return true;
}

bool AppendBytesToMemHandle(std::span<const uint8_t> bytes, MemHandle handle) {
  HandleEntry* entry = LiveEntry(handle);
  if (entry == nullptr) return false;
  // Worked out before the resize: if the bytes lie in this block and it moves, only their offset
  // still leads to them.
  const int64_t inside = OffsetInside(*entry, bytes);
  const int32_t oldSize = entry->size;
  if (!ResizeBlock(*entry, static_cast<int64_t>(oldSize) + static_cast<int64_t>(bytes.size()))) {
    return false;
  }
  const uint8_t* source = inside >= 0 ? entry->data.get() + inside : bytes.data();
  if (!bytes.empty()) std::memmove(entry->data.get() + oldSize, source, bytes.size());
  return true;
}

bool AppendWordToMemHandle(uint16_t value, MemHandle handle) {
  // The value goes in as its raw bytes in the machine's order, at whatever offset the handle ends,
  // even an odd one.
  std::array<uint8_t, sizeof value> bytes{};
  std::memcpy(bytes.data(), &value, sizeof value);
  return AppendBytesToMemHandle(bytes, handle);
}

bool AppendLongToMemHandle(int32_t value, MemHandle handle) {
  std::array<uint8_t, sizeof value> bytes{};
  std::memcpy(bytes.data(), &value, sizeof value);
  return AppendBytesToMemHandle(bytes, handle);
}

bool AppendCountedStringToMemHandle(const CountedString& string, MemHandle handle) {
  // The length byte goes along with the text, so "abc" adds 4 bytes.
  return AppendBytesToMemHandle(std::span(string.bytes).first(CountedLength(string) + 1u),
                                handle);
}

bool StoreTextInMemHandle(const CountedString& string, MemHandle* variable) {
  // Stores the text alone: "abc" takes 3 bytes, and its length is the handle's size.
  // CountedFromMemHandle reads this form back.
  return StoreBytesInMemHandle(CountedText(string), variable);
}

bool StoreCountedStringInMemHandle(const CountedString& string, MemHandle* variable) {
  // Stores the length byte as well, in the form that LoadCountedStringFromMemHandle expects.
  return StoreBytesInMemHandle(std::span(string.bytes).first(CountedLength(string) + 1u),
                               variable);
}

bool LoadCountedStringFromMemHandle(MemHandle handle, CountedString* destination) {
  // Cleared first, so the destination is an empty string on the early returns below. No handle and
  // an empty handle count as an empty string and succeed.
  ClearCountedString(destination);
  if (handle == kNoMemHandle) return true;
  const std::span<uint8_t> bytes = MemHandleBytes(handle);
  if (LiveEntry(handle) == nullptr) return false;
  if (bytes.empty()) return true;
  // The length byte may promise more than the block holds; such a block is refused instead of
  // being read past its end.
  if (static_cast<size_t>(bytes[0]) + 1 > bytes.size()) return false;
  CountedFromBytes(bytes.subspan(1, bytes[0]), destination);
  return true;
}

bool CountedFromMemHandle(MemHandle handle, CountedString* destination) {
  ClearCountedString(destination);
  if (LiveEntry(handle) == nullptr) return false;
  CountedFromBytes(MemHandleBytes(handle), destination);
  return true;
}

bool CountedFromMemHandleIfAny(MemHandle handle, CountedString* destination) {
  // Leaves the destination as it was, whereas CountedFromMemHandle clears it even when it fails.
  if (handle == kNoMemHandle) return false;
  return CountedFromMemHandle(handle, destination);
}

bool CountedFromMemHandleRange(MemHandle handle, int32_t offset, int32_t count,
                               CountedString* destination) {
  ClearCountedString(destination);
  const HandleEntry* entry = LiveEntry(handle);
  if (entry == nullptr || !InBlock(*entry, offset, count)) return false;
  CountedFromBytes(MemHandleBytes(handle).subspan(offset, count), destination);
  return true;
}

bool CallWithHandleData(std::span<const MemHandle> handles, int32_t n, void* argument,
                        HandleDataRoutine routine) {
  if (routine == nullptr || n < 0 || n > kMaxHandlesPerCall ||
      static_cast<size_t>(n) > handles.size()) {
    return false;
  }
  std::array<std::span<uint8_t>, kMaxHandlesPerCall> data{};
  for (int32_t i = 0; i < n; ++i) {
    // The spans are gathered before the routine is called, so one dead handle means that it does
    // not run at all.
    if (LiveEntry(handles[i]) == nullptr) return false;
    data[i] = MemHandleBytes(handles[i]);
  }
  // The spans are fixed for the whole call, so the routine must not resize or free these handles
  // while it uses them. A handle listed twice gives two spans over the same bytes.
  return routine(argument, std::span<const std::span<uint8_t>>(data.data(), n));
}

int32_t LiveMemHandleCount() { return table.liveCount; }

void ResetHandleTable() {
  // Drops the blocks with their entries, and numbering starts again at 1, so handles from before
  // must not be used any more.
  table.entries.clear();
  table.freeNumbers.clear();
  table.liveCount = 0;
  table.hook = AllocationHook{};
}

// A count below 0 is taken as 0, which turns this part of the hook off.
void FailNextAllocations(int32_t count) { table.hook.failNext = std::max(count, 0); }

void FailAllocationsAfter(int32_t count) {
  // Held at 0 or more because a negative count means off; 0 refuses the very next request.
  table.hook.succeedBeforeFailing = std::max(count, 0);
}

void ClearAllocationFailures() { table.hook = AllocationHook{}; }

}  // namespace korvel
