#include "store/record_copier.h"

#include <algorithm>
#include <array>
#include <climits>

#include "foundation/byte_moves.h"
#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "foundation/handles.h"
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

struct Run {
  CopyRegisters registers;
  CopyOutcome outcome;
};

uint64_t Padding(uint64_t position, uint64_t multiple) {
  return (multiple - position % multiple) % multiple;
}

// True when a value of size bytes, read at the alignment, lies inside the input; otherwise
// the run is cut short and reads nothing more.
bool Have(Run& run, uint64_t alignment, uint64_t size) {
  if (run.outcome.cutShort) return false;
  const uint64_t position = GetStreamState().readPosition;
  const uint64_t need = Padding(position, alignment) + size;
  const int64_t left = StreamBytesLeft();
  if (left >= 0 && static_cast<uint64_t>(left) >= need) return true;
  run.outcome.cutShort = true;
  return false;
}

bool LittleEndian() { return GetStreamState().byteOrder == kLittleEndianInput; }
uint64_t LongAlignment() { return LittleEndian() ? 4 : 2; }
uint64_t DoubleAlignment() { return LittleEndian() ? 8 : 2; }
bool LongCounts() { return InputVersion() >= kFirstVersionWithLongCounts; }

bool HaveWord(Run& run) { return Have(run, 2, 2); }
bool HaveLong(Run& run) { return Have(run, LongAlignment(), 4); }
bool HaveCount(Run& run) { return LongCounts() ? HaveLong(run) : HaveWord(run); }
bool HaveReal(Run& run) {
  if (InputVersion() < kFirstVersionWithDoubleReals) return Have(run, 2, kExtendedBytes);
  return Have(run, DoubleAlignment(), kDoubleBytes);
}

// Skips the input to a multiple, never past its end (a record's closing padding may be
// missing from the last record of a block).
void SkipInputTo(uint64_t multiple) {
  const uint64_t pad = Padding(GetStreamState().readPosition, multiple);
  const int64_t left = StreamBytesLeft();
  SkipStreamBytes(std::min<uint64_t>(pad, left > 0 ? static_cast<uint64_t>(left) : 0));
}

void SkipInputBy(uint64_t count) {
  const int64_t left = StreamBytesLeft();
  SkipStreamBytes(std::min<uint64_t>(count, left > 0 ? static_cast<uint64_t>(left) : 0));
}

void Keep(Run& run, const CopyStep& step, int32_t value) {
  if (step.reg >= 0 && step.reg < kCopyRegisterCount) run.registers.values[step.reg] = value;
}

int32_t Register(const Run& run, int8_t reg, int32_t fallback) {
  if (reg < 0 || reg >= kCopyRegisterCount) return fallback;
  return run.registers.values[reg];
}

bool ReadLongField(Run& run, int32_t* value) {
  if (!HaveLong(run)) return false;
  *value = ReadLongValue();
  return true;
}

// The 32-bit values of a block, in the file's byte order.
std::vector<int32_t> FileOrderLongs(BlockId block) {
  std::vector<int32_t> values(static_cast<size_t>(std::max(BlockLongCount(block), 0)));
  for (size_t i = 0; i < values.size(); ++i) {
    uint32_t value = 0;
    int32_t read = 0;
    if (!ReadBlockLong(block, static_cast<int32_t>(i), &read)) break;
    value = static_cast<uint32_t>(read);
    if (!LittleEndian()) {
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

void RunStep(Run& run, const CopyStep& step) {
  if (!CopyGateOpen(step.gate, step.a, step.b)) return;
  switch (step.op) {
    case CopyOp::B:
      if (Have(run, 1, 1)) {
        const uint8_t value = ReadStreamByte();
        Keep(run, step, value);
        WriteStreamByte(value);
      }
      return;
    case CopyOp::W:
      if (HaveWord(run)) {
        const int16_t value = ReadWordValue();
        Keep(run, step, value);
        WriteStreamWord(value);
      }
      return;
    case CopyOp::L: {
      int32_t value = 0;
      if (ReadLongField(run, &value)) {
        Keep(run, step, value);
        WriteStreamLong(value);
      }
      return;
    }
    case CopyOp::Cnt:
      if (HaveCount(run)) {
        const int32_t value = ReadCountValue();
        Keep(run, step, value);
        WriteStreamLong(value);
      }
      return;
    case CopyOp::R:
      if (HaveReal(run)) CopyStreamReal();
      return;
    case CopyOp::D:
      if (Have(run, DoubleAlignment(), kDoubleBytes)) CopyStreamDouble();
      return;
    case CopyOp::Rect:
      for (int i = 0; i < 4; ++i) {
        if (HaveWord(run)) CopyStreamWord();
      }
      return;
    case CopyOp::Bytes:
      if (Have(run, 1, static_cast<uint64_t>(std::max(step.value, 0)))) {
        CopyStreamBytes(static_cast<uint64_t>(step.value));
      }
      return;
    case CopyOp::A8:
      if (LittleEndian()) SkipInputTo(8);
      AlignStreamWrite8();
      return;
    case CopyOp::A4:
      if (LittleEndian()) SkipInputTo(4);
      AlignStreamWrite4();
      return;
    case CopyOp::PutB:
      if (!run.outcome.cutShort) WriteStreamByte(static_cast<uint8_t>(step.value));
      return;
    case CopyOp::PutW:
      if (!run.outcome.cutShort) WriteStreamWord(static_cast<int16_t>(step.value));
      return;
    case CopyOp::PutL:
      if (!run.outcome.cutShort) WriteStreamLong(step.value);
      return;
    case CopyOp::GetB:
    case CopyOp::DropB:
      if (Have(run, 1, 1)) Keep(run, step, ReadStreamByte());
      return;
    case CopyOp::GetW:
    case CopyOp::DropW:
      if (HaveWord(run)) Keep(run, step, ReadWordValue());
      return;
    case CopyOp::GetL:
    case CopyOp::DropL: {
      int32_t value = 0;
      if (ReadLongField(run, &value)) Keep(run, step, value);
      return;
    }
    case CopyOp::GetCnt:
    case CopyOp::DropCnt:
      if (HaveCount(run)) Keep(run, step, ReadCountValue());
      return;
    case CopyOp::PutRegB:
      if (!run.outcome.cutShort) WriteStreamByte(static_cast<uint8_t>(Register(run, step.reg, 0)));
      return;
    case CopyOp::PutRegW:
      if (!run.outcome.cutShort) WriteStreamWord(static_cast<int16_t>(Register(run, step.reg, 0)));
      return;
    case CopyOp::PutRegL:
      if (!run.outcome.cutShort) WriteStreamLong(Register(run, step.reg, 0));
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
      WriteStreamLong(block);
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
      const uint64_t readStart = GetStreamState().readPosition;
      const uint64_t writeStart = GetStreamState().writePosition;
      RunSteps(run, step.steps);
      if (run.outcome.cutShort) return;
      const auto size = static_cast<uint64_t>(std::max(step.value, 0));
      const uint64_t readAt = GetStreamState().readPosition;
      const uint64_t writeAt = GetStreamState().writePosition;
      if (readAt < readStart + size) SkipInputBy(readStart + size - readAt);
      if (writeAt < writeStart + size) PadStreamOutput(writeStart + size - writeAt);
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
    RunStep(run, step);
  }
}

struct Conversion {
  CopyList steps;
  int32_t repeat = 1;
  Run run;
  MemHandle output = kNoMemHandle;
  int64_t written = -1;
};

void WriteRecord(Conversion* conversion) {
  for (int32_t i = 0; i < conversion->repeat && !conversion->run.outcome.cutShort; ++i) {
    RunSteps(conversion->run, conversion->steps);
  }
}

void ReadRecord(Conversion* conversion) {
  conversion->written = RunWriterOnGrowingHandle(conversion, WriteRecord, conversion->output);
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

bool BufferOfSize(MemHandle* handle, int32_t size) {
  if (*handle != kNoMemHandle && IsLiveMemHandle(*handle)) {
    return MemHandleSize(*handle) == size || ResizeMemHandle(*handle, size);
  }
  *handle = kNoMemHandle;
  return AllocMemHandle(size, handle);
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
  if (!BufferOfSize(&input, size) || !BufferOfSize(&output, FirstOutputSize(outputSize, size)) ||
      !ReadBlockBytes(MemHandleBytes(input), block, 0, size)) {
    return false;
  }
  Conversion conversion{steps, std::max(repeat, 0), Run{registers, {}}, output, -1};
  const ErrorState before = GetErrorState();
  nesting.blocks[nesting.depth++] = block;
  RunReaderOnHandle(&conversion, ReadRecord, input);
  --nesting.depth;
  const bool failed = conversion.run.outcome.cutShort || conversion.written < 0 ||
                      conversion.written > INT32_MAX ||
                      (!before.errorPending && ErrorPending());
  if (failed || conversion.run.outcome.badReals) MarkUnrepaired();
  if (failed || !HoldsBlock(block)) return false;
  return SetBlockBytes(block, MemHandleBytes(output), static_cast<int32_t>(conversion.written));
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
  const int32_t version = InputVersion();
  const bool foreign = ForeignInput();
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

bool ConvertBlockRecord(BlockId block, int32_t inputLimit, int32_t outputLimit, CopyList steps,
                        const CopyRegisters& registers) {
  return ConvertThrough(block, inputLimit, outputLimit, steps, 1, registers);
}

bool RecodeBlock(BlockId block, int32_t targetSize, CopyList steps,
                 const CopyRegisters& registers) {
  return ConvertThrough(block, INT32_MAX, targetSize, steps, 1, registers);
}

}  // namespace korvel
