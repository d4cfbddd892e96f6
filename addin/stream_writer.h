#pragma once
// The interchange stream writer: one state at a time, buffered over an open output. Nothing
// reaches the output while writes are suppressed, but object depths are still counted.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "addin/failure_codes.h"

namespace tolvex {

// BeginObject's id that writes no id field.
inline constexpr int32_t kNoStreamId = 0x7FFFFFFF;
// The number markers, read back as -2 and -1.
inline constexpr uint8_t kMarkerUnknown = 0xFE;
inline constexpr uint8_t kMarkerNone = 0xFF;

enum class NumberMarker { kValue = 0, kUnknown = 1, kNone = 2 };

// Property headers of an object or reference value.
inline constexpr uint8_t kOneObject = 0x08;
inline constexpr uint8_t kObjectList = 0x28;
inline constexpr uint8_t kOneReference = 0x18;
inline constexpr uint8_t kReferenceList = 0x38;
inline constexpr uint8_t kListEnd = 0x2D;

// Clears the state (depth 0, suppression off, no failure) and binds the output; none
// unbinds it.
void ResetStreamState(std::FILE* output);
void SetWriteSuppressed(bool suppressed);
int32_t StreamDepth();

void WriteStreamBytes(std::span<const uint8_t> bytes);
void WriteStreamText(std::string_view text);
void WriteU8(uint8_t value);
void WriteU16(uint16_t value);
void WriteU32(uint32_t value);
void WriteF64(double value);
void WriteF64s(std::span<const double> values);

// Room for up to `most` bytes straight in the output buffer, to be filled and then committed;
// empty when nothing reaches the output.
std::span<uint8_t> StreamSpace(size_t most);
void CommitStreamSpace(size_t used);

// -1 and -2 are the markers 0xFF and 0xFE; any other negative value is refused: nothing is
// written and the stream fails with kInvalidData.
bool WriteEncodedNumber(int32_t value, NumberMarker marker);
// 0x7FFFFFFE is written as the marker 0xFE and 0x7FFFFFFF as 0xFF.
void WriteNumber(int32_t value);
void WriteNumberIf(bool present, int32_t value);

void BeginObject(int32_t typeCode, int32_t id);
void EndObject();
void BeginProperty(int32_t kind, uint8_t classBits);
void BeginBlockProperty(int32_t kind, int32_t elementKind, int32_t sizeCode, int32_t count);
void WriteListEnd();

// Passes the buffered bytes to the output; answers the first failure of the stream.
FailureCode FlushStreamOutput();

}  // namespace tolvex
