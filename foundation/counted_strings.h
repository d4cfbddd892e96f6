#pragma once
// Text inside the program: a length byte (0 to 255) and that many bytes of Mac Roman, with
// no terminator, composed in 256-byte buffers. Every append and copy cuts at 255 bytes.

#include <array>
#include <cstdint>
#include <span>

namespace korvel {

inline constexpr int32_t kCountedStringMaxLength = 255;
inline constexpr uint8_t kMacRomanEllipsis = 201;
inline constexpr uint8_t kCaret = '^';

struct CountedString {
  std::array<uint8_t, 256> bytes{};
};
static_assert(sizeof(CountedString) == 256);

inline uint8_t CountedLength(const CountedString& string) { return string.bytes[0]; }
// The text without its length byte.
inline std::span<const uint8_t> CountedText(const CountedString& string) {
  return {string.bytes.data() + 1, string.bytes[0]};
}

// A source may be the destination itself in every routine here.
void CopyCountedString(CountedString* destination, const CountedString& source);
// By length first (length(a) - length(b)), then the first differing bytes as unsigned
// values: an ordering for tables and equality, not an alphabetical one.
int32_t CompareCountedStrings(const CountedString& a, const CountedString& b);
void AppendCountedString(CountedString* destination, const CountedString& source);
void PrependCountedString(CountedString* destination, const CountedString& source);
// False, with the string unchanged, when it already holds 255 bytes.
bool AppendCharToCountedString(CountedString* string, uint8_t byte);
void MakeOneCharString(uint8_t byte, CountedString* destination);
void ClearCountedString(CountedString* string);
uint8_t* CountedStringChars(CountedString* string);
// Up to count bytes from the 1-based position, cut at the end of the source; empty when
// the position is outside the text or count <= 0.
void CopyCountedSubstring(CountedString* destination, const CountedString& source,
                          int32_t position, int32_t count);
// A source longer than the maximum keeps maximum - 1 bytes and the ellipsis 201; a maximum
// below 1 gives the empty string.
void CopyCountedStringTruncated(CountedString* destination, const CountedString& source,
                                int32_t maximumLength);
void CountedFromBytes(std::span<const uint8_t> bytes, CountedString* destination);
// a to z become A to Z; every other byte stays.
void UpperCaseCountedString(CountedString* string);
// The 0-based offset of the first occurrence at or after start, or -1.
int16_t FindCountedPattern(const CountedString& text, const CountedString& pattern,
                           int32_t start);
// Fills every placeholder "^" + digit with the replacement's text, never rescanning what
// it inserted; stops at the first placeholder whose filling would pass 255 bytes.
void ReplaceCaretParameter(CountedString* string, const CountedString& replacement,
                           uint8_t digit);

}  // namespace korvel
