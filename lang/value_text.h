#pragma once
// Numbers, integers and booleans in blocks turned into text vectors; the default number
// format of the preferences; and the text of a probability in reports.

#include <cstdint>
#include <span>

#include "foundation/counted_strings.h"
#include "foundation/number_text.h"
#include "store/cell_space.h"
#include "store/text_vectors.h"

namespace korvel {

// Every value of the block (count values of the size code's width) as one item. Values are
// formatted into a 4096-byte character block that grows from the measured bytes per value
// when it fills, so no value is formatted twice; between rounds a pending error or cancel
// stops the work. On failure both new blocks are freed.
bool FormatBlockAsText(const NumberFormat& format, int16_t sizeCode, BlockId values,
                       int32_t count, TextVector* out);
// Doubles; then every '.' becomes the decimal separator.
bool FormatBlockAsLocaleText(const NumberFormat& format, BlockId values, int32_t count,
                             TextVector* out);
// By element type: integers signed or unsigned at their width, booleans "1" and "0",
// doubles in the default format with the decimal separator. False for another type.
bool TypedVectorToText(int32_t elementType, BlockId block, int32_t count, TextVector* out);
// Items [first, first + n) of the text TypedVectorToText gives the typed vector cell, made
// from those elements alone (a range past the vector is cut to it).
bool TypedVectorItemsToText(CellId value, int32_t first, int32_t n, TextVector* out);
// One element's text, as TypedVectorToText gives it.
bool ElementToText(ElementType type, std::span<const uint8_t> element, CountedString* out);
// Integers of the size code; subkind 0 reads them unsigned.
bool IntegersToText(int16_t sizeCode, int16_t subkind, BlockId block, int32_t count,
                    TextVector* out);
// Signed 32-bit integers.
bool NumbersToDefaultText(BlockId block, int32_t count, TextVector* out);
// Doubles in the general format with the digits.
bool NumbersToTextWithDigits(BlockId block, int32_t count, int16_t digits, TextVector* out);
// Doubles with the digits as decimals, with the decimal separator.
bool NumbersToLocaleText(BlockId block, int32_t count, int16_t digits, TextVector* out);
// The value's numbers in the style, with the decimal separator: a new text vector cell.
bool NumbersToFormattedText(int16_t digits, FormatStyle style, bool trim, CellId value,
                            CellId* out);
// "1" for a non-zero byte, "0" for zero.
bool BooleansToText(BlockId block, int32_t count, TextVector* out);

// Real, with the digits of word preference 1: general (word preference 3 neither 2 nor 3),
// scientific (2) or engineering (3), these two in the style of word preference 2.
void GetDefaultNumberFormat(NumberFormat* out);
void FormatNumberDefault(const double* value, CountedString* out);
// The text of a probability with four decimals and the decimal separator: the bullet for a
// NaN, " ≤ 0.0001" for p <= 0.0001 (which also becomes 0.0001); with the equals flag, " = "
// before a NaN or a larger p. Answers the text's length.
int32_t FormatProbability(double* p, bool equals, CountedString* out);

}  // namespace korvel
