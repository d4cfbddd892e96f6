/*
 * Converts the host's texts between character sets and turns numbers into text and back,
 * independent of the process locale. Character codes pass through Unicode by two constant tables,
 * from which a 256-entry map is built at compile time, so that converting a byte to Mac Roman is
 * one lookup. Both number readers rest on ParseDecimal, which reports how much it read:
 * LeadingNumber accepts any prefix, ParseNumberText only the whole trimmed text. Nothing here
 * changes shared state.
 */
#include "addin/host_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace tolvex {

namespace {

// Marks a hole in the table below. Code 0 is a real character with the same value, so whoever
// tests for a hole must also test that the code is not 0.
constexpr char32_t kUndefined = 0;

// Windows-1252 codes 128-159; 160-255 are the Unicode characters of the same number.
constexpr std::array<char32_t, 32> kWindows1252Low = {
    0x20AC, kUndefined, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 128
    0x02C6, 0x2030,     0x0160, 0x2039, 0x0152, kUndefined, 0x017D, kUndefined,  // 136
    kUndefined, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 144
    0x02DC, 0x2122,     0x0161, 0x203A, 0x0153, kUndefined, 0x017E, 0x0178,  // 152
};

// Mac Roman codes 128-255 (219 the currency sign, 240 the private-use U+F8FF).
constexpr std::array<char32_t, 128> kMacRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,  // 128
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,  // 136
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,  // 144
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,  // 152
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,  // 160
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,  // 168
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,  // 176
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,  // 184
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,  // 192
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,  // 200
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,  // 208
    0x00FF, 0x0178, 0x2044, 0x00A4, 0x2039, 0x203A, 0xFB01, 0xFB02,  // 216
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,  // 224
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,  // 232
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,  // 240
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,  // 248
};

// Outside 128-159 a code is its own Unicode number. The answer may be kUndefined: 0x80 gives
// U+20AC, but 0x81 hits a hole.
constexpr char32_t WindowsCharacter(uint8_t code) {
  if (code < 128 || code >= 160) return code;
  return kWindows1252Low[code - 128u];
}

// Searches the table backwards, from character to code: U+00E9 stands at index 14, so its code is
// 142 (0x8E). The linear search runs only while the map below is built.
constexpr uint8_t MacRomanCode(char32_t character) {
  if (character < 128) return static_cast<uint8_t>(character);
  for (size_t i = 0; i < kMacRomanHigh.size(); ++i) {
    if (kMacRomanHigh[i] == character) return static_cast<uint8_t>(128 + i);
  }
  return kUnmappable;
}

constexpr std::array<uint8_t, 256> kWindowsToMacRoman = [] {
  std::array<uint8_t, 256> map{};
  for (size_t code = 0; code < map.size(); ++code) {
    const char32_t character = WindowsCharacter(static_cast<uint8_t>(code));
    // Holes must be caught before MacRomanCode, which would take kUndefined for a character below
    // 128 and map it to byte 0 instead of '?'.
    map[code] = character == kUndefined && code != 0 ? kUnmappable : MacRomanCode(character);
  }
  return map;
}();

// The blanks are space and codes 9-13, fixed here because isspace depends on the locale.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Parses a decimal number at the start of text (no blanks); the length read, 0 for none.
size_t ParseDecimal(std::string_view text, double* value) {
  size_t at = 0;
  bool negative = false;
  // from_chars accepts no plus sign, so the sign is read here and applied at the end. That also
  // keeps it for "-0" and for numbers out of range.
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  // Only digits or a point start a number: "inf" and "nan" are words here.
  if (at == text.size() || !((text[at] >= '0' && text[at] <= '9') || text[at] == '.')) return 0;
  double magnitude = 0.0;
  const char* first = text.data() + at;
  const char* last = text.data() + text.size();
  // Reads the longest valid prefix: "1e" gives 1 and leaves the 'e', and "0x10" stops after the 0.
  auto [end, error] = std::from_chars(first, last, magnitude, std::chars_format::general);
  // A lone point passes the check above but is no number; *value stays unwritten.
  if (end == first) return 0;
  // Here from_chars leaves magnitude unset but still moves `end` past the number, so the length
  // returned below holds.
  if (error == std::errc::result_out_of_range) {
    // Too large becomes infinite and too small zero, as strtod answers.
    bool tiny = false;
    // Looks only inside the number, with p[1] still before `end`. "1e-400" has a negative exponent
    // and becomes 0, "1e400" infinity.
    for (const char* p = first; p + 1 < end; ++p) {
      if ((*p == 'e' || *p == 'E') && p[1] == '-') tiny = true;
    }
    magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  }
  *value = negative ? -magnitude : magnitude;
  // Counted from the start of text, so the sign is included; ParseNumberText compares this with
  // the full length.
  return static_cast<size_t>(end - text.data());
}

}  // namespace

bool Windows1252ToUnicode(uint8_t code, char32_t* character) {
  const char32_t found = WindowsCharacter(code);
  if (found == kUndefined && code != 0) return false;
  *character = found;
  return true;
}

// U+0080 to U+009F are control characters that the table does not hold, so they end as '?'. U+20AC
// is found at index 0 and gives 128.
uint8_t UnicodeToWindows1252(char32_t character) {
  if (character < 128 || (character >= 160 && character < 256)) {
    return static_cast<uint8_t>(character);
  }
  for (size_t i = 0; i < kWindows1252Low.size(); ++i) {
    if (kWindows1252Low[i] == character && character != kUndefined) {
      return static_cast<uint8_t>(128 + i);
    }
  }
  return kUnmappable;
}

uint8_t WindowsToMacRoman(uint8_t code) { return kWindowsToMacRoman[code]; }

void ConvertWindowsToMacRoman(std::span<uint8_t> text) {
  for (uint8_t& code : text) code = kWindowsToMacRoman[code];
}

std::string WindowsToMacRomanText(std::string_view text) {
  std::string out(text);
  // The cast matters where char is signed: 0xE9 would otherwise be a negative index.
  for (char& c : out) c = static_cast<char>(kWindowsToMacRoman[static_cast<uint8_t>(c)]);
  return out;
}

// The first byte carries the length mark and the top bits, each later one six bits more. U+20AC
// takes three bytes: E2 82 AC.
void AppendUtf8(char32_t character, std::string* text) {
  if (character < 0x80) {
    text->push_back(static_cast<char>(character));
  } else if (character < 0x800) {
    text->push_back(static_cast<char>(0xC0 | (character >> 6)));
    text->push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else if (character < 0x10000) {
    text->push_back(static_cast<char>(0xE0 | (character >> 12)));
    text->push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    text->push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else {
    text->push_back(static_cast<char>(0xF0 | (character >> 18)));
    text->push_back(static_cast<char>(0x80 | ((character >> 12) & 0x3F)));
    text->push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    text->push_back(static_cast<char>(0x80 | (character & 0x3F)));
  }
}

std::string WindowsToUtf8(std::string_view text) {
  std::string out;
  // A lower bound only: a character from 128 up takes two or three bytes, so the string may still
  // grow.
  out.reserve(text.size());
  for (char c : text) {
    const auto code = static_cast<uint8_t>(c);
    char32_t character = code;
    // An undefined code such as 0x81 becomes U+0081, written as C2 81.
    if (!Windows1252ToUnicode(code, &character)) character = code;
    AppendUtf8(character, &out);
  }
  return out;
}

std::string FormatShortest(double value) {
  // to_chars with a format and a precision is printf in the C locale.
  std::array<char, 64> buffer{};
  // Six significant digits, so 1234567 becomes "1.23457e+06". Such a text is far shorter than the
  // buffer, which is why the result's error is not looked at.
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                              std::chars_format::general, 6);
  return std::string(buffer.data(), result.ptr);
}

std::string FormatInteger(int32_t value) {
  // The longest value, -2147483648, takes 11 characters.
  std::array<char, 16> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// A text without a number and the text "0" both answer 0; ParseNumberText tells them apart.
double LeadingNumber(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  double value = 0.0;
  if (ParseDecimal(text.substr(at), &value) == 0) return 0.0;
  return value;
}

bool ParseNumberText(std::string_view text, double* value) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  size_t end = text.size();
  while (end > at && IsBlank(text[end - 1])) --end;
  const std::string_view body = text.substr(at, end - at);
  double parsed = 0.0;
  // "2.5x" reads 3 of 4 characters and fails. The empty case needs its own test, since a length
  // read of 0 would equal its size.
  if (body.empty() || ParseDecimal(body, &parsed) != body.size()) return false;
  *value = parsed;
  return true;
}

// The view points into the counted bytes and is valid only as long as they are. Its length comes
// from the first byte, so a NUL inside does not end it; null gives an empty view.
std::string_view CountedText(const uint8_t* counted) {
  if (counted == nullptr) return {};
  return {reinterpret_cast<const char*>(counted + 1), counted[0]};
}

}  // namespace tolvex
