// The typed stream reads, bound once to the input as a file and once as a block. The first
// byte sets the byte order (bit 0: little-endian) and the data version (bits 1-2: 20, 30, 43
// or 46); from then on the stream is its own program: each operation is chosen by a byte
// read from the stream, and a count it needs is the byte after, so that every seed is a
// stream worth reading.
//
// Both runs must agree with each other and with a model of the stream rules: the alignment
// of each read counted from the binding, the bytes it delivers in the input's order, the
// position moving by the count whether or not the read succeeds, a read that asks for more
// than is left failing with the short-read error and 0, and a stored block too long for
// what is left failing before anything is allocated, with no handle or block left behind.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "foundation/file_system.h"
#include "foundation/handles.h"
#include "foundation/scratch_file.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "testing/fuzz_support.h"

namespace korvel {
namespace {

// The values are what a stream byte leaves modulo kOperationCount, which is 23: byte 36 gives 13,
// kSkip. Reordering the entries, or adding one, changes which operations a stored input runs. A
// new entry needs a case in Perform and in Model::Apply, and one in ClearUnansweredFlags if it
// answers a success flag.
enum Operation : uint8_t {
  kWordUnaligned,
  kWord,
  kLongUnaligned,
  kLong,
  kDoubleUnaligned,
  kDouble,
  kExtended,
  kReal,
  kByte,
  kWordValue,
  kLongValue,
  kLongAligned4,
  kCountValue,
  kSkip,
  kAlign8,
  kAlign4,
  kBlockHandle,
  kBlock,
  kLongBlock,
  kSkipBlock,
  kRaw,
  kBytesLeft,
  kFarSkip,
  kOperationCount,
};

// Far enough that a position held in 32 bits would wrap and differ from the model's.
constexpr uint64_t kFarSkipBase = uint64_t{1} << 32;

// What one operation did: whether it succeeded, the bytes of what it answered, where the
// stream stood after it, the error it posted, and the handles it left behind.
struct Step {
  uint8_t operation = 0;
  // Stays false for operations that answer no flag, in the runs and in the model alike.
  bool ok = false;
  // Kept as raw bytes, so a NaN equals itself and -0 differs from 0 when steps are compared.
  std::vector<uint8_t> value;
  uint64_t position = 0;
  bool errorPending = false;
  ErrorCode errorCode = 0;
  uint16_t systemErrorNumber = 0;
  // The model leaves this at 0, so a handle that outlives its operation makes the steps differ.
  int32_t handlesLeft = 0;
  friend bool operator==(const Step&, const Step&) = default;
};

// One run's settings and its record. RunProgram takes the first two fields as given and appends to
// steps.
struct Program {
  bool littleEndian = false;
  int32_t version = 0;
  std::vector<Step> steps;
};

template <typename Value>
std::vector<uint8_t> BytesOf(Value value) {
  std::vector<uint8_t> bytes(sizeof(Value));
  std::memcpy(bytes.data(), &value, sizeof(Value));
  return bytes;
}

// The operations through the stream routines of the bound input.
Step Perform(uint8_t operation) {
  Step step;
  step.operation = operation;
  // Counted before the operation, so that the difference taken at the end belongs to this
  // operation alone.
  const int32_t handles = LiveMemHandleCount();
  switch (operation) {
    case kWordUnaligned:
    case kWord: {
      int16_t v = 0;
      step.ok = operation == kWord ? ReadStreamWord(&v) : ReadStreamWordUnaligned(&v);
      step.value = BytesOf(v);
      break;
    }
    case kLongUnaligned:
    case kLong: {
      int32_t v = 0;
      step.ok = operation == kLong ? ReadStreamLong(&v) : ReadStreamLongUnaligned(&v);
      step.value = BytesOf(v);
      break;
    }
    case kDoubleUnaligned:
    case kDouble:
    case kExtended:
    case kReal: {
      double v = 0;
      step.ok = operation == kDouble          ? ReadStreamDouble(&v)
                : operation == kDoubleUnaligned ? ReadStreamDoubleUnaligned(&v)
                : operation == kExtended        ? ReadStreamExtended(&v)
                                                : ReadStreamReal(&v);
      step.value = BytesOf(v);
      break;
    }
    case kByte:
      step.value = BytesOf(ReadStreamByte());
      break;
    case kWordValue:
      step.value = BytesOf(ReadWordValue());
      break;
    case kLongValue:
      step.value = BytesOf(ReadLongValue());
      break;
    case kLongAligned4:
      step.value = BytesOf(ReadLongAligned4());
      break;
    case kCountValue:
      step.value = BytesOf(ReadCountValue());
      break;
    case kSkip:
      // The count comes from the stream too, so this operation moves by one byte and then by that
      // byte's value.
      SkipStreamBytes(ReadStreamByte());
      break;
    case kFarSkip:
      SkipStreamBytes(kFarSkipBase + ReadStreamByte());
      break;
    case kAlign8:
      AlignStreamRead8();
      break;
    case kAlign4:
      AlignStreamRead4();
      break;
    case kBlockHandle: {
      MemHandle handle = kNoMemHandle;
      step.ok = ReadStreamBlockHandle(&handle);
      if (step.ok) {
        std::span<uint8_t> bytes = MemHandleBytes(handle);
        step.value.assign(bytes.begin(), bytes.end());
        // Freed once its bytes are copied and before the handles are counted below, or a correct
        // read would look like a leak.
        FreeMemHandle(handle);
      }
      break;
    }
    case kBlock:
    case kLongBlock: {
      BlockId block = kNoBlock;
      step.ok = operation == kBlock ? ReadStreamBlock(&block) : ReadStreamLongBlock(&block);
      if (step.ok) {
        step.value.resize(static_cast<size_t>(BlockSize(block)));
        Promise(ReadBlockBytes(step.value, block, 0, BlockSize(block)),
                "a stored block read from the stream can be read back");
        // The block goes before the handle count too, for the same reason as the handle above.
        FreeBlock(block);
      }
      break;
    }
    case kSkipBlock:
      SkipStreamBlock();
      break;
    case kRaw: {
      uint8_t count = 0;
      // Without a count byte the value stays empty. With one, a failed second read leaves count
      // bytes in the value, and the model expects them to be 0.
      if (ReadStreamRaw({&count, 1})) {
        step.value.resize(count);
        step.ok = ReadStreamRaw(step.value);
      }
      break;
    }
    case kBytesLeft:
      step.value = BytesOf(StreamBytesLeft());
      break;
    default:
      break;
  }
  // Position and error are recorded before ClearError, which keeps one operation's error out of
  // the next step.
  step.position = GetStreamState().readPosition;
  step.errorPending = ErrorPending();
  step.errorCode = GetErrorState().errorCode;
  step.systemErrorNumber = GetErrorState().systemErrorNumber;
  step.handlesLeft = LiveMemHandleCount() - handles;
  ClearError();
  return step;
}

void RunProgram(Program* program) {
  SetStreamByteOrder(program->littleEndian ? kLittleEndianInput : kBigEndianInput);
  SetStreamInputVersion(program->version);
  ReadStreamByte();  // the byte that chose the order and version
  for (;;) {
    uint8_t chosen = 0;
    // The run ends when no byte is left to choose an operation. As a round takes at least this one
    // byte, the loop is bounded by the input's length. A far skip puts the position past the end
    // and so finishes the run.
    if (!ReadStreamRaw({&chosen, 1})) break;
    program->steps.push_back(Perform(static_cast<uint8_t>(chosen % kOperationCount)));
  }
  // The read that ended the loop failed, and its error belongs to no step.
  ClearError();
}

// The stream rules, read off the input bytes directly.
class Model {
 public:
  Model(std::span<const uint8_t> input, bool littleEndian, int32_t version)
      : input_(input), littleEndian_(littleEndian), version_(version) {}

  std::vector<Step> Run() {
    // The order and version byte is already behind, but alignment still counts from position 0,
    // the start of the binding.
    position_ = 1;
    std::vector<Step> steps;
    for (;;) {
      std::vector<uint8_t> chosen;
      if (!Take(1, &chosen)) break;
      Step step = Apply(static_cast<uint8_t>(chosen[0] % kOperationCount));
      step.position = position_;
      // One pair of codes serves for a read past the end and for a negative stored length alike.
      if (!step.ok && step.errorPending) {
        step.errorCode = kSystemError;
        step.systemErrorNumber = kUnknownSystemErrorNumber;
      }
      steps.push_back(step);
    }
    return steps;
  }

 private:
  // Moves by count; true when the bytes were there, and then they are the value.
  bool Take(uint64_t count, std::vector<uint8_t>* bytes) {
    const uint64_t at = position_;
    // The position moves before the check, so it also moves when the read fails. With 10 input
    // bytes, a read of 4 at 8 fails and leaves the position at 12.
    position_ += count;
    bytes->assign(count, 0);
    // Testing at first keeps the subtraction from wrapping, and subtracting avoids a sum of
    // position and count that could overflow.
    if (at > input_.size() || count > input_.size() - at) {
      failed_ = true;
      return false;
    }
    std::copy_n(input_.begin() + static_cast<ptrdiff_t>(at), count, bytes->begin());
    return true;
  }

  bool Skip(uint64_t count) {
    // Skipping nothing succeeds even past the end, where Take would fail for a count of 0.
    if (count == 0) return true;
    std::vector<uint8_t> ignored;
    // Take would allocate count bytes, which for a far skip is more than 4 GB.
    if (count > 64) {
      // Beyond anything an input holds: only the position moves.
      const uint64_t at = position_;
      position_ += count;
      if (at > input_.size() || count > input_.size() - at) failed_ = true;
      return !failed_;
    }
    return Take(count, &ignored);
  }

  // The outer remainder turns a full multiple into 0. For a multiple of 8, position 13 gives 3 and
  // moves to 16, while 16 gives 0 and stays.
  bool Pad(uint64_t multiple) { return Skip((multiple - position_ % multiple) % multiple); }

  // A value of the byte order: little-endian bytes stay, big-endian ones are reversed.
  bool Value(uint64_t size, std::vector<uint8_t>* value) {
    bool ok = Take(size, value);
    if (!ok) std::fill(value->begin(), value->end(), uint8_t{0});
    // The result is in little-endian order, to match what BytesOf copies from memory on a
    // little-endian machine: the big-endian bytes 01 02 become 02 01, as 0x0102 is stored there.
    if (!littleEndian_) std::reverse(value->begin(), value->end());
    return ok;
  }

  bool Long(std::vector<uint8_t>* value) {
    // Padding is to 4 only in little-endian input and to 2 otherwise. Its result is kept and
    // tested after Value, because testing it first would skip the read and leave the position 4
    // bytes short when the padding runs past the end.
    bool padded = Pad(littleEndian_ ? 4 : 2);
    return Value(4, value) && padded;
  }

  bool Word(std::vector<uint8_t>* value) {
    // A word pads to 2 in both byte orders, unlike the long and the double.
    bool padded = Pad(2);
    return Value(2, value) && padded;
  }

  bool Double(std::vector<uint8_t>* value) {
    bool padded = Pad(littleEndian_ ? 8 : 2);
    return Value(8, value) && padded;
  }

  bool Extended(std::vector<uint8_t>* value) {
    bool padded = Pad(2);
    std::vector<uint8_t> bytes;
    // The ten bytes are passed on as they stand, whichever byte order is set; there is no reversal
    // as in Value.
    bool ok = Take(10, &bytes) && padded;
    if (!ok) std::fill(bytes.begin(), bytes.end(), uint8_t{0});
    std::array<uint8_t, kExtendedRealBytes> ten{};
    std::copy(bytes.begin(), bytes.end(), ten.begin());
    double v = 0;
    // The model borrows this conversion, so it checks which bytes are read and not the arithmetic
    // on them.
    ExtendedRealToDouble(&v, ten);
    *value = BytesOf(v);
    return ok;
  }

  // A stored block's length and bytes; false with the position where the stream leaves it.
  bool StoredBlock(std::vector<uint8_t>* bytes, bool* posted) {
    *posted = true;
    // Pads to 4 in both byte orders, where Long alone would pad big-endian input only to 2. The
    // result can be ignored: if the padding passes the end, the length read after it fails too.
    Pad(4);
    std::vector<uint8_t> word;
    if (!Long(&word)) return false;
    int32_t length = 0;
    std::memcpy(&length, word.data(), 4);
    // The position stays just after the length word. Apply marks the failure, since no read ran
    // past the end here.
    if (length < 0) return false;
    // The length is tested before any buffer of that size is made. With 20 input bytes and the
    // position at 8, a length of 50 exceeds the 12 left, so the read fails and the position moves
    // to 58.
    if (static_cast<uint64_t>(length) > input_.size() - std::min<uint64_t>(position_, input_.size())) {
      position_ += static_cast<uint64_t>(length);
      failed_ = true;
      return false;
    }
    *posted = false;
    return Take(static_cast<uint64_t>(length), bytes);
  }

  Step Apply(uint8_t operation) {
    Step step;
    step.operation = operation;
    // Cleared for each operation, as Perform clears the posted error after each.
    failed_ = false;
    bool answers = true;  // the operation answers a success flag
    switch (operation) {
      case kWordUnaligned:
        step.ok = Value(2, &step.value);
        break;
      case kWord:
        step.ok = Word(&step.value);
        break;
      case kLongUnaligned:
        step.ok = Value(4, &step.value);
        break;
      case kLong:
        step.ok = Long(&step.value);
        break;
      case kDoubleUnaligned:
        step.ok = Value(8, &step.value);
        break;
      case kDouble:
        step.ok = Double(&step.value);
        break;
      case kExtended:
        step.ok = Extended(&step.value);
        break;
      case kReal:
        // Versions 20 and 30 store a ten-byte real, 43 and 46 an eight-byte double.
        step.ok = version_ < 43 ? Extended(&step.value) : Double(&step.value);
        break;
      case kByte:
        answers = false;
        if (!Take(1, &step.value)) step.value = {0};
        break;
      case kWordValue:
        answers = false;
        if (!Word(&step.value)) std::fill(step.value.begin(), step.value.end(), uint8_t{0});
        break;
      case kLongValue:
      case kLongAligned4:
        answers = false;
        // Matters only for big-endian input: at position 6 this reads the long from 8, while
        // kLongValue reads it from 6.
        if (operation == kLongAligned4) Pad(4);
        if (!Long(&step.value) || failed_) std::fill(step.value.begin(), step.value.end(), uint8_t{0});
        break;
      case kCountValue: {
        answers = false;
        std::vector<uint8_t> word;
        int32_t count = 0;
        // Of the versions used here only 20 has a word count. It is sign-extended, so FF FF
        // becomes -1, and the value is four bytes long either way.
        if (version_ >= 24) {
          if (Long(&word)) std::memcpy(&count, word.data(), 4);
        } else {
          int16_t shortCount = 0;
          if (Word(&word)) std::memcpy(&shortCount, word.data(), 2);
          count = shortCount;
        }
        step.value = BytesOf(count);
        break;
      }
      case kSkip:
      case kFarSkip: {
        answers = false;
        std::vector<uint8_t> count;
        // A missing count byte counts as 0, so kSkip then moves no further but kFarSkip still
        // moves by its base.
        if (!Take(1, &count)) count = {0};
        Skip((operation == kFarSkip ? kFarSkipBase : 0) + count[0]);
        break;
      }
      case kAlign8:
        answers = false;
        // Big-endian input is not moved at all by this operation.
        if (littleEndian_) Pad(8);
        break;
      case kAlign4:
        answers = false;
        Pad(4);
        break;
      case kBlockHandle:
      case kBlock:
      case kLongBlock: {
        bool posted = false;
        step.ok = StoredBlock(&step.value, &posted);
        if (!step.ok) {
          step.value.clear();
          // Needed for a negative length, which StoredBlock refuses without setting the flag.
          failed_ = true;
        } else if (operation == kLongBlock && !littleEndian_) {
          // Whole groups of four are reversed and a tail of one to three bytes stays: 01 02 03 04
          // 05 06 becomes 04 03 02 01 05 06.
          for (size_t i = 0; i + 4 <= step.value.size(); i += 4) {
            std::reverse(step.value.begin() + static_cast<ptrdiff_t>(i),
                         step.value.begin() + static_cast<ptrdiff_t>(i + 4));
          }
        }
        break;
      }
      case kSkipBlock: {
        answers = false;
        Pad(4);
        std::vector<uint8_t> word;
        if (!Long(&word)) break;
        int32_t length = 0;
        std::memcpy(&length, word.data(), 4);
        // A negative length must be caught before the cast, which would turn it into a huge skip.
        if (length < 0) {
          failed_ = true;
          break;
        }
        Skip(static_cast<uint64_t>(length));
        break;
      }
      case kRaw: {
        std::vector<uint8_t> count;
        if (!Take(1, &count)) break;
        step.ok = Take(count[0], &step.value);
        if (!step.ok) std::fill(step.value.begin(), step.value.end(), uint8_t{0});
        break;
      }
      case kBytesLeft:
        answers = false;
        // The byte that chose this operation was just read, so the position is inside the input or
        // at its end and the result is not negative. It is eight bytes wide, as the stream's
        // answer must be for the values to match.
        step.value = BytesOf(static_cast<int64_t>(input_.size()) - static_cast<int64_t>(position_));
        break;
      default:
        break;
    }
    // Several cases above leave ok untouched, and this puts the rule in one place: no flag
    // answered means false.
    if (!answers) step.ok = false;
    step.errorPending = failed_;
    return step;
  }

  std::span<const uint8_t> input_;
  bool littleEndian_;
  int32_t version_;
  // Wide enough for a far skip. It may pass the end of the input, and later reads then fail.
  uint64_t position_ = 0;
  // Whether the current operation failed; it becomes the step's errorPending.
  bool failed_ = false;
};

// Operations that answer no flag record false in every run.
void ClearUnansweredFlags(std::vector<Step>* steps) {
  // The operations listed answer a flag. One missing from the list would have its success erased
  // here and then differ from the model.
  for (Step& step : *steps) {
    switch (step.operation) {
      case kWordUnaligned:
      case kWord:
      case kLongUnaligned:
      case kLong:
      case kDoubleUnaligned:
      case kDouble:
      case kExtended:
      case kReal:
      case kBlockHandle:
      case kBlock:
      case kLongBlock:
      case kRaw:
        break;
      default:
        step.ok = false;
    }
  }
}

void CheckProgram(const char* binding, std::vector<Step> steps, const std::vector<Step>& model) {
  ClearUnansweredFlags(&steps);
  // Only the steps both lists have are compared here. A difference in length is reported after the
  // loop, so a wrong step is named before its effect on the count.
  for (size_t i = 0; i < std::min(steps.size(), model.size()); ++i) {
    const Step& got = steps[i];
    const Step& want = model[i];
    if (got == want) continue;
    // Prints the whole step first, because the promises below name only the kind of difference.
    std::fprintf(stderr, "%s, operation %zu (%d): ok %d/%d, position %llu/%llu, error %d/%d (%d %d), handles left %d\n",
                 binding, i, got.operation, got.ok, want.ok,
                 static_cast<unsigned long long>(got.position),
                 static_cast<unsigned long long>(want.position), got.errorPending,
                 want.errorPending, got.errorCode, got.systemErrorNumber, got.handlesLeft);
    Promise(got.value == want.value, "each read delivers the input's bytes in its order, or 0");
    Promise(got.position == want.position, "the position moves by the count, aligned from the binding");
    Promise(got.ok == want.ok, "a read succeeds exactly when its bytes are there");
    Promise(got.handlesLeft == 0, "no handle or block is left behind");
    Promise(got.errorPending == want.errorPending && got.errorCode == want.errorCode &&
                got.systemErrorNumber == want.systemErrorNumber,
            "a read past the end posts the short-read error, and only then");
  }
  Promise(steps.size() == model.size(), "the stream runs as many operations as the model");
}

// Indexed by bits 1 and 2 of the first byte: 5 is binary 101, so little-endian with index 2,
// version 43. The values fall on both sides of the model's two limits, 24 for counts and 43 for
// reals.
constexpr std::array<int32_t, 4> kVersions = {20, 30, 43, 46};

void CheckInput(std::span<const uint8_t> input) {
  // Needs an input of at least one byte.
  const bool littleEndian = (input[0] & 1) != 0;
  const int32_t version = kVersions[(input[0] >> 1) & 3];
  // One model run judges both bindings, so file and block are also held to each other.
  const std::vector<Step> model = Model(input, littleEndian, version).Run();

  Program onFile{littleEndian, version, {}};
  FileHandle file = kNoFile;
  Promise(OpenFileForReading(WriteFuzzFile("stream", input), &file), "the input file opens");
  // The file must stay open until the reader returns, as the reads happen inside this call.
  RunReaderOnFile(&onFile, RunProgram, file);
  CloseFileHandle(file);
  CheckProgram("file", onFile.steps, model);

  Program onBlock{littleEndian, version, {}};
  BlockId block = kNoBlock;
  Promise(NewBlockFromBytes(input, static_cast<int32_t>(input.size()), &block),
          "the input becomes a block");
  // The block likewise has to outlive the run, and is freed only after it.
  RunReaderOnBlock(&onBlock, RunProgram, block);
  FreeBlock(block);
  CheckProgram("block", onBlock.steps, model);
  Promise(GetStreamState().readRoutine == StreamRoutine::None, "the binding is undone");
  ResetStreamState();
}

}  // namespace
}  // namespace korvel

KORVEL_FUZZ_TARGET(Blocks, nullptr, 1)
