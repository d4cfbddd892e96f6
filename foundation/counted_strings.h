#pragma once
// Text inside the program: a length byte (0 to 255) and that many bytes of Mac Roman, with
// no terminator, composed in 256-byte buffers. Every append and copy cuts at 255 bytes.

#include <array>
#include <cstdint>
#include <span>

namespace korvel {

inline constexpr int32_t kCountedStringMaxLength = 255;
inline constexpr uint8_t kMacRomanEllipsis = 201;

struct CountedString {
  std::array<uint8_t, 256> bytes{};
};
static_assert(sizeof(CountedString) == 256);

inline uint8_t CountedLength(const CountedString& string) { return string.bytes[0]; }
// The text without its length byte.
inline std::span<const uint8_t> CountedText(const CountedString& string) {
  return {string.bytes.data() + 1, string.bytes[0]};
}

}  // namespace korvel
