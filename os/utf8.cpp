/*
 * Converts between UTF-8 bytes and code points, keeping no state between calls. Decoding refuses
 * malformed input, while encoding does not check its argument. Validation skips runs of ASCII and
 * puts only the other characters through the decoder.
 */
#include "os/utf8.h"

#include <cstdint>
#include <cstring>

namespace korvel::os {

// The caller keeps at below text.size(), since the lead byte is read unchecked; the outputs are
// written only on success.
bool DecodeUtf8(std::string_view text, size_t at, char32_t* character, size_t* length) {
  const auto lead = static_cast<uint8_t>(text[at]);
  size_t count = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    *character = lead;
    *length = 1;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    count = 2, value = lead & 0x1Fu, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    count = 3, value = lead & 0x0Fu, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    count = 4, value = lead & 0x07u, minimum = 0x10000;
  } else {
    return false;
  }
  if (at + count > text.size()) return false;
  for (size_t i = 1; i < count; ++i) {
    const auto next = static_cast<uint8_t>(text[at + i]);
    if ((next & 0xC0) != 0x80) return false;
    value = (value << 6) | (next & 0x3Fu);
  }
  // The minimum catches overlong forms: C0 80 decodes to 0, below 0x80. ED A0 80 gives 0xD800, a
  // surrogate.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  *character = value;
  *length = count;
  return true;
}

void AppendUtf8(char32_t character, std::string* out) {
  if (character < 0x80) {
    out->push_back(static_cast<char>(character));
  } else if (character < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (character >> 6)));
    out->push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else if (character < 0x10000) {
    // 0x20AC becomes E2 82 AC: the top four bits, then two groups of six.
    out->push_back(static_cast<char>(0xE0 | (character >> 12)));
    out->push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (character >> 18)));
    out->push_back(static_cast<char>(0x80 | ((character >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (character & 0x3F)));
  }
}

size_t AsciiRunLength(std::string_view text, size_t at) {
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  const size_t start = at;
  while (at + 8 <= text.size()) {
    uint64_t word = 0;
    std::memcpy(&word, text.data() + at, sizeof word);
    // Some byte of these eight is not ASCII; the byte loop below finds which, so byte order does
    // not matter.
    if ((word & kHighBits) != 0) break;
    at += 8;
  }
  while (at < text.size() && static_cast<uint8_t>(text[at]) < 0x80) ++at;
  return at - start;
}

bool IsValidUtf8(std::string_view text) {
  char32_t character = 0;
  size_t length = 0;
  for (size_t at = 0; at < text.size(); at += length) {
    at += AsciiRunLength(text, at);
    // After trailing ASCII no lead byte is left for DecodeUtf8 to read.
    if (at >= text.size()) break;
    if (!DecodeUtf8(text, at, &character, &length)) return false;
  }
  return true;
}

}  // namespace korvel::os
