#pragma once
// Number text read back into doubles. Anything that does not read as a number becomes the
// missing value; nothing here depends on the process locale.
//
// A field reads as a number when it is, in order: C white space (blank, tab, CR, LF, VT,
// FF), an optional '+' or '-', then either digits with at most one decimal character
// among or before them (at least one digit) and an optional exponent ('e' or 'E', an
// optional sign, at least one digit), or "inf" or "infinity" in any case; then blanks
// only. Only the given decimal character is a point ("2.5" does not read when it is ',').
// Hexadecimal text and "nan" do not read. Magnitudes past the largest double give an
// infinity of their sign, those below the smallest give zero.

#include <cstdint>
#include <span>

namespace korvel {

// Fields of 255 bytes or more are missing.
double ParseNumberText(std::span<const uint8_t> field, uint8_t decimalCharacter);

// Parses fields first .. end-1 of a text of fields stored back to back: field i runs from
// ends[i - 1] (0 for field 0) to ends[i]; out[i - first] receives it. A field whose offsets
// fall outside the text reads as missing; field numbers outside ends or out are skipped.
void ParseNumberFields(std::span<const uint8_t> text, std::span<const uint32_t> ends,
                       uint8_t decimalCharacter, std::span<double> out, int32_t first,
                       int32_t end);

}  // namespace korvel
