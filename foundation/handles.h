#pragma once
// Handles: variable-size heap blocks reached through a 32-bit handle number, so that a
// handle fits the 32-bit fields of records, blocks and tables. The handle table holds each
// block's address and signed 32-bit size; 0 is no handle. A resize may move the block, so a
// data address taken before it must be fetched again.
//
// Every allocation or resize that fails answers false, leaves the handle as it was and
// posts kOutOfMemory. Offsets and counts are checked against the block: an access outside
// it fails (false, getters answer 0) and touches nothing.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "foundation/counted_strings.h"

namespace korvel {

enum class MemHandle : uint32_t {};
inline constexpr MemHandle kNoMemHandle{};
static_assert(sizeof(MemHandle) == 4);

// A plain heap block with no handle, freed when it goes out of scope or by FreePointer.
struct PlainBlockFree {
  void operator()(uint8_t* block) const { std::free(block); }
};
using PlainBlock = std::unique_ptr<uint8_t[], PlainBlockFree>;

// The empty routine: stands for locking and unlocking a handle, and is the default entry
// of every table of routines.
void DoNothing();
template <typename Ignored>
void DoNothing(Ignored) {}

// Allocation and release.
bool AllocPointer(int32_t bytes, PlainBlock* out);
// Working memory that a caller can do without: a failure answers false and posts nothing.
bool TryAllocPointer(int64_t bytes, PlainBlock* out);
void FreePointer(PlainBlock* pointer);
bool AllocMemHandle(int32_t bytes, MemHandle* out);
bool AllocMemHandleBytes(int32_t bytes, MemHandle* out);
bool AllocEmptyMemHandle(MemHandle* out);
bool AllocWordMemHandle(int32_t n, MemHandle* out);
bool AllocLongMemHandle(int32_t n, MemHandle* out);
bool AllocDoubleMemHandle(int32_t n, MemHandle* out);
void FreeMemHandle(MemHandle handle);
void FreeMemHandleIfAny(MemHandle handle);
void FreeMemHandleVar(MemHandle* variable);

// Whether the handle names a block that has not been freed.
bool IsLiveMemHandle(MemHandle handle);
// Size. A handle that is not live has size 0.
int32_t MemHandleSize(MemHandle handle);
int32_t MemHandleWordCount(MemHandle handle);
int32_t MemHandleLongCount(MemHandle handle);
int32_t MemHandleDoubleCount(MemHandle handle);
bool ResizeMemHandle(MemHandle handle, int32_t newSize);
bool GrowMemHandle(MemHandle handle, int32_t currentSize, int32_t wantedSize);
void ShrinkMemHandle(MemHandle handle, int32_t currentSize, int32_t wantedSize);
void ShrinkMemHandleTo(MemHandle handle, int32_t wantedSize, int32_t currentSize);
// Cuts the block to newSize (0 to its size) and never fails: when the memory cannot be given
// back the block keeps it unused. For the last step of an edit that must not fail once begun.
void TrimMemHandle(MemHandle handle, int32_t newSize);
bool EmptyMemHandle(MemHandle handle);
bool EnsureMemHandleSize(MemHandle* variable, int32_t bytes);
bool SpliceMemHandle(MemHandle handle, int32_t offset, int32_t oldLength, int32_t newLength);
bool DeleteMemHandleRange(MemHandle handle, int32_t offset, int32_t count);

// Count conversions. The divisions are unsigned; the products saturate at the 32-bit
// range, so an oversized count asks for an impossible size instead of a wrapped one.
int32_t BytesToWords(int32_t bytes);
int32_t BytesToLongs(int32_t bytes);
int32_t BytesToDoubles(int32_t bytes);
int32_t BytesToBytes(int32_t bytes);
int32_t WordsToBytes(int32_t words);
int32_t LongsToBytes(int32_t longs);
int32_t DoublesToBytes(int32_t doubles);

// Data access. MemHandleBytes is the whole block (empty for a handle that is not live);
// MemHandleDataAt allows offsets 0 to the size and answers nullptr otherwise.
std::span<uint8_t> MemHandleBytes(MemHandle handle);
uint8_t* MemHandleDataAt(MemHandle handle, int32_t offset);
int32_t GetMemHandleByte(MemHandle handle, int32_t index);  // sign-extended
bool SetMemHandleByte(MemHandle handle, int32_t index, uint8_t byte);
int32_t GetMemHandleLong(MemHandle handle, int32_t index);
bool SetMemHandleLong(MemHandle handle, int32_t index, int32_t value);
bool SetMemHandleDouble(MemHandle handle, int32_t index, const double* value);
bool ReadMemHandleBytes(std::span<uint8_t> destination, MemHandle handle, int32_t offset,
                        int32_t count);
bool WriteMemHandleBytes(std::span<const uint8_t> source, MemHandle handle, int32_t offset,
                         int32_t count);
bool CopyMemHandleBytes(MemHandle source, MemHandle destination, int32_t sourceOffset,
                        int32_t destinationOffset, int32_t count);
// When end > to: the end - to bytes starting at from move to start at to.
bool ShiftMemHandleUp(MemHandle handle, int32_t from, int32_t to, int32_t end);
// When end > from: the bytes [from, end) move to start at to.
bool ShiftMemHandleDown(MemHandle handle, int32_t to, int32_t from, int32_t end);
// The value stored at the address, in memory order, at any alignment.
uint16_t ReadUnalignedWord(const uint8_t* address);
uint32_t ReadUnalignedLong(const uint8_t* address);

// Whole-handle copies and appends. A source may lie inside the destination's own block.
bool MemHandleFromBytes(std::span<const uint8_t> bytes, MemHandle* out);
bool StoreBytesInMemHandle(std::span<const uint8_t> bytes, MemHandle* variable);
bool DuplicateMemHandle(MemHandle handle, MemHandle* out);
bool CopyMemHandleInto(MemHandle source, MemHandle destination);
bool MemHandleFromRange(MemHandle handle, int32_t offset, int32_t count, MemHandle* out);
bool AppendMemHandle(MemHandle source, MemHandle destination);
bool AppendBytesToMemHandle(std::span<const uint8_t> bytes, MemHandle handle);
bool AppendWordToMemHandle(uint16_t value, MemHandle handle);
bool AppendLongToMemHandle(int32_t value, MemHandle handle);
bool AppendCountedStringToMemHandle(const CountedString& string, MemHandle handle);

// Counted strings in handles.
bool StoreTextInMemHandle(const CountedString& string, MemHandle* variable);
bool StoreCountedStringInMemHandle(const CountedString& string, MemHandle* variable);
// No handle, or an empty one, gives the empty string; a length byte that claims more text
// than the handle holds fails and gives the empty string.
bool LoadCountedStringFromMemHandle(MemHandle handle, CountedString* destination);
bool CountedFromMemHandle(MemHandle handle, CountedString* destination);
bool CountedFromMemHandleIfAny(MemHandle handle, CountedString* destination);
bool CountedFromMemHandleRange(MemHandle handle, int32_t offset, int32_t count,
                               CountedString* destination);

// Calls routine(argument, data) where data[i] is the block of handles[i], for the first n
// (at most 16) handles; the routine's result, or false without calling it when n is out of
// range or a handle is not live. The blocks are valid until a handle is resized or freed.
inline constexpr int32_t kMaxHandlesPerCall = 16;
using HandleDataRoutine = bool (*)(void* argument, std::span<const std::span<uint8_t>> data);
bool CallWithHandleData(std::span<const MemHandle> handles, int32_t n, void* argument,
                        HandleDataRoutine routine);

// The handle table's own state, for tests: the live count, the reset that frees every
// block, and the allocation-failure hook on the one path through which every block of
// this file is allocated.
int32_t LiveMemHandleCount();
void ResetHandleTable();
// The next count allocations fail.
void FailNextAllocations(int32_t count);
// The next count allocations succeed and every later one fails, until the hook is cleared.
void FailAllocationsAfter(int32_t count);
void ClearAllocationFailures();

}  // namespace korvel
