/*
 * Encodes objects, properties and numbers into a fixed buffer and passes it to a C file when it
 * fills or is flushed. The functions work on one shared state: ResetStreamState binds an output
 * and starts a stream, the Begin, Write and End calls append in stream order, and
 * FlushStreamOutput passes on the rest and reports the result. The first failure stays until the
 * next reset; later bytes are dropped while depth is still counted.
 */
#include "addin/stream_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>

#include "addin/system_files.h"

namespace tolvex {

namespace {

static_assert(std::endian::native == std::endian::little, "the stream is little-endian");

// Large enough that a send of millions of numbers makes few write calls.
constexpr size_t kBufferBytes = 256 * 1024;

struct StreamWriterState {
  std::FILE* output = nullptr;
  int32_t depth = 0;
  bool suppressed = false;
  FailureCode failure = kNoFailure;
  size_t used = 0;
  std::array<uint8_t, kBufferBytes> buffer{};
};

StreamWriterState writer;

// A write that failed without saying why is a write fault.
FailureCode WriteFailure(int error) { return error == 0 ? kWriteFault : SystemFailure(error); }

void PassToOutput(const uint8_t* bytes, size_t n) {
  if (n == 0 || writer.failure != kNoFailure) return;
  // Cleared so that a short write that sets no errno is reported as kWriteFault, not by a stale
  // error.
  errno = 0;
  if (std::fwrite(bytes, 1, n, writer.output) != n) writer.failure = WriteFailure(errno);
}

void FlushBuffer() {
  PassToOutput(writer.buffer.data(), writer.used);
  // Emptied even after a failure, so the writes that follow a flush stay within the buffer.
  writer.used = 0;
}

bool Writing() {
  return writer.output != nullptr && !writer.suppressed && writer.failure == kNoFailure;
}

}  // namespace

// Bytes still buffered are dropped, so a stream has to be flushed before the next reset. The
// previous file is not closed here.
void ResetStreamState(std::FILE* output) {
  writer.output = output;
  writer.depth = 0;
  writer.suppressed = false;
  writer.failure = kNoFailure;
  writer.used = 0;
}

void SetWriteSuppressed(bool suppressed) { writer.suppressed = suppressed; }

int32_t StreamDepth() { return writer.depth; }

void WriteStreamBytes(std::span<const uint8_t> bytes) {
  if (!Writing() || bytes.empty()) return;
  // With 200000 bytes used, 100000 more exceed the 62144 left, so the buffer is flushed and then
  // takes them. After that flush, a run of 262144 bytes or more goes straight to the output, still
  // in order.
  if (bytes.size() > writer.buffer.size() - writer.used) {
    FlushBuffer();
    if (bytes.size() >= writer.buffer.size()) {
      PassToOutput(bytes.data(), bytes.size());
      return;
    }
  }
  std::memcpy(writer.buffer.data() + writer.used, bytes.data(), bytes.size());
  writer.used += bytes.size();
}

// The room can be smaller than asked: with 4 bytes left, a request for 100 gets 4. It holds only
// until the next write or flush, which uses the same buffer.
std::span<uint8_t> StreamSpace(size_t most) {
  if (!Writing() || most == 0) return {};
  if (writer.used == writer.buffer.size()) FlushBuffer();
  if (writer.failure != kNoFailure) return {};
  const size_t room = std::min(most, writer.buffer.size() - writer.used);
  return {writer.buffer.data() + writer.used, room};
}

// Counts bytes as they stand in the buffer, so callers must not commit more than they filled.
void CommitStreamSpace(size_t used) {
  writer.used += std::min(used, writer.buffer.size() - writer.used);
}

void WriteStreamText(std::string_view text) {
  WriteStreamBytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

void WriteU8(uint8_t value) {
  if (!Writing()) return;
  if (writer.used == writer.buffer.size()) FlushBuffer();
  writer.buffer[writer.used++] = value;
}

void WriteU16(uint16_t value) {
  const std::array<uint8_t, 2> bytes = {static_cast<uint8_t>(value),
                                        static_cast<uint8_t>(value >> 8)};
  WriteStreamBytes(bytes);
}

void WriteU32(uint32_t value) {
  const std::array<uint8_t, 4> bytes = {
      static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
      static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  WriteStreamBytes(bytes);
}

void WriteF64(double value) { WriteF64s({&value, 1}); }

// Copies the doubles' memory unchanged, which is the stream's byte order only because of the
// little-endian assertion above.
void WriteF64s(std::span<const double> values) {
  WriteStreamBytes({reinterpret_cast<const uint8_t*>(values.data()), values.size_bytes()});
}

bool WriteEncodedNumber(int32_t value, NumberMarker marker) {
  if (marker == NumberMarker::kUnknown || (marker == NumberMarker::kValue && value == -2)) {
    WriteU8(kMarkerUnknown);
    return true;
  }
  if (marker == NumberMarker::kNone || value == -1) {
    WriteU8(kMarkerNone);
    return true;
  }
  if (value < 0) {
    // An earlier failure is kept, since the first one is what gets reported.
    if (writer.failure == kNoFailure) writer.failure = kInvalidData;
    return false;
  }
  const auto number = static_cast<uint32_t>(value);
  if (number < 0xF0) {
    WriteU8(static_cast<uint8_t>(number));
  } else if (number < 0x800) {
    // 300 becomes 0xF0 + 4 and 300 >> 3 = 37, so 0xF4 0x25. 2047 is the last value whose upper
    // part fits one byte.
    WriteU8(static_cast<uint8_t>(0xF0 + (number & 7)));
    WriteU8(static_cast<uint8_t>(number >> 3));
  } else if (number < 0x10000) {
    WriteU8(0xF8);
    WriteU16(static_cast<uint16_t>(number));
  } else {
    WriteU8(0xF9);
    WriteU32(number);
  }
  return true;
}

void WriteNumber(int32_t value) {
  if (value == 0x7FFFFFFE) {
    WriteEncodedNumber(0, NumberMarker::kUnknown);
  } else if (value == 0x7FFFFFFF) {
    WriteEncodedNumber(0, NumberMarker::kNone);
  } else {
    WriteEncodedNumber(value, NumberMarker::kValue);
  }
}

void WriteNumberIf(bool present, int32_t value) {
  if (present) WriteNumber(value);
}

// At depth 1, type 2 and id 1 give 0x10 | 0x02 | 0x04 | 0x08 = 0x1E, then 2 and 1. An id of -1
// still writes a field, the marker 0xFF.
void BeginObject(int32_t typeCode, int32_t id) {
  uint8_t flags = static_cast<uint8_t>(((writer.depth & 15) << 4) | 0x02);
  if (typeCode != 0) flags |= 0x04;
  if (id != kNoStreamId) flags |= 0x08;
  WriteU8(flags);
  WriteNumberIf(typeCode != 0, typeCode);
  WriteNumberIf(id != kNoStreamId, id);
  ++writer.depth;
}

void EndObject() {
  // Lowered first, so that the end byte carries the depth the object was opened with.
  if (writer.depth > 0) --writer.depth;
  WriteU8(static_cast<uint8_t>((writer.depth & 15) * 16 + 7));
}

void BeginProperty(int32_t kind, uint8_t classBits) {
  WriteU8(static_cast<uint8_t>(classBits | (kind != 0 ? 0x04 : 0)));
  WriteNumberIf(kind != 0, kind);
}

// Fields equal to the defaults 0, 3 and 1 are left out and their bits stay clear. Kind 1, element
// kind 2, size code 6 and count 3 give 0x74 1 2 6 3; the caller writes the data itself afterwards.
void BeginBlockProperty(int32_t kind, int32_t elementKind, int32_t sizeCode, int32_t count) {
  uint8_t bits = 0;
  if (elementKind != 0) bits |= 0x10;
  if (sizeCode != 3) bits |= 0x20;
  if (count != 1) bits |= 0x40;
  BeginProperty(kind, bits);
  WriteNumberIf(elementKind != 0, elementKind);
  WriteNumberIf(sizeCode != 3, sizeCode);
  WriteNumberIf(count != 1, count);
}

void WriteListEnd() { WriteU8(kListEnd); }

FailureCode FlushStreamOutput() {
  if (writer.output != nullptr) FlushBuffer();
  return writer.failure;
}

}  // namespace tolvex
