/*
 * Converts between counted strings and zero-terminated Windows text, and rewrites line ends in
 * byte buffers. On the way in, the bytes are copied first and then mapped to Mac Roman in place.
 * On the way out, line ends are expanded first, the written bytes are mapped to the Windows code
 * page in place, and the closing 0 goes in last. Both line-end conversions run through one bounded
 * loop and differ only in the step they hand to it.
 */
#include "foundation/windows_text.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "foundation/character_maps.h"

namespace korvel {

namespace {

constexpr int32_t kWindowsTextCapacity = 254;
// A step writes at most two bytes, so with a room of 254 the last one starts at 250 or below and
// ends at 252 or below.
constexpr int32_t kLineEndMargin = 4;
constexpr uint8_t kWindowsLeftDoubleQuote = 147;
constexpr uint8_t kWindowsRightDoubleQuote = 148;
constexpr uint8_t kWindowsLeftSingleQuote = 145;
constexpr uint8_t kWindowsRightSingleQuote = 146;
constexpr uint8_t kWindowsEllipsis = 133;

std::span<uint8_t> Bytes(WindowsText* text) {
  return {reinterpret_cast<uint8_t*>(text->data()), text->size()};
}

// The shared loop of the two conversions: convert(byte, next) writes the byte's output and
// answers how many source bytes it consumed.
template <typename Convert>
void ConvertLineEnds(std::span<uint8_t> destination, std::span<const uint8_t> source,
                     int32_t capacity, int32_t sourceLength, int32_t* written,
                     int32_t* consumed, Convert convert) {
  // A room below 4 makes the loop's limit negative, so nothing is written or consumed.
  const int64_t room = std::min<int64_t>(capacity, static_cast<int64_t>(destination.size()));
  const int64_t length =
      std::clamp<int64_t>(sourceLength, 0, static_cast<int64_t>(source.size()));
  int32_t out = 0;
  int32_t in = 0;
  while (in < length && out <= room - kLineEndMargin) {
    // -1 equals no byte, so a CR that ends the source counts as a lone one.
    const int next = in + 1 < length ? source[in + 1] : -1;
    in += convert(source[in], next, destination, out);
  }
  *written = out;
  *consumed = in;
}

}  // namespace

int32_t CStringLength(const char* text) {
  if (text == nullptr) return 0;
  return static_cast<int32_t>(
      std::min<size_t>(std::strlen(text), std::numeric_limits<int32_t>::max()));
}

void CountedFromCString(CountedString* destination, const char* text) {
  // A null text gets length 0, so the span below is empty and its pointer is not read.
  const size_t length = text == nullptr ? 0 : strnlen(text, kCountedStringMaxLength);
  CountedFromBytes(std::span(reinterpret_cast<const uint8_t*>(text), length), destination);
}

void CountedFromWindowsText(CountedString* destination, const char* text) {
  CountedFromCString(destination, text);
  WindowsToMacRoman(std::span(CountedStringChars(destination), CountedLength(*destination)));
}

void CountedToWindowsText(WindowsText* destination, const CountedString& string) {
  int32_t written = 0;
  int32_t consumed = 0;
  const std::span<uint8_t> bytes = Bytes(destination);
  ExpandLineEnds(bytes, CountedText(string), kWindowsTextCapacity, CountedLength(string),
                 &written, &consumed);
  MacRomanToWindows(bytes.first(written));
  bytes[written] = 0;
}

void CountedToControlText(WindowsText* destination, const CountedString& string) {
  CountedToWindowsText(destination, string);
  // The codes compared here are Windows ones, so this must follow the conversion. Bytes after the
  // 0 are left over and stay untouched.
  for (uint8_t& byte : Bytes(destination)) {
    if (byte == 0) break;
    if (byte == kWindowsLeftDoubleQuote || byte == kWindowsRightDoubleQuote) byte = '"';
    if (byte == kWindowsLeftSingleQuote || byte == kWindowsRightSingleQuote) byte = '\'';
    if (byte == kWindowsEllipsis) byte = ' ';
  }
}

void ExpandLineEnds(std::span<uint8_t> destination, std::span<const uint8_t> source,
                    int32_t capacity, int32_t sourceLength, int32_t* written,
                    int32_t* consumed) {
  ConvertLineEnds(destination, source, capacity, sourceLength, written, consumed,
                  [](uint8_t byte, int, std::span<uint8_t> out, int32_t& at) {
                    // A CR LF in the source still comes out as one pair: the CR brings its own LF
                    // and the source's LF is dropped.
                    if (byte == kLineFeed) return 1;
                    out[at++] = byte;
                    if (byte == kCarriageReturn) out[at++] = kLineFeed;
                    return 1;
                  });
}

void CollapseLineEnds(std::span<uint8_t> destination, std::span<const uint8_t> source,
                      int32_t capacity, int32_t sourceLength, int32_t* written,
                      int32_t* consumed) {
  ConvertLineEnds(destination, source, capacity, sourceLength, written, consumed,
                  [](uint8_t byte, int next, std::span<uint8_t> out, int32_t& at) {
                    // Consuming both bytes in one step keeps a full destination from dividing the
                    // pair between two calls, which would give two CRs.
                    const bool crLf = byte == kCarriageReturn && next == kLineFeed;
                    out[at++] = byte == kLineFeed ? kCarriageReturn : byte;
                    return crLf ? 2 : 1;
                  });
}

}  // namespace korvel
