#pragma once
// Numbers as text: integers, the one real-number formatter with its four styles, typed
// values through a NumberFormat descriptor, and runs of values packed into a text buffer.
// The missing value (any NaN) shows as the bullet, an infinity as the infinity sign.
//
// Digits are rounded half up on the double's exact decimal expansion. The digits argument
// is clamped so that every result fits a counted string: significant digits (general,
// scientific, engineering) to 1 to 248, decimal places (fixed) to 0 to 248; so negative
// digits give one significant digit, or no decimal places.

#include <cstdint>
#include <span>

#include "foundation/counted_strings.h"

namespace korvel {

inline constexpr uint8_t kBulletByte = 165;
inline constexpr uint8_t kInfinityByte = 176;
inline constexpr int16_t kMaxFormatDigits = 248;
// A digits argument of 65535 (-1 as a signed word) asks for word preference 1.
inline constexpr int16_t kPreferenceDigits = -1;

enum class FormatStyle : uint16_t { General = 0, Fixed = 1, Scientific = 2, Engineering = 3 };

inline constexpr int16_t kIntegerFormatKind = 2;
inline constexpr int16_t kRealFormatKind = 4;

// Real subkinds: 0 general with default digits, 1 general, 2 fixed, 3 scientific,
// 4 engineering, 5 styled (style and trim from the descriptor). Integer subkind 0 is
// unsigned, any other signed.
struct NumberFormat {
  int16_t kind = 0;
  int16_t subkind = 0;
  int16_t digits = 0;
  uint16_t style = 0;
  uint8_t trim = 0;
};

// Value size codes: 3, 4, 5 and 6 for values of 1, 2, 4 and 8 bytes.
inline constexpr int16_t kByteSizeCode = 3;
inline constexpr int16_t kWordSizeCode = 4;
inline constexpr int16_t kLongSizeCode = 5;
inline constexpr int16_t kDoubleSizeCode = 6;
// The element size of a size code; 0 for a code outside 3-6.
int32_t ValueSizeOfCode(int16_t sizeCode);

// The locale's separators, '.' and ',' until start-up reads the locale.
uint8_t DecimalSeparator();
uint8_t ThousandsSeparator();
void SetLocaleSeparatorBytes(uint8_t decimal, uint8_t thousands);
void ResetLocaleSeparators();

void FormatInteger(int32_t value, CountedString* destination);
void AppendInteger(CountedString* destination, int32_t value);

void FormatDoubleStyled(const double* value, int16_t digits, CountedString* destination,
                        FormatStyle style, bool trim);
void FormatDouble(const double* value, int16_t digits, CountedString* destination);
void FormatDoubleDefaultDigits(const double* value, int16_t digits,
                               CountedString* destination);

// A value formatter reads its value from the start of the bytes it is given; a value that
// needs more bytes than there are shows as the bullet.
using ValueFormatter = void (*)(const NumberFormat& format, std::span<const uint8_t> value,
                                CountedString* destination);
ValueFormatter ChooseValueFormatter(const NumberFormat& format, int16_t sizeCode);

void FormatValueUInt8(const NumberFormat& format, std::span<const uint8_t> value,
                      CountedString* destination);
void FormatValueInt8(const NumberFormat& format, std::span<const uint8_t> value,
                     CountedString* destination);
void FormatValueUInt16(const NumberFormat& format, std::span<const uint8_t> value,
                       CountedString* destination);
void FormatValueInt16(const NumberFormat& format, std::span<const uint8_t> value,
                      CountedString* destination);
void FormatValueInt32(const NumberFormat& format, std::span<const uint8_t> value,
                      CountedString* destination);
void FormatValueGeneralDefault(const NumberFormat& format, std::span<const uint8_t> value,
                               CountedString* destination);
void FormatValueGeneral(const NumberFormat& format, std::span<const uint8_t> value,
                        CountedString* destination);
void FormatValueFixed(const NumberFormat& format, std::span<const uint8_t> value,
                      CountedString* destination);
void FormatValueScientific(const NumberFormat& format, std::span<const uint8_t> value,
                           CountedString* destination);
void FormatValueEngineering(const NumberFormat& format, std::span<const uint8_t> value,
                            CountedString* destination);
void FormatValueStyled(const NumberFormat& format, std::span<const uint8_t> value,
                       CountedString* destination);
void FormatValueUnknown(const NumberFormat& format, std::span<const uint8_t> value,
                        CountedString* destination);

// Formats *count values from values (one every element size) into text, back to back,
// with each text's length in lengths, while the budget lasts. On return *count is the
// number of values not stored (0 when all were) and *budget what is left of it. A value
// whose text does not fit is not stored at all. Values beyond the spans are not formatted.
void FormatValueSeries(std::span<const uint8_t> values, const NumberFormat& format,
                       int16_t sizeCode, std::span<uint32_t> lengths, std::span<uint8_t> text,
                       int32_t* count, int32_t* budget);
// The resumable form over a whole block: formats from value *index on into text from
// *position on (text holds the capacity), and advances both.
void FormatValueBlock(const NumberFormat& format, int16_t sizeCode, int32_t total,
                      int32_t capacity, std::span<const uint8_t> values,
                      std::span<uint32_t> lengths, std::span<uint8_t> text, int32_t* index,
                      int32_t* position);

// The descriptor's formatter at size code 6, then every '.' becomes the decimal separator.
void FormatValueLocalized(const NumberFormat& format, const double* value,
                          CountedString* destination);
void FormatFixedLocalized(int16_t digits, const double* value, CountedString* destination);
void FormatFixedLocalizedStyled(int16_t digits, const double* value,
                                CountedString* destination);
void FormatGeneralLocalized(int16_t digits, const double* value, CountedString* destination);

// One field, the whole text, with the decimal separator; unreadable text is missing.
void ParseDouble(const CountedString& text, double* out);
void ParseDoubleAlias(const CountedString& text, double* out);

int16_t PassThroughWord(int32_t ignored, int16_t value);

}  // namespace korvel
