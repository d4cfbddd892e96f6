/*
 * Turns the bytes of a text field into a double without consulting the process locale.
 * ParseNumberText skips leading white space and a sign, tries the infinity words, and otherwise
 * copies the digits into a local buffer with '.' as the point for std::from_chars to convert. The
 * sign is kept apart and multiplied in at the end, so the buffer holds a magnitude only.
 * ParseNumberFields cuts a packed text into fields by their end offsets and passes those with
 * usable offsets to ParseNumberText.
 */
#include "foundation/number_parsing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "foundation/debug_assert.h"
#include "numeric/special_values.h"

namespace korvel {

namespace {

// Also sizes the copy buffer: each byte put there comes from a different field byte, so this limit
// is what keeps the writes in bounds.
constexpr size_t kLongestField = 254;
// Keeps the running exponent within int32_t (at most 100000 * 10 + 9 before the cut), yet far
// exceeds any shift that 254 digits can cause.
constexpr int32_t kExponentCap = 100000;

bool IsCSpace(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
uint8_t Lower(uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint8_t>(c + 32) : c; }

// Matches a case-insensitive word at text[at]; answers the position after it, or at.
size_t MatchWord(std::span<const uint8_t> text, size_t at, const char* word) {
  size_t i = at;
  for (const char* w = word; *w != '\0'; ++w, ++i) {
    if (i >= text.size() || Lower(text[i]) != static_cast<uint8_t>(*w)) return at;
  }
  return i;
}

bool OnlyBlanksFrom(std::span<const uint8_t> text, size_t at) {
  return std::all_of(text.begin() + static_cast<ptrdiff_t>(at), text.end(),
                     [](uint8_t c) { return c == ' '; });
}

}  // namespace

double ParseNumberText(std::span<const uint8_t> field, uint8_t decimalCharacter) {
  if (field.size() > kLongestField) return MissingValue;
  size_t at = 0;
  while (at < field.size() && IsCSpace(field[at])) ++at;
  bool negative = false;
  if (at < field.size() && (field[at] == '+' || field[at] == '-')) {
    negative = field[at] == '-';
    ++at;
  }
  const double sign = negative ? -1.0 : 1.0;

  // The longer word goes first: "inf" would also match the start of "infinity" and leave "inity"
  // behind as trailing text.
  size_t afterWord = MatchWord(field, at, "infinity");
  if (afterWord == at) afterWord = MatchWord(field, at, "inf");
  if (afterWord != at) return OnlyBlanksFrom(field, afterWord) ? sign * PlusInfinity : MissingValue;

  // The digits with '.' as the point, for from_chars, and the decimal position of the
  // first significant digit, which tells an overflow from an underflow.
  std::array<char, kLongestField + 1> number{};
  size_t length = 0;
  int32_t integerDigits = 0;  // significant digits before the point
  int32_t leadingZeros = 0;   // zeros after the point before the first significant digit
  bool seenSignificant = false;
  bool seenPoint = false;
  bool seenDigit = false;
  for (; at < field.size(); ++at) {
    uint8_t c = field[at];
    if (IsDigit(c)) {
      seenDigit = true;
      if (c != '0') seenSignificant = true;
      // "0012.5" counts 2 integer digits; "0.00123" counts 2 leading zeros.
      if (!seenPoint && seenSignificant) ++integerDigits;
      if (seenPoint && !seenSignificant) ++leadingZeros;
    } else if (c == decimalCharacter && !seenPoint) {
      seenPoint = true;
      c = '.';
    } else {
      break;
    }
    number[length++] = static_cast<char>(c);
  }
  if (!seenDigit) return MissingValue;

  int32_t exponent = 0;
  if (at < field.size() && (field[at] == 'e' || field[at] == 'E')) {
    // A separate index, so that "1e+" leaves at on the 'e' and the blanks check below rejects the
    // field.
    size_t e = at + 1;
    bool negativeExponent = false;
    if (e < field.size() && (field[e] == '+' || field[e] == '-')) {
      negativeExponent = field[e] == '-';
      ++e;
    }
    if (e < field.size() && IsDigit(field[e])) {
      number[length++] = 'e';
      if (negativeExponent) number[length++] = '-';
      for (; e < field.size() && IsDigit(field[e]); ++e) {
        number[length++] = static_cast<char>(field[e]);
        // Only this copy is capped; the buffer receives every exponent digit.
        exponent = std::min(exponent * 10 + (field[e] - '0'), kExponentCap);
      }
      if (negativeExponent) exponent = -exponent;
      at = e;
    }
  }
  if (!OnlyBlanksFrom(field, at)) return MissingValue;

  double magnitude = 0.0;
  auto result = std::from_chars(number.data(), number.data() + length, magnitude,
                                std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars reports both directions with the same error. "1e400" gives 1 + 400 = 401, an
    // infinity; "1e-400" gives 1 - 400 = -399, zero.
    int32_t position = (integerDigits > 0 ? integerDigits : -leadingZeros) + exponent;
    magnitude = position > 0 ? PlusInfinity : 0.0;
  } else if (result.ec != std::errc{} || result.ptr != number.data() + length) {
    return MissingValue;
  }
  // Multiplying, rather than testing for a negative value, keeps the sign of "-0".
  return sign * magnitude;
}

void ParseNumberFields(std::span<const uint8_t> text, std::span<const uint32_t> ends,
                       uint8_t decimalCharacter, std::span<double> out, int32_t first,
                       int32_t end) {
  // Slots still count from first: with first = -2, field 0 goes to out[2].
  for (int32_t i = std::max(first, int32_t{0}); i < end; ++i) {
    size_t slot = static_cast<size_t>(i - first);
    // Both indexes only grow, so no later field could fit either.
    if (static_cast<size_t>(i) >= ends.size() || slot >= out.size()) {
      KORVEL_DEBUG_ASSERT(false, "number field outside its tables");
      break;
    }
    uint32_t from = i == 0 ? 0 : ends[static_cast<size_t>(i) - 1];
    uint32_t to = ends[static_cast<size_t>(i)];
    if (from > to || to > text.size()) {
      out[slot] = MissingValue;
      continue;
    }
    out[slot] = ParseNumberText(text.subspan(from, to - from), decimalCharacter);
  }
}

}  // namespace korvel
