#pragma once
// The program's one input stream and one output stream. Each is bound, for the run of one
// reader or writer routine, to an open file (and, with the block store, to a block). Typed
// readers follow the input's byte order and data version and align relative to the
// position since binding; writers always write little-endian with zero padding.
//
// A stream never reads past the real end of its input: a read that asks for more than is
// left fails with the short-read error (65535) before anything is read or allocated.

#include <array>
#include <cstdint>
#include <span>

#include "foundation/file_system.h"
#include "foundation/handles.h"
#include "store/block_table.h"

namespace korvel {

// What a bound stream reads from or writes to.
enum class StreamRoutine : uint8_t {
  None,
  ReadSlotFromFile,
  WriteSlotToFile,
  ReadSlotFromBlock,
  WriteSlotToBlock,
  ReadSlotFromHandle,
  WriteSlotToHandle,
};

inline constexpr int16_t kBigEndianInput = 0;
inline constexpr int16_t kLittleEndianInput = 1;

// A file-bound output gathers its small writes and writes them in one piece when this is
// full, before a large write and when the writer returns.
inline constexpr size_t kStreamOutputBufferBytes = 65536;

struct StreamState {
  int32_t inputVersion = 0;  // set by the format's reader before version-dependent reads
  uint64_t readPosition = 0;  // bytes consumed since the input was bound
  int16_t byteOrder = kBigEndianInput;  // set by the format's reader
  uint64_t inputSize = 0;
  uint64_t writePosition = 0;  // bytes written since the output was bound
  int32_t outputTarget = kNoFile;  // the bound file (or block id, or handle)
  uint64_t outputSize = 0;  // capacity of a block-bound output
  StreamRoutine readRoutine = StreamRoutine::None;
  StreamRoutine writeRoutine = StreamRoutine::None;
  int32_t inputTarget = kNoFile;  // the bound file (or block id, or handle)
  // The file-bound output's gathered bytes; once a write of them fails, every later write
  // of the run fails too (the first failure is the one posted).
  uint32_t outputBuffered = 0;
  bool outputFailed = false;
  // A handle-bound output that is resized, rather than refused, when a write passes its
  // end.
  bool outputGrows = false;
  std::array<uint8_t, kStreamOutputBufferBytes> outputBuffer{};
};

const StreamState& GetStreamState();
void ResetStreamState();
void SetStreamByteOrder(int16_t byteOrder);
void SetStreamInputVersion(int32_t version);

// Raw transfers through the bound routine. The position advances by the count whether or
// not the transfer succeeds.
bool ReadStreamRaw(std::span<uint8_t> buffer);
bool WriteStreamRaw(std::span<const uint8_t> bytes);
// Drops count input bytes; a failure is posted but not answered.
void SkipStreamBytes(uint64_t count);
bool PadStreamOutput(uint64_t count);
void AlignStreamRead8();  // little-endian input only
void AlignStreamRead4();  // whatever the byte order
bool AlignStreamWrite8();
bool AlignStreamWrite4();
void AlignStreamBoth8();
void AlignStreamBoth4();  // input (little-endian only) and output to a multiple of 4
// Input size minus read position.
int64_t StreamBytesLeft();

// Typed readers. Byte order 1 reads as stored; any other reverses each value's bytes.
bool ReadStreamWordUnaligned(int16_t* out);
bool ReadStreamWord(int16_t* out);    // at an even position
bool ReadStreamLongUnaligned(int32_t* out);
bool ReadStreamLong(int32_t* out);    // big-endian: even position; else a multiple of 4
bool ReadStreamDoubleUnaligned(double* out);
bool ReadStreamDouble(double* out);   // big-endian: even position; else a multiple of 8
// A 10-byte big-endian extended real in every byte order, at an even position.
bool ReadStreamExtended(double* out);
// Version below 43: ReadStreamExtended; 43 or more: ReadStreamDouble.
bool ReadStreamReal(double* out);

// Value readers: the value, or 0 when the read failed.
uint8_t ReadStreamByte();
uint8_t ReadByteValue();
int16_t ReadWordValue();
int16_t ReadWordValueAlias();
int32_t ReadLongValue();
int32_t ReadLongAligned4();  // skips to a multiple of 4 whatever the byte order first
int32_t ReadLongAligned4Alias();
// Version below 24: a 16-bit word, sign-extended; 24 or more: a 32-bit long.
int32_t ReadCountValue();

// Writers, little-endian; the aligned ones pad with zero bytes first.
bool WriteStreamByte(uint8_t value);
bool WriteStreamWordUnaligned(int16_t value);
bool WriteStreamLongUnaligned(int32_t value);
bool WriteStreamDoubleUnaligned(double value);
bool WriteStreamWord(int16_t value);    // even
bool WriteStreamLong(int32_t value);    // multiple of 4
bool WriteStreamDouble(double value);   // multiple of 8

// Copies: read in the input's form, write in the output's. A value that could not be read
// is written as 0. True when both the read and the write succeeded.
bool CopyStreamByte();
bool CopyStreamWord();
bool CopyStreamLong();
bool CopyStreamBytes(uint64_t count);
bool CopyStreamRect();
bool CopyStreamCount();
bool CopyStreamReal();
bool CopyStreamExtended();
bool CopyStreamDouble();
bool CopyStreamDoubleUnaligned();

// A stored block: at a multiple of 4, a 32-bit length (ReadStreamLong), then its bytes.
// ReadStreamBlockHandle reads them into a new handle; a negative length, or one longer than
// what is left of the input, fails with the short-read error before anything is allocated,
// and no handle is left behind on any failure.
bool ReadStreamBlockHandle(MemHandle* out);
// The same bytes made a block of the block store; no handle or block is left on failure.
bool ReadStreamBlock(BlockId* out);
// ReadStreamBlock, then each 32-bit value of a big-endian input's block byte-reversed.
bool ReadStreamLongBlock(BlockId* out);
void SkipStreamBlock();

namespace detail {
using StreamCall = void (*)(void* context);
void RunReaderOnFileCall(void* context, StreamCall call, FileHandle file);
bool RunWriterOnFileCall(void* context, StreamCall call, FileHandle file);
void RunWriterOnBlockCall(void* context, StreamCall call, BlockId block);
void RunReaderOnBlockCall(void* context, StreamCall call, BlockId block);
void RunReaderOnHandleCall(void* context, StreamCall call, MemHandle handle);
int64_t RunWriterOnGrowingHandleCall(void* context, StreamCall call, MemHandle handle);

template <typename Argument>
struct StreamRun {
  Argument argument;
  void (*routine)(Argument);
  static void Call(void* context) {
    auto* run = static_cast<StreamRun*>(context);
    run->routine(run->argument);
  }
};
}  // namespace detail

// Binds the input to the open file (its length is the input size; when that cannot be
// found the error is posted and the reader does not run), runs reader(argument) from
// position 0, and restores the previous binding. Byte order and version are left alone.
template <typename Argument>
void RunReaderOnFile(Argument argument, void (*reader)(Argument), FileHandle file) {
  detail::StreamRun<Argument> run{argument, reader};
  detail::RunReaderOnFileCall(&run, &detail::StreamRun<Argument>::Call, file);
}

// Binds the input to the block (its size is the input size), runs reader(argument) from
// position 0, and restores the previous binding; a bad block id posts 712 and the reader
// does not run.
template <typename Argument>
void RunReaderOnBlock(Argument argument, void (*reader)(Argument), BlockId block) {
  detail::StreamRun<Argument> run{argument, reader};
  detail::RunReaderOnBlockCall(&run, &detail::StreamRun<Argument>::Call, block);
}

// Binds the output to the open file at position 0, runs writer(argument), writes what the
// writer's small writes gathered, and restores. False when a write of the run failed (it is
// posted): a gathered write fails only when it reaches the file, maybe after the writer.
template <typename Argument>
bool RunWriterOnFile(Argument argument, void (*writer)(Argument), FileHandle file) {
  detail::StreamRun<Argument> run{argument, writer};
  return detail::RunWriterOnFileCall(&run, &detail::StreamRun<Argument>::Call, file);
}

// Binds the output to the block at position 0, its size the output size, runs
// writer(argument), and restores. A write that would pass the block's end writes nothing and
// fails with the short-write error (65535); a bad block id posts 712 and the writer does not
// run.
template <typename Argument>
void RunWriterOnBlock(Argument argument, void (*writer)(Argument), BlockId block) {
  detail::StreamRun<Argument> run{argument, writer};
  detail::RunWriterOnBlockCall(&run, &detail::StreamRun<Argument>::Call, block);
}

// Binds the input to a handle's bytes in memory (its size is the input size), as
// RunReaderOnBlock does to a block; for records copied out of blocks.
template <typename Argument>
void RunReaderOnHandle(Argument argument, void (*reader)(Argument), MemHandle handle) {
  detail::StreamRun<Argument> run{argument, reader};
  detail::RunReaderOnHandleCall(&run, &detail::StreamRun<Argument>::Call, handle);
}

// Binds the output to the handle at position 0, runs writer(argument) and restores; the
// handle grows (at least doubling) when a write passes its end, and keeps its grown size.
// Answers the bytes written, or -1 (712 posted) for a handle that is not live. A handle that
// cannot grow fails the write as a full block does.
template <typename Argument>
int64_t RunWriterOnGrowingHandle(Argument argument, void (*writer)(Argument), MemHandle handle) {
  detail::StreamRun<Argument> run{argument, writer};
  return detail::RunWriterOnGrowingHandleCall(&run, &detail::StreamRun<Argument>::Call, handle);
}

}  // namespace korvel
