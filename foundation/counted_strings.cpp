/*
 * Builds, compares, cuts and searches strings that carry their length in byte 0 and their text
 * from byte 1 on. Most copies end in SetText, which cuts the text at 255 bytes and then sets the
 * length byte; the appending routines work out the room left themselves. Bytes after the text are
 * left as they were, so only the length byte tells where the text ends. Positions are 1-based
 * where they index the whole buffer and 0-based where they index the text.
 */
#include "foundation/counted_strings.h"

#include <algorithm>
#include <cstring>

#include "foundation/byte_moves.h"

namespace korvel {

namespace {

// Stores bytes as the string's text from offset 0 of the text on, and sets its length.
void SetText(CountedString* destination, std::span<const uint8_t> bytes) {
  const size_t length = std::min<size_t>(bytes.size(), kCountedStringMaxLength);
  // The source may lie inside the destination, as when a substring is copied onto its own string,
  // so the move must allow overlap. An empty span may have a null pointer, which memmove must not
  // be given.
  if (length > 0) std::memmove(destination->bytes.data() + 1, bytes.data(), length);
  destination->bytes[0] = static_cast<uint8_t>(length);
}

}  // namespace

void CopyCountedString(CountedString* destination, const CountedString& source) {
  SetText(destination, CountedText(source));
}

int32_t CompareCountedStrings(const CountedString& a, const CountedString& b) {
  const int32_t lengthA = CountedLength(a);
  const int32_t lengthB = CountedLength(b);
  if (lengthA != lengthB) return lengthA - lengthB;
  for (int32_t i = 1; i <= lengthA; ++i) {
    // Both bytes widen to int before the subtraction, so the result can be negative.
    if (a.bytes[i] != b.bytes[i]) return a.bytes[i] - b.bytes[i];
  }
  return 0;
}

void AppendCountedString(CountedString* destination, const CountedString& source) {
  const int32_t length = CountedLength(*destination);
  // Both lengths are read before anything is written, so appending a string to itself works: 130
  // bytes onto themselves leave room for 125.
  const int32_t count = std::min<int32_t>(CountedLength(source), kCountedStringMaxLength - length);
  if (count > 0) {
    std::memmove(destination->bytes.data() + 1 + length, source.bytes.data() + 1, count);
  }
  destination->bytes[0] = static_cast<uint8_t>(length + count);
}

void PrependCountedString(CountedString* destination, const CountedString& source) {
  // The copy below overwrites the destination, so its old text is kept aside. When the sum passes
  // 255 bytes, it is the end of this old text that is lost.
  const CountedString saved = *destination;
  CopyCountedString(destination, source);
  AppendCountedString(destination, saved);
}

bool AppendCharToCountedString(CountedString* string, uint8_t byte) {
  const int32_t length = CountedLength(*string);
  if (length >= kCountedStringMaxLength) return false;
  string->bytes[length + 1] = byte;
  string->bytes[0] = static_cast<uint8_t>(length + 1);
  return true;
}

void MakeOneCharString(uint8_t byte, CountedString* destination) {
  destination->bytes[0] = 1;
  destination->bytes[1] = byte;
}

void ClearCountedString(CountedString* string) { string->bytes[0] = 0; }

// Writing through this pointer does not change the length byte.
uint8_t* CountedStringChars(CountedString* string) { return string->bytes.data() + 1; }

void CopyCountedSubstring(CountedString* destination, const CountedString& source,
                          int32_t position, int32_t count) {
  const int32_t length = CountedLength(source);
  if (position < 1 || position > length || count <= 0) {
    ClearCountedString(destination);
    return;
  }
  // From position 4 of 7 bytes at most 7 - 4 + 1 = 4 can be taken.
  const int32_t taken = std::min(count, length - position + 1);
  SetText(destination, CountedText(source).subspan(position - 1, taken));
}

void CopyCountedStringTruncated(CountedString* destination, const CountedString& source,
                                int32_t maximumLength) {
  if (maximumLength < 1) {
    ClearCountedString(destination);
    return;
  }
  if (CountedLength(source) <= maximumLength) {
    CopyCountedString(destination, source);
    return;
  }
  // Here the maximum is at most 254, being below the source's length, so the ellipsis has room and
  // the result is exactly maximumLength bytes.
  SetText(destination, CountedText(source).first(maximumLength - 1));
  AppendCharToCountedString(destination, kMacRomanEllipsis);
}

void CountedFromBytes(std::span<const uint8_t> bytes, CountedString* destination) {
  SetText(destination, bytes);
}

void UpperCaseCountedString(CountedString* string) {
  for (int32_t i = 1; i <= CountedLength(*string); ++i) {
    uint8_t& byte = string->bytes[i];
    if (byte >= 'a' && byte <= 'z') byte = static_cast<uint8_t>(byte - 'a' + 'A');
  }
}

int16_t FindCountedPattern(const CountedString& text, const CountedString& pattern,
                           int32_t start) {
  if (start < 0) return -1;
  const std::span<const uint8_t> haystack = CountedText(text);
  const std::span<const uint8_t> needle = CountedText(pattern);
  // Signed arithmetic matters: a pattern longer than the text gives a negative value and the loop
  // does not run. An empty pattern matches at start, up to and including the text's end.
  const auto last = static_cast<int32_t>(haystack.size()) - static_cast<int32_t>(needle.size());
  for (int32_t offset = start; offset <= last; ++offset) {
    if (std::equal(needle.begin(), needle.end(), haystack.begin() + offset)) {
      return static_cast<int16_t>(offset);
    }
  }
  return -1;
}

void ReplaceCaretParameter(CountedString* string, const CountedString& replacement,
                           uint8_t digit) {
  const CountedString insert = replacement;  // the replacement may be the string itself
  const int32_t insertLength = CountedLength(insert);
  const std::span<uint8_t> text = std::span(string->bytes).subspan(1);
  int32_t length = CountedLength(*string);
  int32_t position = 1;
  // A caret in the last byte has no digit after it, so the scan stops one byte early.
  while (position < length) {
    if (string->bytes[position] != kCaret || string->bytes[position + 1] != digit) {
      ++position;
      continue;
    }
    const int32_t newLength = length - 2 + insertLength;
    if (newLength > kCountedStringMaxLength) break;
    // The span begins after the length byte, hence position - 1.
    SpliceBytes(text, length, position - 1, 2, insertLength);
    std::copy_n(insert.bytes.begin() + 1, insertLength, text.begin() + (position - 1));
    length = newLength;
    string->bytes[0] = static_cast<uint8_t>(length);
    // Steps over the inserted text. An empty replacement leaves the position in place, where the
    // following text now stands.
    position += insertLength;
  }
}

}  // namespace korvel
