/*
 * Moves bytes between typed values and whichever file, block or memory handle is bound, through
 * one shared state object. A typed call first aligns, counting from the position since binding,
 * then hands a small buffer to CallReadRoutine or CallWriteRoutine, which picks the transfer from
 * the routine held in the state. The Run...Call functions bind a target, run a callback and put
 * the earlier binding back, so runs nest like a stack but must not overlap on two threads. Byte
 * order and input version are not part of the binding and must be set before the typed reads that
 * depend on them.
 */
#include "foundation/byte_streams.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "foundation/byte_moves.h"
#include "foundation/error_state.h"
#include "numeric/special_values.h"
#include "store/block_content.h"

namespace korvel {

static_assert(std::endian::native == std::endian::little,
              "the writers store values as they lie in memory, which must be little-endian");

namespace {

constexpr int32_t kFirstVersionWithLongCounts = 24;
constexpr int32_t kFirstVersionWithDoubleReals = 43;
// The piece size of the skip, pad and copy loops, which lets them work with a small fixed buffer.
// Raw transfers may be larger.
constexpr size_t kMaxTransfer = 8;

StreamState state;

// The bytes left between the file's own position and the end it had when it was bound:
// readers move the file position themselves, so the read position cannot tell.
bool FileBytesReallyLeft(uint64_t* left, int64_t* offset) {
  if (!GetFilePosition(state.inputTarget, offset)) return false;
  // A negative offset is tested before this unsigned value is used, since it would otherwise pass
  // as a huge one. At or past the bound size nothing is left: with size 100, offset 40 leaves 60
  // and offset 120 leaves 0, not a wrapped difference.
  uint64_t at = static_cast<uint64_t>(*offset);
  *left = *offset < 0 || at >= state.inputSize ? 0 : state.inputSize - at;
  return true;
}

// Tells how much input there is before memory is allocated for it. Only a file needs its own
// position asked for; a block or a handle is read at readPosition, so that is also its offset. The
// remaining routines are no inputs and leave nothing to read.
bool BytesReallyLeft(uint64_t* left, int64_t* offset) {
  switch (state.readRoutine) {
    case StreamRoutine::ReadSlotFromFile:
      return FileBytesReallyLeft(left, offset);
    case StreamRoutine::ReadSlotFromBlock:
    case StreamRoutine::ReadSlotFromHandle:
      *offset = static_cast<int64_t>(state.readPosition);
      *left = state.readPosition >= state.inputSize ? 0 : state.inputSize - state.readPosition;
      return true;
    case StreamRoutine::None:
    case StreamRoutine::WriteSlotToFile:
    case StreamRoutine::WriteSlotToBlock:
    case StreamRoutine::WriteSlotToHandle:
      break;
  }
  *left = 0;
  return true;
}

// A transfer past the end reads nothing and leaves the file at its end, as a short read
// would, so the reads after it fail too.
bool RefuseShortRead(int64_t offset, uint64_t left) {
  // When the file already stands past the bound size, left is 0 and the position stays where it
  // is.
  SetFilePosition(state.inputTarget, offset + static_cast<int64_t>(left));
  PostUnknownSystemError();
  return false;
}

bool ReadSlotFromFile(std::span<uint8_t> buffer) {
  // The position moves before anything can fail, so later alignment is computed as if the bytes
  // had been there. The other transfer routines keep the same rule.
  state.readPosition += buffer.size();
  uint64_t left = 0;
  int64_t offset = 0;
  if (!FileBytesReallyLeft(&left, &offset)) return false;
  if (buffer.size() > left) return RefuseShortRead(offset, left);
  return ReadFileBytes(state.inputTarget, buffer);
}

bool ReadSlotFromBlock(std::span<uint8_t> buffer) {
  const uint64_t at = state.readPosition;
  state.readPosition += buffer.size();
  // The sum is taken in 64 bits and checked before the narrowing casts below, so both cast values
  // lie within the block's size.
  if (at + buffer.size() > state.inputSize) {
    PostUnknownSystemError();
    return false;
  }
  return ReadBlockBytes(buffer, state.inputTarget, static_cast<int32_t>(at),
                        static_cast<int32_t>(buffer.size()));
}

// Writes the gathered bytes to the bound file in one piece. It uses outputTarget, so it has to run
// while the file that gathered them is still bound.
bool FlushFileOutput() {
  const uint32_t buffered = state.outputBuffered;
  // The count is cleared before the write: bytes whose write fails are dropped rather than tried
  // again by a later flush, and outputFailed records the loss.
  state.outputBuffered = 0;
  if (buffered == 0 || state.outputFailed) return !state.outputFailed;
  if (WriteFileBytes(state.outputTarget,
                     std::span<const uint8_t>(state.outputBuffer.data(), buffered))) {
    return true;
  }
  state.outputFailed = true;
  return false;
}

bool WriteSlotToFile(std::span<const uint8_t> bytes) {
  state.writePosition += bytes.size();
  if (state.outputFailed) return false;
  // With 65530 bytes gathered, 6 are free, so an 8-byte value first flushes and then starts the
  // empty buffer. A value is not split between two flushes.
  if (bytes.size() > state.outputBuffer.size() - state.outputBuffered && !FlushFileOutput()) {
    return false;
  }
  // A transfer this large can not be gathered and goes straight to the file. Order is kept,
  // because if any bytes were waiting the test above found too little room and flushed them first.
  if (bytes.size() >= state.outputBuffer.size()) {
    if (WriteFileBytes(state.outputTarget, bytes)) return true;
    state.outputFailed = true;
    return false;
  }
  std::memcpy(state.outputBuffer.data() + state.outputBuffered, bytes.data(), bytes.size());
  state.outputBuffered += static_cast<uint32_t>(bytes.size());
  return true;
}

bool WriteSlotToBlock(std::span<const uint8_t> bytes) {
  const uint64_t at = state.writePosition;
  state.writePosition += bytes.size();
  if (at + bytes.size() > state.outputSize) {
    PostUnknownSystemError();
    return false;
  }
  return WriteBlockBytes(bytes, state.outputTarget, static_cast<int32_t>(at),
                         static_cast<int32_t>(bytes.size()));
}

bool ReadSlotFromHandle(std::span<uint8_t> buffer) {
  const uint64_t at = state.readPosition;
  state.readPosition += buffer.size();
  const std::span<const uint8_t> bytes = MemHandleBytes(static_cast<MemHandle>(state.inputTarget));
  // inputSize is the size at binding while the span shows the handle's size now. Both are tested,
  // so a handle that shrank during the run is not read past its end.
  if (at + buffer.size() > state.inputSize || at + buffer.size() > bytes.size()) {
    PostUnknownSystemError();
    return false;
  }
  std::memcpy(buffer.data(), bytes.data() + at, buffer.size());
  return true;
}

bool WriteSlotToHandle(std::span<const uint8_t> bytes) {
  const uint64_t at = state.writePosition;
  state.writePosition += bytes.size();
  const auto handle = static_cast<MemHandle>(state.outputTarget);
  if (at + bytes.size() > state.outputSize && state.outputGrows) {
    // At least doubling keeps a long run of small writes from resizing each time. With size 100
    // and 8 bytes at 100 it asks for max(108, 200) = 200; from size 0 a 4-byte write asks for 4.
    // If the resize fails, outputSize stays as it was and the check below refuses the write.
    const uint64_t wanted = std::max<uint64_t>(at + bytes.size(), 2 * state.outputSize);
    if (wanted <= static_cast<uint64_t>(INT32_MAX) &&
        ResizeMemHandle(handle, static_cast<int32_t>(wanted))) {
      state.outputSize = wanted;
    }
  }
  // The bytes are looked up after the resize, since a span taken before it would describe the old
  // storage.
  const std::span<uint8_t> target = MemHandleBytes(handle);
  if (at + bytes.size() > state.outputSize || at + bytes.size() > target.size()) {
    PostUnknownSystemError();
    return false;
  }
  if (!bytes.empty()) std::memcpy(target.data() + at, bytes.data(), bytes.size());
  return true;
}

// What is not read is zero, so a value that could not be read is 0 and copies write 0.
bool CallReadRoutine(std::span<uint8_t> buffer) {
  bool ok = false;
  switch (state.readRoutine) {
    case StreamRoutine::ReadSlotFromFile:
      ok = ReadSlotFromFile(buffer);
      break;
    case StreamRoutine::ReadSlotFromBlock:
      ok = ReadSlotFromBlock(buffer);
      break;
    case StreamRoutine::ReadSlotFromHandle:
      ok = ReadSlotFromHandle(buffer);
      break;
    case StreamRoutine::None:
    case StreamRoutine::WriteSlotToFile:
    case StreamRoutine::WriteSlotToBlock:
    case StreamRoutine::WriteSlotToHandle:
      // With no input bound the position still advances, as it does in a failed transfer.
      state.readPosition += buffer.size();
      PostUnknownSystemError();
      break;
  }
  // Clearing the whole buffer also wipes whatever a partly completed transfer may have put there.
  if (!ok) std::fill(buffer.begin(), buffer.end(), uint8_t{0});
  return ok;
}

bool CallWriteRoutine(std::span<const uint8_t> bytes) {
  switch (state.writeRoutine) {
    case StreamRoutine::WriteSlotToFile:
      return WriteSlotToFile(bytes);
    case StreamRoutine::WriteSlotToBlock:
      return WriteSlotToBlock(bytes);
    case StreamRoutine::WriteSlotToHandle:
      return WriteSlotToHandle(bytes);
    case StreamRoutine::None:
    case StreamRoutine::ReadSlotFromFile:
    case StreamRoutine::ReadSlotFromBlock:
    case StreamRoutine::ReadSlotFromHandle:
      break;
  }
  state.writePosition += bytes.size();
  PostUnknownSystemError();
  return false;
}

// The outer remainder turns a full step into 0. For a multiple of 8, position 13 gives 8 - 5 = 3,
// and position 16 gives 8 % 8 = 0.
uint64_t PaddingTo(uint64_t position, uint64_t multiple) {
  return (multiple - position % multiple) % multiple;
}

// Any byte order other than 1 counts as big-endian.
bool LittleEndianInput() { return state.byteOrder == kLittleEndianInput; }

template <typename Value>
bool ReadValue(Value* out) {
  std::array<uint8_t, sizeof(Value)> bytes{};
  bool ok = CallReadRoutine(bytes);
  // The value is built from its bytes, so the input needs no memory alignment. Big-endian 00 00 01
  // 02 becomes 02 01 00 00, which is 258 in memory. The zeros of a failed read stay zero either
  // way.
  if (!LittleEndianInput()) std::reverse(bytes.begin(), bytes.end());
  std::memcpy(out, bytes.data(), sizeof(Value));
  return ok;
}

template <typename Value>
bool WriteValue(Value value) {
  std::array<uint8_t, sizeof(Value)> bytes{};
  std::memcpy(bytes.data(), &value, sizeof(Value));
  return CallWriteRoutine(bytes);
}

// The alignment of the typed reads: big-endian data was laid out on even positions only.
void AlignForRead(uint64_t littleEndianMultiple) {
  // At position 5 a big-endian long skips 1 byte to 6, while a little-endian one skips 3 to 8. A
  // skip that fails is not answered here, but the read after it fails as well.
  SkipStreamBytes(PaddingTo(state.readPosition, LittleEndianInput() ? littleEndianMultiple : 2));
}

// A failed read leaves 0, which the copy writes.
template <typename Value>
bool CopyValue(bool (*read)(Value*), bool (*write)(Value)) {
  Value value{};
  bool ok = read(&value);
  // The write stands first so that it runs even after a failed read. Otherwise the output would
  // lack the value and everything after it would be misplaced.
  return write(value) && ok;
}

// A 16-bit count before version 24, sign-extended.
bool ReadCount(int32_t* out) {
  if (state.inputVersion >= kFirstVersionWithLongCounts) return ReadStreamLong(out);
  // Going through a signed 16-bit value extends the sign: stored 0xFFFF becomes -1, not 65535. The
  // word is aligned to 2 and the long by the rule of ReadStreamLong, so the version also decides
  // the padding.
  int16_t word = 0;
  bool ok = ReadStreamWord(&word);
  *out = word;
  return ok;
}

}  // namespace

const StreamState& GetStreamState() { return state; }
// Drops the binding, the gathered output bytes and the failure mark together with the settings, so
// it must not be called while a reader or writer is running.
void ResetStreamState() { state = StreamState{}; }
void SetStreamByteOrder(int16_t byteOrder) { state.byteOrder = byteOrder; }
void SetStreamInputVersion(int32_t version) { state.inputVersion = version; }

bool ReadStreamRaw(std::span<uint8_t> buffer) { return CallReadRoutine(buffer); }
bool WriteStreamRaw(std::span<const uint8_t> bytes) { return CallWriteRoutine(bytes); }

// The same as dropping the bytes 8 at a time, without reading them: the position moves by
// the count, and a skip past the end fails with the short-read error.
void SkipStreamBytes(uint64_t count) {
  if (count == 0) return;
  if (state.readRoutine == StreamRoutine::ReadSlotFromFile) {
    state.readPosition += count;
    uint64_t left = 0;
    int64_t offset = 0;
    if (!FileBytesReallyLeft(&left, &offset)) return;
    if (count > left) {
      RefuseShortRead(offset, left);
      return;
    }
    // The file is moved from its own offset, not from readPosition, because the two need not
    // agree.
    SetFilePosition(state.inputTarget, offset + static_cast<int64_t>(count));
    return;
  }
  // A block or handle is read at readPosition, so moving that is the whole skip.
  if (state.readRoutine == StreamRoutine::ReadSlotFromBlock ||
      state.readRoutine == StreamRoutine::ReadSlotFromHandle) {
    const uint64_t at = state.readPosition;
    state.readPosition += count;
    if (at + count > state.inputSize) PostUnknownSystemError();
    return;
  }
  // Reached when no input is bound: each piece goes through CallReadRoutine, which posts the error
  // and advances the position.
  std::array<uint8_t, kMaxTransfer> dropped{};
  while (count > 0) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(count, kMaxTransfer));
    CallReadRoutine({dropped.data(), n});
    count -= n;
  }
}

bool PadStreamOutput(uint64_t count) {
  static constexpr std::array<uint8_t, kMaxTransfer> kZeros{};
  bool ok = true;
  while (count > 0) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(count, kMaxTransfer));
    // The call comes before ok, so later pieces are still attempted after a failure and the
    // position ends at the full count.
    ok = CallWriteRoutine({kZeros.data(), n}) && ok;
    count -= n;
  }
  return ok;
}

void AlignStreamRead8() {
  // Big-endian input is left where it is, as its layout has no 8-byte alignment.
  if (LittleEndianInput()) SkipStreamBytes(PaddingTo(state.readPosition, 8));
}

void AlignStreamRead4() { SkipStreamBytes(PaddingTo(state.readPosition, 4)); }

bool AlignStreamWrite8() { return PadStreamOutput(PaddingTo(state.writePosition, 8)); }
bool AlignStreamWrite4() { return PadStreamOutput(PaddingTo(state.writePosition, 4)); }

void AlignStreamBoth8() {
  AlignStreamRead8();
  AlignStreamWrite8();
}

void AlignStreamBoth4() {
  // The reader is checked here because AlignStreamRead4 itself skips for either byte order. The
  // output is padded in both cases.
  if (LittleEndianInput()) AlignStreamRead4();
  PadStreamOutput(PaddingTo(state.writePosition, 4));
}

int64_t StreamBytesLeft() {
  // For a file this counts from the binding, not from where the file stands. A 100-byte file bound
  // while at offset 40 answers 100 at first, though only 60 bytes can be read. Skipping or reading
  // past the end makes it negative.
  return static_cast<int64_t>(state.inputSize) - static_cast<int64_t>(state.readPosition);
}

bool ReadStreamWordUnaligned(int16_t* out) { return ReadValue(out); }

bool ReadStreamWord(int16_t* out) {
  SkipStreamBytes(PaddingTo(state.readPosition, 2));
  return ReadValue(out);
}

bool ReadStreamLongUnaligned(int32_t* out) { return ReadValue(out); }

bool ReadStreamLong(int32_t* out) {
  AlignForRead(4);
  return ReadValue(out);
}

bool ReadStreamDoubleUnaligned(double* out) { return ReadValue(out); }

bool ReadStreamDouble(double* out) {
  AlignForRead(8);
  return ReadValue(out);
}

bool ReadStreamExtended(double* out) {
  SkipStreamBytes(PaddingTo(state.readPosition, 2));
  std::array<uint8_t, kExtendedRealBytes> bytes{};
  bool ok = CallReadRoutine(bytes);
  // The bytes go to the conversion in stored order, without the reversal ReadValue would do. After
  // a failed read it converts ten zero bytes.
  ExtendedRealToDouble(out, bytes);
  return ok;
}

bool ReadStreamReal(double* out) {
  // The two forms differ in length as well as layout, 10 bytes against 8, so a wrong input version
  // shifts everything read afterwards.
  if (state.inputVersion < kFirstVersionWithDoubleReals) return ReadStreamExtended(out);
  return ReadStreamDouble(out);
}

uint8_t ReadStreamByte() {
  uint8_t value = 0;
  CallReadRoutine({&value, 1});
  return value;
}

uint8_t ReadByteValue() { return ReadStreamByte(); }

int16_t ReadWordValue() {
  int16_t value = 0;
  return ReadStreamWord(&value) ? value : int16_t{0};
}

int16_t ReadWordValueAlias() { return ReadWordValue(); }

int32_t ReadLongValue() {
  int32_t value = 0;
  return ReadStreamLong(&value) ? value : 0;
}

int32_t ReadLongAligned4() {
  // After this skip the alignment inside ReadStreamLong adds nothing. It matters for big-endian
  // input, where at position 6 the long is read from 8 instead of 6.
  AlignStreamRead4();
  return ReadLongValue();
}

int32_t ReadLongAligned4Alias() { return ReadLongAligned4(); }

int32_t ReadCountValue() {
  int32_t value = 0;
  // The result needs no check, since a failed read has already stored 0.
  ReadCount(&value);
  return value;
}

bool WriteStreamByte(uint8_t value) { return CallWriteRoutine({&value, 1}); }
bool WriteStreamWordUnaligned(int16_t value) { return WriteValue(value); }
bool WriteStreamLongUnaligned(int32_t value) { return WriteValue(value); }
bool WriteStreamDoubleUnaligned(double value) { return WriteValue(value); }

bool WriteStreamWord(int16_t value) {
  bool padded = PadStreamOutput(PaddingTo(state.writePosition, 2));
  // The value is written even when its padding failed, so the position moves on by both, and the
  // result still reports the failure.
  return WriteValue(value) && padded;
}

bool WriteStreamLong(int32_t value) {
  bool padded = PadStreamOutput(PaddingTo(state.writePosition, 4));
  return WriteValue(value) && padded;
}

bool WriteStreamDouble(double value) {
  bool padded = PadStreamOutput(PaddingTo(state.writePosition, 8));
  return WriteValue(value) && padded;
}

bool CopyStreamByte() {
  uint8_t value = 0;
  bool read = CallReadRoutine({&value, 1});
  return WriteStreamByte(value) && read;
}

bool CopyStreamWord() { return CopyValue(ReadStreamWord, WriteStreamWord); }
bool CopyStreamLong() { return CopyValue(ReadStreamLong, WriteStreamLong); }

bool CopyStreamBytes(uint64_t count) {
  std::array<uint8_t, kMaxTransfer> bytes{};
  bool ok = true;
  while (count > 0) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(count, kMaxTransfer));
    ok = CallReadRoutine({bytes.data(), n}) && ok;
    // A piece that could not be read is written as zeros, so the output grows by count in any
    // case. The bytes are copied as they lie, without regard to byte order: 20 bytes go as 8, 8
    // and 4.
    ok = CallWriteRoutine({bytes.data(), n}) && ok;
    count -= n;
  }
  return ok;
}

bool CopyStreamRect() {
  bool ok = true;
  // Four aligned words, each converted to the output's byte order; after a failure the remaining
  // sides are still copied.
  for (int side = 0; side < 4; ++side) ok = CopyStreamWord() && ok;
  return ok;
}

bool CopyStreamCount() { return CopyValue(ReadCount, WriteStreamLong); }
// An old 10-byte real shrinks to 8 bytes, padded to a multiple of 8, so input and output positions
// drift apart. Each stream therefore aligns by its own position.
bool CopyStreamReal() { return CopyValue(ReadStreamReal, WriteStreamDouble); }
// Here the 8 output bytes follow directly, with no padding, whatever the output position is.
bool CopyStreamExtended() { return CopyValue(ReadStreamExtended, WriteStreamDoubleUnaligned); }
bool CopyStreamDouble() { return CopyValue(ReadStreamDouble, WriteStreamDouble); }

bool CopyStreamDoubleUnaligned() {
  return CopyValue(ReadStreamDoubleUnaligned, WriteStreamDoubleUnaligned);
}

bool ReadStreamBlockHandle(MemHandle* out) {
  AlignStreamRead4();
  int32_t length = 0;
  if (!ReadStreamLong(&length)) return false;
  // This has to come before the cast to unsigned below, which would turn -1 into a huge count.
  if (length < 0) {
    PostUnknownSystemError();
    return false;
  }
  // A damaged length: nothing is allocated for bytes that are not there.
  uint64_t left = 0;
  int64_t offset = 0;
  // Measured after the length was read, so it counts only the bytes that can belong to the block.
  if (!BytesReallyLeft(&left, &offset)) return false;
  if (static_cast<uint64_t>(length) > left) {
    // Advances as the refused read would have. For a length of 1000 with 60 bytes left the
    // position moves by 1000, while a file is put at its end.
    state.readPosition += static_cast<uint64_t>(length);
    if (state.readRoutine == StreamRoutine::ReadSlotFromFile) return RefuseShortRead(offset, left);
    PostUnknownSystemError();
    return false;
  }
  MemHandle handle = kNoMemHandle;
  if (!AllocMemHandle(length, &handle)) return false;
  if (!CallReadRoutine(MemHandleBytes(handle))) {
    // The handle has not been passed to the caller yet, so it must be freed here or it would be
    // lost.
    FreeMemHandle(handle);
    return false;
  }
  *out = handle;
  return true;
}

bool ReadStreamBlock(BlockId* out) {
  MemHandle handle = kNoMemHandle;
  if (!ReadStreamBlockHandle(&handle)) return false;
  // On success the handle's storage belongs to the block and must not be freed here. On failure it
  // is still this function's to free.
  if (AdoptHandleAsBlock(handle, out)) return true;
  FreeMemHandle(handle);
  return false;
}

bool ReadStreamLongBlock(BlockId* out) {
  if (!ReadStreamBlock(out)) return false;
  if (LittleEndianInput()) return true;
  LockedBlock block(*out, LockedBlock::Access::Write);
  if (block.ok()) {
    // Only whole 32-bit values are swapped: a 10-byte block has two swapped and its last 2 bytes
    // left as stored.
    SwapLongBytes(block.bytes(), static_cast<int32_t>(block.bytes().size() / 4));
    return true;
  }
  // A block that could not be locked still holds big-endian values, so it is given up rather than
  // returned half converted.
  FreeBlock(*out);
  *out = kNoBlock;
  return false;
}

void SkipStreamBlock() {
  AlignStreamRead4();
  int32_t length = 0;
  if (!ReadStreamLong(&length)) return;
  if (length < 0) {
    PostUnknownSystemError();
    return;
  }
  // The block's bytes are passed over without allocating. A length beyond the input is caught by
  // the skip, which posts the error.
  SkipStreamBytes(static_cast<uint64_t>(length));
}

namespace detail {

// Binds the input to the target from position 0 for the call, then restores the binding.
void RunBoundReader(void* context, StreamCall call, StreamRoutine routine, int32_t target,
                    uint64_t size) {
  // The old binding is kept in locals, which is what lets a reader bind another input from inside
  // its own run.
  StreamRoutine savedRoutine = state.readRoutine;
  uint64_t savedSize = state.inputSize;
  int32_t savedTarget = state.inputTarget;
  uint64_t savedPosition = state.readPosition;
  state.inputSize = size;
  // Only the stream's count starts at 0. A file is not rewound, so its first read comes from
  // wherever the file stands.
  state.readPosition = 0;
  state.inputTarget = target;
  state.readRoutine = routine;
  call(context);
  state.readRoutine = savedRoutine;
  state.inputSize = savedSize;
  state.inputTarget = savedTarget;
  state.readPosition = savedPosition;
}

void RunReaderOnFileCall(void* context, StreamCall call, FileHandle file) {
  int64_t length = 0;
  if (!GetFileLength(file, &length)) return;
  RunBoundReader(context, call, StreamRoutine::ReadSlotFromFile, file,
                 static_cast<uint64_t>(length));
}

void RunReaderOnBlockCall(void* context, StreamCall call, BlockId block) {
  if (!CheckBlockId(block)) return;
  RunBoundReader(context, call, StreamRoutine::ReadSlotFromBlock, block,
                 static_cast<uint64_t>(BlockSize(block)));
}

// Binds the output to the target from position 0 for the call, then restores the binding.
// An outer file-bound writer's gathered bytes are written first, so that the inner one
// starts on an empty buffer and the outer one finds it empty again.
bool RunBoundWriter(void* context, StreamCall call, StreamRoutine routine, int32_t target,
                    uint64_t size) {
  if (state.writeRoutine == StreamRoutine::WriteSlotToFile) FlushFileOutput();
  StreamRoutine savedRoutine = state.writeRoutine;
  uint64_t savedPosition = state.writePosition;
  int32_t savedTarget = state.outputTarget;
  uint64_t savedSize = state.outputSize;
  // Saved after the flush above, so a failure of the outer writer's own bytes is remembered and a
  // failure of the inner run does not spread to it.
  const bool savedFailed = state.outputFailed;
  const bool savedGrows = state.outputGrows;
  state.outputGrows = false;
  state.writePosition = 0;
  state.outputTarget = target;
  state.outputSize = size;
  state.writeRoutine = routine;
  state.outputFailed = false;
  call(context);
  // Must come before the target is restored, or the last gathered bytes would go to the outer
  // file, and before the result is taken, as this flush may be the write that fails.
  if (routine == StreamRoutine::WriteSlotToFile) FlushFileOutput();
  // Only file writes set outputFailed. A write refused by a block or a handle shows in the posted
  // error, not in this result.
  const bool written = !state.outputFailed;
  state.writeRoutine = savedRoutine;
  state.writePosition = savedPosition;
  state.outputTarget = savedTarget;
  state.outputSize = savedSize;
  state.outputFailed = savedFailed;
  state.outputGrows = savedGrows;
  return written;
}

bool RunWriterOnFileCall(void* context, StreamCall call, FileHandle file) {
  // A file has no fixed capacity and WriteSlotToFile does not look at outputSize, so the current
  // value is simply passed through.
  return RunBoundWriter(context, call, StreamRoutine::WriteSlotToFile, file, state.outputSize);
}

void RunWriterOnBlockCall(void* context, StreamCall call, BlockId block) {
  if (!CheckBlockId(block)) return;
  RunBoundWriter(context, call, StreamRoutine::WriteSlotToBlock, block,
                 static_cast<uint64_t>(BlockSize(block)));
}

// Runs the writer with the output growing, and answers the bytes it wrote.
int64_t RunGrowingWriter(void* context, StreamCall call, StreamRoutine routine, int32_t target,
                         uint64_t size) {
  struct Growing {
    void* context;
    StreamCall call;
    int64_t written;
  } growing{context, call, -1};
  RunBoundWriter(
      &growing,
      [](void* argument) {
        auto* run = static_cast<Growing*>(argument);
        // Set inside the callback because RunBoundWriter clears it just before the call. A run
        // nested in the writer clears it for itself and puts it back afterwards.
        state.outputGrows = true;
        run->call(run->context);
        state.outputGrows = false;
        // Taken before returning, since RunBoundWriter then restores the outer writePosition. The
        // handle's size would not do: after doubling it can be larger than what was written.
        run->written = static_cast<int64_t>(state.writePosition);
      },
      routine, target, size);
  return growing.written;
}

void RunReaderOnHandleCall(void* context, StreamCall call, MemHandle handle) {
  // Checked before binding, so the reader does not run at all on a dead handle.
  if (!IsLiveMemHandle(handle)) {
    PostError(kInternalInconsistency);
    return;
  }
  RunBoundReader(context, call, StreamRoutine::ReadSlotFromHandle, static_cast<int32_t>(handle),
                 static_cast<uint64_t>(MemHandleSize(handle)));
}

int64_t RunWriterOnGrowingHandleCall(void* context, StreamCall call, MemHandle handle) {
  if (!IsLiveMemHandle(handle)) {
    PostError(kInternalInconsistency);
    return -1;
  }
  // The handle's present size is the starting capacity. Existing bytes are overwritten from 0, and
  // growth begins only when a write passes that size.
  return RunGrowingWriter(context, call, StreamRoutine::WriteSlotToHandle,
                          static_cast<int32_t>(handle),
                          static_cast<uint64_t>(MemHandleSize(handle)));
}

}  // namespace detail

}  // namespace korvel
