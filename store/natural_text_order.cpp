/*
 * Orders two texts piece by piece, a text run against a text run and a number against a number.
 * NaturalTextLess moves one cursor over each text; TakeNumber takes a whole number at once, so
 * after an equal pair both cursors stand at the next piece. The first unequal pair decides. Since
 * the tie-breaks go down to points, fraction lengths and leading zeros, two texts of which neither
 * is less are the same bytes after case folding, the condition TextItemsTied tests directly.
 */
#include "store/natural_text_order.h"

#include <cstddef>

namespace korvel {

namespace {

// A cursor over one text.
struct TextCursor {
  std::span<const uint8_t> text;
  size_t at = 0;

  bool Exhausted() const { return at >= text.size(); }
  uint8_t Byte() const { return text[at]; }
  bool AtByte(uint8_t byte) const { return !Exhausted() && Byte() == byte; }
  bool AtDigit() const { return !Exhausted() && IsNaturalDigit(Byte()); }
};

// digits excludes the leading zeros, so "0" and a lone '-' both have empty digits and differ in
// leadingZeros and the sign. The spans view the text and copy nothing.
struct NumberParts {
  bool negative = false;
  size_t leadingZeros = 0;
  std::span<const uint8_t> digits;
  bool hasPoint = false;
  std::span<const uint8_t> fraction;
};

std::span<const uint8_t> TakeDigits(TextCursor* cursor) {
  const size_t start = cursor->at;
  while (cursor->AtDigit()) ++cursor->at;
  return cursor->text.subspan(start, cursor->at - start);
}

// The cursor stands on a number start; it is left after the number.
NumberParts TakeNumber(TextCursor* cursor) {
  NumberParts number;
  if (cursor->AtByte('-')) {
    number.negative = true;
    ++cursor->at;
  }
  while (cursor->AtByte('0')) {
    ++number.leadingZeros;
    ++cursor->at;
  }
  number.digits = TakeDigits(cursor);
  // A point belongs to the number even with no digit behind it, so "1." has a point and an empty
  // fraction. A second point ends the number: "1.2.3" gives 1.2, the text "." and 3.
  if (cursor->AtByte('.')) {
    number.hasPoint = true;
    ++cursor->at;
    number.fraction = TakeDigits(cursor);
  }
  return number;
}

// The size of a against b, as for two positive numbers: -1, 0 or 1.
int CompareMagnitudes(const NumberParts& a, const NumberParts& b) {
  // Without leading zeros the longer number is the larger, so no value is computed and no length
  // overflows.
  if (a.digits.size() != b.digits.size()) return a.digits.size() < b.digits.size() ? -1 : 1;
  for (size_t k = 0; k < a.digits.size(); ++k) {
    if (a.digits[k] != b.digits[k]) return a.digits[k] < b.digits[k] ? -1 : 1;
  }
  if (b.hasPoint && !a.hasPoint) return -1;
  if (a.hasPoint && !b.hasPoint) return 1;
  if (a.hasPoint) {
    const size_t common = a.fraction.size() < b.fraction.size() ? a.fraction.size()
                                                                : b.fraction.size();
    // Fractions compare from the point on, not as whole numbers: 1.10 comes before 1.2 because 1 <
    // 2.
    for (size_t k = 0; k < common; ++k) {
      if (a.fraction[k] != b.fraction[k]) return a.fraction[k] < b.fraction[k] ? -1 : 1;
    }
    if (a.fraction.size() != b.fraction.size()) {
      return a.fraction.size() < b.fraction.size() ? -1 : 1;
    }
  }
  if (a.leadingZeros != b.leadingZeros) return a.leadingZeros < b.leadingZeros ? -1 : 1;
  return 0;
}

}  // namespace

bool NaturalTextLess(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  TextCursor x{a};
  TextCursor y{b};
  while (!y.Exhausted()) {
    if (x.Exhausted()) return true;
    const bool xNumber = IsNaturalNumberStart(x.Byte());
    const bool yNumber = IsNaturalNumberStart(y.Byte());
    if (!xNumber) {
      if (yNumber) return false;
      // Both text runs in one pass: the first differing byte decides, else the run that
      // ends first (a proper prefix) is the smaller.
      for (;;) {
        const bool xEnds = x.Exhausted() || IsNaturalNumberStart(x.Byte());
        const bool yEnds = y.Exhausted() || IsNaturalNumberStart(y.Byte());
        if (xEnds || yEnds) {
          if (xEnds != yEnds) return xEnds;
          // Both runs ended together, each at a number or at the end of its text; the outer loop
          // sorts out which.
          break;
        }
        const uint8_t xByte = FoldNaturalCase(x.Byte());
        const uint8_t yByte = FoldNaturalCase(y.Byte());
        if (xByte != yByte) return xByte < yByte;
        ++x.at;
        ++y.at;
      }
      continue;
    }
    if (!yNumber) return true;
    const NumberParts first = TakeNumber(&x);
    const NumberParts second = TakeNumber(&y);
    if (first.negative != second.negative) return first.negative;
    int order = CompareMagnitudes(first, second);
    // This turns the tie-breaks round too: 7 comes before 007, but -007 before -7.
    if (first.negative) order = -order;
    if (order != 0) return order < 0;
  }
  // b has ended, so a is tied with it or longer.
  return false;
}

bool NaturalTextLess(const CountedString& a, const CountedString& b) {
  return NaturalTextLess(CountedText(a), CountedText(b));
}

bool TextItemsTied(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (FoldNaturalCase(a[k]) != FoldNaturalCase(b[k])) return false;
  }
  return true;
}

}  // namespace korvel
