#include "store/record_copier.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "foundation/handles.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/damage_flags.h"
#include "store/old_block_conversion.h"

namespace korvel {

namespace {

constexpr int32_t kFirstVersionWithLongCounts = 24;
constexpr int32_t kFirstVersionWithDoubleReals = 43;
constexpr int32_t kFirstVersionWithDoubleBlocks = 36;
constexpr int32_t kDoubleBytes = 8;
constexpr int32_t kExtendedBytes = 10;

// The records being converted, innermost last: a field that names one of them is left
// alone, so that a damaged file cannot make a copier rewrite the bytes it is reading.
constexpr size_t kMaxNesting = 8;
struct Nesting {
  std::array<BlockId, kMaxNesting> blocks{};
  size_t depth = 0;
};
Nesting nesting;

bool IsBeingConverted(BlockId block) {
  return std::find(nesting.blocks.begin(), nesting.blocks.begin() + nesting.depth, block) !=
         nesting.blocks.begin() + nesting.depth;
}

void MarkUnrepaired() {
  MarkDamaged();
  MarkNotRepaired();
}

// The record's bytes in memory and the output being written: the copier reads and writes
// them itself, with the streams' alignment (relative to the record's start), byte order
// and zero padding, rather than a stream call for every field.
struct Cursor {
  const uint8_t* input = nullptr;
  uint64_t inputSize = 0;
  uint64_t readAt = 0;
  MemHandle output = kNoMemHandle;
  uint8_t* out = nullptr;
  uint64_t outputSize = 0;  // the output handle's size
  uint64_t writeAt = 0;
};

struct Run {
  CopyRegisters registers;
  CopyOutcome outcome;
  Cursor cursor;
  int32_t version = 0;
  bool little = true;
};

// The bytes to the next multiple of a power of two (every alignment is 1, 2, 4 or 8).
uint64_t Padding(uint64_t position, uint64_t multiple) { return (0 - position) & (multiple - 1); }

// True when a value of size bytes, read at the alignment, lies inside the input; otherwise
// the run is cut short and reads nothing more.
bool Have(Run& run, uint64_t alignment, uint64_t size) {
  if (run.outcome.cutShort) return false;
  const Cursor& at = run.cursor;
  const uint64_t need = Padding(at.readAt, alignment) + size;
  if (at.inputSize - at.readAt >= need) return true;
  run.outcome.cutShort = true;
  return false;
}

uint64_t LongAlignment(const Run& run) { return run.little ? 4 : 2; }
uint64_t DoubleAlignment(const Run& run) { return run.little ? 8 : 2; }
bool LongCounts(const Run& run) { return run.version >= kFirstVersionWithLongCounts; }

bool HaveWord(Run& run) { return Have(run, 2, 2); }
bool HaveLong(Run& run) { return Have(run, LongAlignment(run), 4); }
bool HaveCount(Run& run) { return LongCounts(run) ? HaveLong(run) : HaveWord(run); }
bool HaveReal(Run& run) {
  if (run.version < kFirstVersionWithDoubleReals) return Have(run, 2, kExtendedBytes);
  return Have(run, DoubleAlignment(run), kDoubleBytes);
}

// Skips the input to a multiple, never past its end (a record's closing padding may be
// missing from the last record of a block).
void SkipInputBy(Run& run, uint64_t count) {
  Cursor& at = run.cursor;
  at.readAt += std::min<uint64_t>(count, at.inputSize - at.readAt);
}

void SkipInputTo(Run& run, uint64_t multiple) {
  SkipInputBy(run, Padding(run.cursor.readAt, multiple));
}

// The readers below run only after Have has found the value's bytes.
const uint8_t* TakeInput(Run& run, uint64_t alignment, uint64_t size) {
  Cursor& at = run.cursor;
  at.readAt += Padding(at.readAt, alignment);
  const uint8_t* bytes = at.input + at.readAt;
  at.readAt += size;
  return bytes;
}

template <typename Value>
Value TakeValue(Run& run, uint64_t alignment) {
  std::array<uint8_t, sizeof(Value)> bytes{};
  std::memcpy(bytes.data(), TakeInput(run, alignment, sizeof(Value)), sizeof(Value));
  if (!run.little) std::reverse(bytes.begin(), bytes.end());
  Value value{};
  std::memcpy(&value, bytes.data(), sizeof(Value));
  return value;
}

uint8_t TakeByte(Run& run) { return *TakeInput(run, 1, 1); }
int16_t TakeWord(Run& run) { return TakeValue<int16_t>(run, 2); }
int32_t TakeLong(Run& run) { return TakeValue<int32_t>(run, LongAlignment(run)); }
int32_t TakeCount(Run& run) { return LongCounts(run) ? TakeLong(run) : TakeWord(run); }

double TakeReal(Run& run) {
  if (run.version < kFirstVersionWithDoubleReals) {
    double value = 0;
    ExtendedRealToDouble(&value, std::span<const uint8_t, kExtendedRealBytes>(
                                     TakeInput(run, 2, kExtendedRealBytes), kExtendedRealBytes));
    return value;
  }
  return TakeValue<double>(run, DoubleAlignment(run));
}

// Room for count more output bytes past the output's end: the output at least doubles. A
// handle that cannot grow fails the write with the short-write error, as a full block does;
// the position moves on regardless, and nothing is written.
uint8_t* GrowOutput(Run& run, uint64_t count) {
  Cursor& at = run.cursor;
  const uint64_t end = at.writeAt + count;
  const uint64_t wanted = std::max<uint64_t>(end, 2 * at.outputSize);
  if (wanted <= static_cast<uint64_t>(INT32_MAX) &&
      ResizeMemHandle(at.output, static_cast<int32_t>(wanted))) {
    const std::span<uint8_t> bytes = MemHandleBytes(at.output);
    at.out = bytes.data();
    at.outputSize = bytes.size();
  }
  if (end > at.outputSize) {
    at.writeAt = end;
    PostUnknownSystemError();
    return nullptr;
  }
  uint8_t* room = at.out + at.writeAt;
  at.writeAt = end;
  return room;
}

inline uint8_t* OutputRoom(Run& run, uint64_t count) {
  Cursor& at = run.cursor;
  if (count > at.outputSize - at.writeAt || at.writeAt > at.outputSize) {
    return GrowOutput(run, count);
  }
  uint8_t* room = at.out + at.writeAt;
  at.writeAt += count;
  return room;
}

inline void PadOutput(Run& run, uint64_t count) {
  if (count == 0) return;
  uint8_t* room = OutputRoom(run, count);
  if (room != nullptr) std::memset(room, 0, count);
}

inline void PutBytes(Run& run, const void* bytes, uint64_t count) {
  uint8_t* room = OutputRoom(run, count);
  if (room != nullptr && count > 0) std::memcpy(room, bytes, count);
}

// Little-endian, after zero padding to the value's alignment.
template <typename Value>
inline void PutValue(Run& run, Value value, uint64_t alignment) {
  PadOutput(run, Padding(run.cursor.writeAt, alignment));
  PutBytes(run, &value, sizeof(Value));
}

void PutByte(Run& run, uint8_t value) { PutBytes(run, &value, 1); }
void PutWord(Run& run, int16_t value) { PutValue(run, value, 2); }
void PutLong(Run& run, int32_t value) { PutValue(run, value, 4); }
void PutDouble(Run& run, double value) { PutValue(run, value, 8); }

void Keep(Run& run, const CopyStep& step, int32_t value) {
  if (step.reg >= 0 && step.reg < kCopyRegisterCount) run.registers.values[step.reg] = value;
}

int32_t Register(const Run& run, int8_t reg, int32_t fallback) {
  if (reg < 0 || reg >= kCopyRegisterCount) return fallback;
  return run.registers.values[reg];
}

bool ReadLongField(Run& run, int32_t* value) {
  if (!HaveLong(run)) return false;
  *value = TakeLong(run);
  return true;
}

bool GateOpen(CopyGate gate, int16_t a, int16_t b, int32_t version, bool foreign) {
  switch (gate) {
    case CopyGate::Always:
      return true;
    case CopyGate::Below:
      return version < a;
    case CopyGate::From:
      return version >= a;
    case CopyGate::Between:
      return version >= a && version < b;
    case CopyGate::Foreign:
      return foreign;
    case CopyGate::BelowOrForeign:
      return version < a || foreign;
    case CopyGate::NotCurrentFrom:
      return version >= a && (foreign || version < 46);
    case CopyGate::CurrentFile:
      return !foreign && version >= 46;
  }
  return false;
}

// The 32-bit values of a block, in the file's byte order.
std::vector<int32_t> FileOrderLongs(BlockId block) {
  std::vector<int32_t> values(static_cast<size_t>(std::max(BlockLongCount(block), 0)));
  for (size_t i = 0; i < values.size(); ++i) {
    uint32_t value = 0;
    int32_t read = 0;
    if (!ReadBlockLong(block, static_cast<int32_t>(i), &read)) break;
    value = static_cast<uint32_t>(read);
    if (ForeignInput()) {
      value = (value >> 24) | ((value >> 8) & 0xFF00U) | ((value << 8) & 0xFF0000U) | (value << 24);
    }
    values[i] = static_cast<int32_t>(value);
  }
  return values;
}

bool Convertible(BlockId block) { return block >= 0 && HoldsBlock(block) && !IsBeingConverted(block); }

void FreeOwnedBlock(BlockId block) {
  if (Convertible(block)) FreeBlock(block);
}

// A field's block converted by the step's kind; the id written may change.
void ConvertFieldBlock(Run& run, const CopyStep& step, BlockId* block) {
  if (*block >= 0 && IsBeingConverted(*block)) {
    MarkUnrepaired();
    return;
  }
  if (!Convertible(*block)) return;
  const bool foreign = ForeignInput();
  switch (step.op) {
    case CopyOp::IBlk:
      ConvertOldIntegerBlock(block, InputVersion(), foreign);
      return;
    case CopyOp::WBlk:
    case CopyOp::WBlkSized:
      ConvertOldBlock(block, OldBlockForm::Words, foreign);
      if (step.op == CopyOp::WBlkSized) {
        const int64_t size = int64_t{2} * Register(run, step.count, 0);
        if (size >= 0 && size <= INT32_MAX) ResizeBlock(*block, static_cast<int32_t>(size));
      }
      return;
    case CopyOp::LBlk:
      ConvertOldBlock(block, OldBlockForm::Longs, foreign);
      return;
    case CopyOp::DBlk: {
      int32_t count = Register(run, step.count, -1);
      if (step.count < 0) {
        count = BlockSize(*block) /
                (InputVersion() < kFirstVersionWithDoubleBlocks ? kExtendedBytes : kDoubleBytes);
      }
      ConvertOldRealBlock(block, count, InputVersion(), foreign);
      if (*block == kNoBlock) run.outcome.badReals = true;
      return;
    }
    case CopyOp::FreeIdBlk:
      for (BlockId listed : FileOrderLongs(*block)) FreeOwnedBlock(listed);
      FreeOwnedBlock(*block);
      *block = kNoBlock;
      return;
    case CopyOp::BlockListBlk:
      if (!foreign) return;
      ConvertOldBlock(block, OldBlockForm::Longs, foreign);
      for (int32_t i = 0; i < BlockLongCount(*block); ++i) {
        int32_t listed = kNoBlock;
        if (!ReadBlockLong(*block, i, &listed)) break;
        if (Convertible(listed)) ConvertOldBlock(&listed, OldBlockForm::Longs, foreign);
      }
      return;
    default:
      return;
  }
}

void RunSteps(Run& run, CopyList steps);
bool ConvertThrough(BlockId block, int64_t inputLimit, int64_t outputSize, CopyList steps,
                    int32_t repeat, const CopyRegisters& registers);

// The plain copies of a byte, a word, a long and a rectangle, most of every record, taken
// before the whole switch; false, doing nothing, for any other step.
inline bool RunPlainCopy(Run& run, const CopyStep& step) {
  if (step.op != CopyOp::B && step.op != CopyOp::W && step.op != CopyOp::L &&
      step.op != CopyOp::Rect) {
    return false;
  }
  if (step.gate != CopyGate::Always &&
      !GateOpen(step.gate, step.a, step.b, run.version, !run.little)) {
    return true;
  }
  if (step.op == CopyOp::B) {
    if (Have(run, 1, 1)) {
      const uint8_t value = TakeByte(run);
      Keep(run, step, value);
      PutByte(run, value);
    }
  } else if (step.op == CopyOp::W) {
    if (HaveWord(run)) {
      const int16_t value = TakeWord(run);
      Keep(run, step, value);
      PutWord(run, value);
    }
  } else if (step.op == CopyOp::Rect) {
    for (int i = 0; i < 4; ++i) {
      if (HaveWord(run)) PutWord(run, TakeWord(run));
    }
  } else if (HaveLong(run)) {
    const int32_t value = TakeLong(run);
    Keep(run, step, value);
    PutLong(run, value);
  }
  return true;
}

void RunStep(Run& run, const CopyStep& step) {
  if (!GateOpen(step.gate, step.a, step.b, run.version, !run.little)) return;
  switch (step.op) {
    case CopyOp::B:
    case CopyOp::W:
    case CopyOp::L:
    case CopyOp::Rect:
      RunPlainCopy(run, step);
      return;
    case CopyOp::Cnt:
      if (HaveCount(run)) {
        const int32_t value = TakeCount(run);
        Keep(run, step, value);
        PutLong(run, value);
      }
      return;
    case CopyOp::R:
      if (HaveReal(run)) PutDouble(run, TakeReal(run));
      return;
    case CopyOp::D:
      if (Have(run, DoubleAlignment(run), kDoubleBytes)) {
        PutDouble(run, TakeValue<double>(run, DoubleAlignment(run)));
      }
      return;
    case CopyOp::Bytes: {
      const auto count = static_cast<uint64_t>(std::max(step.value, 0));
      if (Have(run, 1, count)) PutBytes(run, TakeInput(run, 1, count), count);
      return;
    }
    case CopyOp::A8:
      if (run.little) SkipInputTo(run, 8);
      PadOutput(run, Padding(run.cursor.writeAt, 8));
      return;
    case CopyOp::A4:
      if (run.little) SkipInputTo(run, 4);
      PadOutput(run, Padding(run.cursor.writeAt, 4));
      return;
    case CopyOp::PutB:
      if (!run.outcome.cutShort) PutByte(run, static_cast<uint8_t>(step.value));
      return;
    case CopyOp::PutW:
      if (!run.outcome.cutShort) PutWord(run, static_cast<int16_t>(step.value));
      return;
    case CopyOp::PutL:
      if (!run.outcome.cutShort) PutLong(run, step.value);
      return;
    case CopyOp::GetB:
    case CopyOp::DropB:
      if (Have(run, 1, 1)) Keep(run, step, TakeByte(run));
      return;
    case CopyOp::GetW:
    case CopyOp::DropW:
      if (HaveWord(run)) Keep(run, step, TakeWord(run));
      return;
    case CopyOp::GetL:
    case CopyOp::DropL: {
      int32_t value = 0;
      if (ReadLongField(run, &value)) Keep(run, step, value);
      return;
    }
    case CopyOp::GetCnt:
    case CopyOp::DropCnt:
      if (HaveCount(run)) Keep(run, step, TakeCount(run));
      return;
    case CopyOp::PutRegB:
      if (!run.outcome.cutShort) PutByte(run, static_cast<uint8_t>(Register(run, step.reg, 0)));
      return;
    case CopyOp::PutRegW:
      if (!run.outcome.cutShort) PutWord(run, static_cast<int16_t>(Register(run, step.reg, 0)));
      return;
    case CopyOp::PutRegL:
      if (!run.outcome.cutShort) PutLong(run, Register(run, step.reg, 0));
      return;
    case CopyOp::DropCell: {
      int32_t cell = kNoCell;
      if (ReadLongField(run, &cell) && cell >= 0 && IsLiveCell(cell)) ReleaseCell(cell);
      return;
    }
    case CopyOp::DropBlock: {
      int32_t block = kNoBlock;
      if (ReadLongField(run, &block)) FreeOwnedBlock(block);
      return;
    }
    case CopyOp::IBlk:
    case CopyOp::WBlk:
    case CopyOp::LBlk:
    case CopyOp::DBlk:
    case CopyOp::FreeIdBlk:
    case CopyOp::BlockListBlk:
    case CopyOp::WBlkSized: {
      BlockId block = kNoBlock;
      if (!ReadLongField(run, &block)) return;
      ConvertFieldBlock(run, step, &block);
      Keep(run, step, block);
      PutLong(run, block);
      return;
    }
    case CopyOp::Call:
      RunSteps(run, step.steps);
      return;
    case CopyOp::Repeat: {
      const int32_t times = step.count >= 0 ? Register(run, step.count, 0) : step.value;
      for (int32_t i = 0; i < times && !run.outcome.cutShort; ++i) RunSteps(run, step.steps);
      return;
    }
    case CopyOp::When:
      if (Register(run, step.reg, 0) == step.value) RunSteps(run, step.steps);
      return;
    case CopyOp::Area: {
      const uint64_t readStart = run.cursor.readAt;
      const uint64_t writeStart = run.cursor.writeAt;
      RunSteps(run, step.steps);
      if (run.outcome.cutShort) return;
      const auto size = static_cast<uint64_t>(std::max(step.value, 0));
      const uint64_t readAt = run.cursor.readAt;
      const uint64_t writeAt = run.cursor.writeAt;
      if (readAt < readStart + size) SkipInputBy(run, readStart + size - readAt);
      if (writeAt < writeStart + size) PadOutput(run, writeStart + size - writeAt);
      return;
    }
    case CopyOp::ConvertAt:
    case CopyOp::RecodeAt: {
      const BlockId block = Register(run, step.reg, kNoBlock);
      if (block < 0) return;
      if (IsBeingConverted(block)) {
        MarkUnrepaired();
        return;
      }
      const int32_t items = step.count >= 0 ? Register(run, step.count, 0) : 1;
      CopyRegisters registers;
      registers.object = run.registers.object;
      if (step.op == CopyOp::ConvertAt) {
        ConvertThrough(block, step.value, step.value, step.steps, items, registers);
      } else {
        ConvertThrough(block, INT32_MAX, int64_t{std::max(items, 0)} * step.value, step.steps,
                       items, registers);
      }
      return;
    }
    case CopyOp::Adjust:
      if (!run.outcome.cutShort && step.adjust != nullptr) step.adjust(run.registers);
      return;
  }
}

void RunSteps(Run& run, CopyList steps) {
  for (const CopyStep& step : steps) {
    if (run.outcome.cutShort) return;
    if (!RunPlainCopy(run, step)) RunStep(run, step);
  }
}

// The output starts no larger than a generous multiple of the input, whatever a count read
// from the file asks for; it grows when the record really needs more.
int32_t FirstOutputSize(int64_t wanted, int32_t inputSize) {
  const int64_t bound = int64_t{inputSize} * 4 + 64;
  return static_cast<int32_t>(std::clamp<int64_t>(wanted, 8, std::min<int64_t>(bound, INT32_MAX)));
}

// Input and output buffers, one pair for each depth of nested records, kept from record to
// record: a conversion reads every record of a file.
struct Buffers {
  std::array<MemHandle, kMaxNesting> input{};
  std::array<MemHandle, kMaxNesting> output{};
};
Buffers buffers;

// A buffer of at least size bytes, and its bytes: one kept from the last record is reused
// when it is large enough, since only the bytes read or written are ever looked at.
bool BufferOfSize(MemHandle* handle, int32_t size, std::span<uint8_t>* bytes) {
  if (*handle != kNoMemHandle && IsLiveMemHandle(*handle)) {
    *bytes = MemHandleBytes(*handle);
    if (bytes->size() >= static_cast<size_t>(size)) return true;
    if (!ResizeMemHandle(*handle, size)) return false;
  } else {
    *handle = kNoMemHandle;
    if (!AllocMemHandle(size, handle)) return false;
  }
  *bytes = MemHandleBytes(*handle);
  return true;
}

// The block's bytes through one lock, the size already found; as ReadBlockBytes.
bool ReadRecordBytes(BlockId block, int32_t size, std::span<uint8_t> input) {
  LockedBlock locked(block, LockedBlock::Access::Read);
  if (!locked.ok()) return false;
  const std::span<const uint8_t> bytes = locked.bytes();
  if (bytes.size() != static_cast<size_t>(size) || input.size() < bytes.size()) {
    return ReadBlockBytes(input, block, 0, size);
  }
  if (!bytes.empty()) std::memcpy(input.data(), bytes.data(), bytes.size());
  return true;
}

// The block made the count bytes written, as SetBlockBytes does, writing through one lock.
bool SetRecordBytes(BlockId block, std::span<const uint8_t> output, int32_t count) {
  if (count < 0 || static_cast<size_t>(count) > output.size()) {
    return SetBlockBytes(block, output, count);
  }
  if (!ResizeBlock(block, count)) return false;
  LockedBlock locked(block, LockedBlock::Access::Write);
  if (!locked.ok()) return false;
  const std::span<uint8_t> bytes = locked.bytes();
  if (bytes.size() != static_cast<size_t>(count)) return WriteBlockBytes(output, block, 0, count);
  if (count > 0) std::memcpy(bytes.data(), output.data(), static_cast<size_t>(count));
  return true;
}

// The record is read whole into an input buffer and written into an output buffer; only a
// record converted to its end replaces the block's bytes.
bool ConvertThrough(BlockId block, int64_t inputLimit, int64_t outputSize, CopyList steps,
                    int32_t repeat, const CopyRegisters& registers) {
  if (block < 0 || !HoldsBlock(block)) return true;
  const int32_t size = BlockSize(block);
  if (size > inputLimit || nesting.depth == kMaxNesting) {
    MarkUnrepaired();
    return false;
  }
  const size_t depth = nesting.depth;
  MemHandle& input = buffers.input[depth];
  MemHandle& output = buffers.output[depth];
  std::span<uint8_t> in;
  std::span<uint8_t> out;
  if (!BufferOfSize(&input, size, &in) ||
      !BufferOfSize(&output, FirstOutputSize(outputSize, size), &out) ||
      !ReadRecordBytes(block, size, in)) {
    return false;
  }
  Run run{registers, {}, {}, InputVersion(), !ForeignInput()};
  run.cursor = Cursor{in.data(), static_cast<uint64_t>(size), 0, output, out.data(), out.size(), 0};
  const ErrorState before = GetErrorState();
  nesting.blocks[nesting.depth++] = block;
  for (int32_t i = 0; i < repeat && !run.outcome.cutShort; ++i) RunSteps(run, steps);
  --nesting.depth;
  const uint64_t written = run.cursor.writeAt;
  const bool failed = run.outcome.cutShort || written > INT32_MAX ||
                      (!before.errorPending && ErrorPending());
  if (failed || run.outcome.badReals) MarkUnrepaired();
  if (failed || !HoldsBlock(block)) return false;
  return SetRecordBytes(block, MemHandleBytes(output), static_cast<int32_t>(written));
}

}  // namespace

void ResetCopierState() {
  nesting = Nesting{};
  buffers = Buffers{};
}

void FreeCopierBuffers() {
  for (MemHandle& handle : buffers.input) FreeMemHandleVar(&handle);
  for (MemHandle& handle : buffers.output) FreeMemHandleVar(&handle);
}

int32_t InputVersion() { return GetStreamState().inputVersion; }
bool ForeignInput() { return GetStreamState().byteOrder != kLittleEndianInput; }

bool CopyGateOpen(CopyGate gate, int16_t a, int16_t b) {
  return GateOpen(gate, a, b, InputVersion(), ForeignInput());
}

bool ConvertBlockRecord(BlockId block, int32_t inputLimit, int32_t outputLimit, CopyList steps,
                        const CopyRegisters& registers) {
  return ConvertThrough(block, inputLimit, outputLimit, steps, 1, registers);
}

bool RecodeBlock(BlockId block, int32_t targetSize, CopyList steps,
                 const CopyRegisters& registers) {
  return ConvertThrough(block, INT32_MAX, targetSize, steps, 1, registers);
}

}  // namespace korvel
