// Number text read back into doubles: ParseDouble on the first field, ParseNumberFields on
// every field. The first byte chooses the decimal character (bit 0: ',' instead of '.') and
// which fields are parsed (bits 1-2: the first one; bit 3: two damaged end offsets join the
// table); the rest is the text, its fields separated by '|'.
//
// Each field must read as C's strtod reads the same number in the C locale whenever it
// follows the grammar of foundation/number_parsing.h, and as the missing value otherwise;
// and the first 8 bytes of the text, as a finite double, must come back from their own
// text of 17 significant digits.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <span>
#include <string>
#include <vector>

#include "foundation/counted_strings.h"
#include "foundation/number_parsing.h"
#include "foundation/number_text.h"
#include "numeric/special_values.h"
#include "testing/fuzz_support.h"

namespace korvel {
namespace {

constexpr uint8_t kFieldSeparator = '|';
constexpr size_t kLongestField = 254;

bool IsCSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

bool MatchesWordAt(std::span<const uint8_t> field, size_t at, const char* word, size_t* after) {
  size_t i = at;
  for (const char* w = word; *w != '\0'; ++w, ++i) {
    if (i >= field.size()) return false;
    uint8_t c = field[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c - 'A' + 'a');
    if (c != static_cast<uint8_t>(*w)) return false;
  }
  *after = i;
  return true;
}

// The field as C text that strtod reads alike, or false when the field is no number of the
// grammar: white space, a sign, digits with at most one decimal character and at least one
// digit, an exponent with at least one digit, or inf or infinity; then blanks only.
bool GrammarNumber(std::span<const uint8_t> field, uint8_t decimal, std::string* c) {
  if (field.size() > kLongestField) return false;
  size_t at = 0;
  while (at < field.size() && IsCSpace(field[at])) ++at;
  c->clear();
  if (at < field.size() && (field[at] == '+' || field[at] == '-')) c->push_back(static_cast<char>(field[at++]));
  size_t after = 0;
  if (MatchesWordAt(field, at, "infinity", &after) || MatchesWordAt(field, at, "inf", &after)) {
    *c += "inf";
    at = after;
  } else {
    bool digit = false;
    bool point = false;
    for (; at < field.size(); ++at) {
      if (IsDigit(field[at])) {
        digit = true;
        c->push_back(static_cast<char>(field[at]));
      } else if (field[at] == decimal && !point) {
        point = true;
        c->push_back('.');
      } else {
        break;
      }
    }
    if (!digit) return false;
    if (at < field.size() && (field[at] == 'e' || field[at] == 'E')) {
      size_t e = at + 1;
      std::string exponent = "e";
      if (e < field.size() && (field[e] == '+' || field[e] == '-')) exponent.push_back(static_cast<char>(field[e++]));
      if (e < field.size() && IsDigit(field[e])) {
        while (e < field.size() && IsDigit(field[e])) exponent.push_back(static_cast<char>(field[e++]));
        *c += exponent;
        at = e;
      }
    }
  }
  for (; at < field.size(); ++at) {
    if (field[at] != ' ') return false;
  }
  return true;
}

uint64_t ExpectedBits(std::span<const uint8_t> field, uint8_t decimal) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  std::string c;
  if (!GrammarNumber(field, decimal, &c)) return kMissingValueBits;
  return std::bit_cast<uint64_t>(strtod_l(c.c_str(), nullptr, cLocale));
}

void CheckInput(std::span<const uint8_t> input) {
  const uint8_t flags = input[0];
  const uint8_t decimal = (flags & 1) != 0 ? ',' : '.';
  const std::span<const uint8_t> text = input.subspan(1);

  std::vector<uint32_t> ends;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kFieldSeparator) ends.push_back(static_cast<uint32_t>(i));
  }
  ends.push_back(static_cast<uint32_t>(text.size()));
  // Fields after the first start past their separator: the separator ends the field before
  // it and is skipped by a one-byte field of its own, which reads as missing.
  std::vector<uint32_t> fieldEnds;
  for (size_t k = 0; k < ends.size(); ++k) {
    if (k > 0) fieldEnds.push_back(ends[k - 1] + 1);
    fieldEnds.push_back(ends[k]);
  }
  if ((flags & 8) != 0) {
    fieldEnds.push_back(static_cast<uint32_t>(text.size()) + 1);  // past the text
    fieldEnds.push_back(0);                                         // before its start
  }

  SetLocaleSeparatorBytes(decimal, decimal == ',' ? '.' : ',');
  CountedString first;
  CountedFromBytes(text.first(std::min<size_t>(fieldEnds[0], kCountedStringMaxLength)), &first);
  double parsed = 0;
  ParseDouble(first, &parsed);
  Promise(std::bit_cast<uint64_t>(parsed) == ExpectedBits(CountedText(first), decimal),
          "ParseDouble reads the field as strtod does, or as missing outside the grammar");
  ResetLocaleSeparators();

  // A finite double written with 17 significant digits reads back as itself.
  if (text.size() >= sizeof(double)) {
    double value = 0;
    std::memcpy(&value, text.data(), sizeof value);
    if (std::isfinite(value)) {
      CountedString written;
      FormatDouble(&value, 17, &written);
      double back = 0;
      ParseDouble(written, &back);
      // Zero is written without its sign.
      Promise(back == value, "a double written with 17 digits reads back as itself");
    }
  }

  const auto count = static_cast<int32_t>(fieldEnds.size());
  const int32_t from = std::min<int32_t>((flags >> 1) & 3, count);
  std::vector<double> out(static_cast<size_t>(count - from), 0.0);
  ParseNumberFields(text, fieldEnds, decimal, out, from, count);
  for (int32_t i = from; i < count; ++i) {
    const uint32_t start = i == 0 ? 0 : fieldEnds[static_cast<size_t>(i) - 1];
    const uint32_t end = fieldEnds[static_cast<size_t>(i)];
    const uint64_t expected = start > end || end > text.size()
                                  ? kMissingValueBits
                                  : ExpectedBits(text.subspan(start, end - start), decimal);
    Promise(std::bit_cast<uint64_t>(out[static_cast<size_t>(i - from)]) == expected,
            "each field reads as strtod reads it, and a field outside the text as missing");
  }
}

}  // namespace
}  // namespace korvel

KORVEL_FUZZ_TARGET(None, nullptr, 1)
