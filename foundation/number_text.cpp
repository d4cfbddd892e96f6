/*
 * Turns integers and doubles into counted strings, whose byte 0 holds the length, and reads
 * doubles back. ChooseValueFormatter maps a descriptor and size code to a typed formatter that
 * copies the value out of raw bytes; the real ones end in FormatDoubleStyled, the integer ones in
 * FormatInteger, and both write through CountedWriter. FormatValueBlock resumes a long run through
 * FormatValueSeries, which packs the texts back to back. The separators are shared state applied
 * by the localized formatters and ParseDouble; the other formatters write '.' whatever they are
 * set to.
 */
#include "foundation/number_text.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "foundation/debug_assert.h"
#include "foundation/decimal_digits.h"
#include "foundation/number_parsing.h"
#include "foundation/preferences_store.h"

namespace korvel {

namespace {

// Positional text whose integer digits and decimals together pass this shows the bullet.
constexpr int32_t kLongestPositional = 200;

// ResetLocaleSeparators assigns a fresh one, so these initializers are also the reset values.
struct LocaleSeparatorState {
  uint8_t decimalSeparator = '.';
  uint8_t thousandsSeparator = ',';
};

// A change affects the next localized format or parse; text already written keeps its old
// separator.
LocaleSeparatorState separators;

// Writes text into a counted string, never past its 255 bytes.
class CountedWriter {
 public:
  // start is the number of text bytes to keep: 0 overwrites the string, its current length appends
  // to it.
  explicit CountedWriter(CountedString* destination, uint8_t start = 0)
      : destination_(destination), length_(start) {}
  // The length byte is stored only here, so every early return still leaves a complete string, but
  // nobody may rely on the destination's length while the writer is alive.
  ~CountedWriter() { destination_->bytes[0] = length_; }
  CountedWriter(const CountedWriter&) = delete;
  CountedWriter& operator=(const CountedWriter&) = delete;

  void Put(uint8_t c) {
    // The increment comes first because byte 0 is the length; the first character goes to byte 1.
    // Once 255 are stored, further ones are dropped silently.
    if (length_ < kCountedStringMaxLength) destination_->bytes[++length_] = c;
  }
  void Put(char c) { Put(static_cast<uint8_t>(c)); }
  void PutDecimal(int64_t value) {
    char text[24];
    int n = 0;
    // Negating in unsigned arithmetic also handles the most negative int64_t, whose magnitude has
    // no signed counterpart.
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // The digits come out lowest first and are written back in reverse. The body runs at least
    // once, so 0 gives "0".
    do {
      text[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) Put('-');
    while (n > 0) Put(text[--n]);
  }

 private:
  CountedString* destination_;
  uint8_t length_;
};

// Copies the bytes because the value may start at an unaligned address inside a packed run. With
// too few bytes the result is 0.0, so callers must test *present before using it.
double ReadDouble(std::span<const uint8_t> value, bool* present) {
  double x = 0.0;
  *present = value.size() >= sizeof x;
  if (*present) std::memcpy(&x, value.data(), sizeof x);
  return x;
}

// Bytes beyond the integer are ignored, which lets FormatValueSeries pass everything from the
// value to the end of the run. On false, *out is left alone.
template <typename Integer>
bool ReadInteger(std::span<const uint8_t> value, Integer* out) {
  if (value.size() < sizeof(Integer)) return false;
  std::memcpy(out, value.data(), sizeof(Integer));
  return true;
}

void WriteBullet(CountedString* destination) {
  CountedWriter out(destination);
  out.Put(kBulletByte);
}

template <typename Integer>
void FormatIntegerValue(std::span<const uint8_t> value, CountedString* destination) {
  Integer x{};
  if (!ReadInteger(value, &x)) {
    WriteBullet(destination);
    return;
  }
  // The template type decides the sign when widening: byte 200 is 200 as uint8_t and -56 as
  // int8_t.
  FormatInteger(static_cast<int32_t>(x), destination);
}

void FormatRealValue(std::span<const uint8_t> value, int16_t digits, CountedString* destination,
                     FormatStyle style, bool trim) {
  bool present = false;
  double x = ReadDouble(value, &present);
  if (!present) {
    WriteBullet(destination);
    return;
  }
  FormatDoubleStyled(&x, digits, destination, style, trim);
}

// Zero decimal places make sense in fixed style, but a number needs at least one significant digit
// in the others.
int16_t ClampDigits(int16_t digits, FormatStyle style) {
  int16_t low = style == FormatStyle::Fixed ? 0 : 1;
  return std::clamp(digits, low, kMaxFormatDigits);
}

// Starts at byte 1 because a 46-byte text has the code of '.' as its length byte. The formatters
// write no grouping marks, so every '.' found is a decimal point.
void LocalizePoints(CountedString* text) {
  uint8_t decimal = separators.decimalSeparator;
  if (decimal == '.') return;
  for (int i = 1; i <= text->bytes[0]; ++i) {
    if (text->bytes[i] == '.') text->bytes[i] = decimal;
  }
}

}  // namespace

int32_t ValueSizeOfCode(int16_t sizeCode) {
  if (sizeCode < kByteSizeCode || sizeCode > kDoubleSizeCode) return 0;
  // Each code doubles the size: code 5 gives 1 << 2 = 4 bytes.
  return 1 << (sizeCode - kByteSizeCode);
}

uint8_t DecimalSeparator() { return separators.decimalSeparator; }
uint8_t ThousandsSeparator() { return separators.thousandsSeparator; }

void SetLocaleSeparatorBytes(uint8_t decimal, uint8_t thousands) {
  separators.decimalSeparator = decimal;
  separators.thousandsSeparator = thousands;
}

void ResetLocaleSeparators() { separators = LocaleSeparatorState{}; }

void FormatInteger(int32_t value, CountedString* destination) {
  CountedWriter out(destination);
  out.PutDecimal(value);
}

void AppendInteger(CountedString* destination, int32_t value) {
  // Appending to 250 bytes leaves room for 5 digits, so 1234567 adds only "12345".
  CountedWriter out(destination, destination->bytes[0]);
  out.PutDecimal(value);
}

void FormatDoubleStyled(const double* value, int16_t digits, CountedString* destination,
                        FormatStyle style, bool trim) {
  CountedWriter out(destination);
  double x = *value;
  // The special values must leave before the digit conversion. Any NaN takes the bullet without a
  // sign, while an infinity keeps its '-'.
  if (!std::isfinite(x)) {
    if (std::isinf(x)) {
      if (x < 0) out.Put('-');
      out.Put(kInfinityByte);
    } else {
      out.Put(kBulletByte);
    }
    return;
  }
  // Negative zero equals 0.0 as well, so it loses its sign here. The digits argument plays no
  // part: fixed with 2 places still gives "0".
  if (x == 0.0) {
    out.Put('0');
    return;
  }
  // The cap of 248 is what makes the longest text fit: '-', one digit, '.', 247 digits and "e-324"
  // take exactly 255 bytes.
  digits = ClampDigits(digits, style);
  DecimalDigits converted;
  if (style == FormatStyle::Fixed) {
    FixedDigits(x, digits, &converted);
  } else {
    SignificantDigits(x, digits, &converted);
  }
  // Written before the empty-digits check, so -0.004 at 2 decimals shows as "-0".
  if (converted.negative) out.Put('-');
  int32_t length = converted.length;
  // Zeros of the integer part go too, and the layout below restores them: 100 at 2 decimals is
  // trimmed to the digit 1 with e = 3, then padded to "100". One digit is always kept.
  if (trim) {
    while (length > 1 && converted.digits[static_cast<size_t>(length - 1)] == '0') --length;
  }
  // Fixed rounding can leave no digits at all, as with 0.004 at 2 decimals.
  if (length == 0) {
    out.Put('0');
    return;
  }
  const char* d = converted.digits.data();
  // The value is 0.ddd times 10 to the power e: 1234.5 has the digits 12345 and e = 4, so e is
  // also the number of digits before the point.
  int32_t e = converted.exponent;
  bool positional = style == FormatStyle::Fixed;
  // General is positional for e from -2 to digits: 0.00123 has e = -2 and stays, 0.000123 has e =
  // -3 and becomes "123e-6".
  if (style == FormatStyle::General) positional = !(e > digits || e <= -3);

  if (positional) {
    if (e > 0) {
      // Tests the requested digits, not the trimmed length. At 2 decimals the largest e still
      // written out is 198.
      if (digits + e > kLongestPositional) {
        out.Put(kBulletByte);
        return;
      }
      for (int32_t i = 0; i < e; ++i) out.Put(i < length ? d[i] : '0');
      if (e < length) {
        out.Put('.');
        for (int32_t i = e; i < length; ++i) out.Put(d[i]);
      }
    } else {
      out.Put('0');
      out.Put('.');
      // Restores the zeros that the exponent stands for: e = -2 with the digits 123 gives
      // "0.00123".
      for (int32_t i = 0; i < -e; ++i) out.Put('0');
      for (int32_t i = 0; i < length; ++i) out.Put(d[i]);
    }
    return;
  }

  // Scientific, and engineering with the exponent a multiple of 3.
  out.Put(d[0]);
  // Counts the digits already placed before the point.
  int32_t next = 1;
  // One digit now stands before the point, so the exponent is one less than e.
  int32_t x10 = e - 1;
  // A General value that was not positional takes this path as well, so it comes out in
  // engineering form.
  if (style != FormatStyle::Scientific) {
    // Each digit moved ahead of the point lowers the exponent by one. Digits 1235 with x10 = 4
    // become "12" and 3, giving "12.35e3"; -4 steps down to -6. When the digits run out zeros fill
    // in, so 0.0001 shows as "100e-6".
    while (x10 % 3 != 0) {
      out.Put(next < length ? d[next] : '0');
      ++next;
      --x10;
    }
  }
  // With every digit already placed, no point is written.
  if (next < length) {
    out.Put('.');
    for (int32_t i = next; i < length; ++i) out.Put(d[i]);
  }
  out.Put('e');
  out.PutDecimal(x10);
}

void FormatDouble(const double* value, int16_t digits, CountedString* destination) {
  FormatDoubleStyled(value, digits, destination, FormatStyle::General, true);
}

void FormatDoubleDefaultDigits(const double* value, int16_t digits,
                               CountedString* destination) {
  // Only -1 asks for the preference; other negative counts go on to be clamped to one digit. The
  // preference value passes through the same clamp.
  if (digits == kPreferenceDigits) digits = static_cast<int16_t>(GetWordPreference(1));
  FormatDouble(value, digits, destination);
}

ValueFormatter ChooseValueFormatter(const NumberFormat& format, int16_t sizeCode) {
  if (format.kind == kIntegerFormatKind) {
    bool isSigned = format.subkind != 0;
    switch (sizeCode) {
      case kByteSizeCode:
        return isSigned ? FormatValueInt8 : FormatValueUInt8;
      case kWordSizeCode:
        return isSigned ? FormatValueInt16 : FormatValueUInt16;
      case kLongSizeCode:
        // Both signednesses share one formatter at this size, so the subkind has no effect.
        return FormatValueInt32;
      default:
        // Unsupported combinations get a formatter that writes the bullet, so callers can invoke
        // the result without a null test.
        return FormatValueUnknown;
    }
  }
  // The size code is not looked at here: real formatters read 8 bytes from where they are pointed.
  if (format.kind == kRealFormatKind) {
    switch (format.subkind) {
      case 0:
        return FormatValueGeneralDefault;
      case 1:
        return FormatValueGeneral;
      case 2:
        return FormatValueFixed;
      case 3:
        return FormatValueScientific;
      case 4:
        return FormatValueEngineering;
      case 5:
        return FormatValueStyled;
      default:
        return FormatValueUnknown;
    }
  }
  return FormatValueUnknown;
}

void FormatValueUInt8(const NumberFormat&, std::span<const uint8_t> value,
                      CountedString* destination) {
  FormatIntegerValue<uint8_t>(value, destination);
}

void FormatValueInt8(const NumberFormat&, std::span<const uint8_t> value,
                     CountedString* destination) {
  FormatIntegerValue<int8_t>(value, destination);
}

void FormatValueUInt16(const NumberFormat&, std::span<const uint8_t> value,
                       CountedString* destination) {
  FormatIntegerValue<uint16_t>(value, destination);
}

void FormatValueInt16(const NumberFormat&, std::span<const uint8_t> value,
                      CountedString* destination) {
  FormatIntegerValue<int16_t>(value, destination);
}

void FormatValueInt32(const NumberFormat&, std::span<const uint8_t> value,
                      CountedString* destination) {
  FormatIntegerValue<int32_t>(value, destination);
}

void FormatValueGeneralDefault(const NumberFormat& format, std::span<const uint8_t> value,
                               CountedString* destination) {
  // Reads the value itself because the digits have to pass through FormatDoubleDefaultDigits,
  // which FormatRealValue bypasses.
  bool present = false;
  double x = ReadDouble(value, &present);
  if (!present) {
    WriteBullet(destination);
    return;
  }
  FormatDoubleDefaultDigits(&x, format.digits, destination);
}

void FormatValueGeneral(const NumberFormat& format, std::span<const uint8_t> value,
                        CountedString* destination) {
  // Digits of -1 do not ask for the preference here; they are clamped to one significant digit.
  FormatRealValue(value, format.digits, destination, FormatStyle::General, true);
}

void FormatValueFixed(const NumberFormat& format, std::span<const uint8_t> value,
                      CountedString* destination) {
  // Untrimmed, so 2.5 at 3 places gives "2.500".
  FormatRealValue(value, format.digits, destination, FormatStyle::Fixed, false);
}

// The style field of these two holds decimal places, which these styles have no use for.
void FormatValueScientific(const NumberFormat& format, std::span<const uint8_t> value,
                           CountedString* destination) {
  FormatRealValue(value, format.digits, destination, FormatStyle::Scientific, true);
}

void FormatValueEngineering(const NumberFormat& format, std::span<const uint8_t> value,
                            CountedString* destination) {
  FormatRealValue(value, format.digits, destination, FormatStyle::Engineering, true);
}

void FormatValueStyled(const NumberFormat& format, std::span<const uint8_t> value,
                       CountedString* destination) {
  // Checked before the cast because the field may hold any 16-bit number; unknown styles fall back
  // to General.
  FormatStyle style = format.style <= 3 ? static_cast<FormatStyle>(format.style)
                                        : FormatStyle::General;
  FormatRealValue(value, format.digits, destination, style, format.trim != 0);
}

void FormatValueUnknown(const NumberFormat&, std::span<const uint8_t>,
                        CountedString* destination) {
  WriteBullet(destination);
}

void FormatValueSeries(std::span<const uint8_t> values, const NumberFormat& format,
                       int16_t sizeCode, std::span<uint32_t> lengths, std::span<uint8_t> text,
                       int32_t* count, int32_t* budget) {
  int32_t stride = ValueSizeOfCode(sizeCode);
  KORVEL_DEBUG_ASSERT(stride > 0, "value size code outside 3-6");
  // A negative count comes back as 0. With a bad size code, a positive count and the budget return
  // unchanged.
  if (stride <= 0 || *count <= 0) {
    *count = std::max(*count, int32_t{0});
    return;
  }
  ValueFormatter formatter = ChooseValueFormatter(format, sizeCode);
  // Values that the spans do not hold are dropped, so that the caller's loop ends.
  int64_t available = std::min<int64_t>(
      {*count, static_cast<int64_t>(values.size() / static_cast<size_t>(stride)),
       static_cast<int64_t>(lengths.size())});
  KORVEL_DEBUG_ASSERT(available == *count, "more values than the spans hold");
  size_t written = 0;
  // Reused for every value, since each formatter starts again at byte 1 and sets the length.
  CountedString scratch;
  for (int64_t i = 0; i < available; ++i) {
    formatter(format, values.subspan(static_cast<size_t>(i * stride)), &scratch);
    int32_t length = scratch.bytes[0];
    // The budget and the real space in text are separate limits, both tested before anything is
    // stored. With a budget of 4, the values 1, 22 and 333 use 3 bytes, and 333 does not fit the
    // last one: *count becomes 1 and the budget stays 1.
    if (*budget - length < 0 || written + static_cast<size_t>(length) > text.size()) {
      *count = static_cast<int32_t>(available - i);
      return;
    }
    std::memcpy(text.data() + written, scratch.bytes.data() + 1, static_cast<size_t>(length));
    written += static_cast<size_t>(length);
    lengths[static_cast<size_t>(i)] = static_cast<uint32_t>(length);
    *budget -= length;
  }
  *count = 0;
}

void FormatValueBlock(const NumberFormat& format, int16_t sizeCode, int32_t total,
                      int32_t capacity, std::span<const uint8_t> values,
                      std::span<uint32_t> lengths, std::span<uint8_t> text, int32_t* index,
                      int32_t* position) {
  int32_t stride = ValueSizeOfCode(sizeCode);
  // Limiting the capacity to the text's real size makes the subspan taken from *position below
  // valid.
  capacity = std::clamp(capacity, int32_t{0}, static_cast<int32_t>(std::min<size_t>(
                                                  text.size(), INT32_MAX)));
  // Bad arguments leave *index and *position as they were, and so does a finished block, where
  // *index equals total.
  if (stride <= 0 || *index < 0 || *index >= total || *position < 0 ||
      *position > capacity) {
    return;
  }
  size_t valueOffset = static_cast<size_t>(*index) * static_cast<size_t>(stride);
  size_t lengthOffset = static_cast<size_t>(*index);
  // An offset equal to the size is allowed and gives an empty span; a larger one would break
  // subspan's precondition.
  if (valueOffset > values.size() || lengthOffset > lengths.size()) return;
  int32_t count = total - *index;
  int32_t budget = capacity - *position;
  // Works on what remains, then turns the leftovers back into absolute positions. If nothing fits,
  // both stay unchanged, so a calling loop has to raise the capacity before trying again.
  FormatValueSeries(values.subspan(valueOffset), format, sizeCode, lengths.subspan(lengthOffset),
                    text.subspan(static_cast<size_t>(*position),
                                 static_cast<size_t>(capacity - *position)),
                    &count, &budget);
  *index = total - count;
  *position = capacity - budget;
}

void FormatValueLocalized(const NumberFormat& format, const double* value,
                          CountedString* destination) {
  uint8_t bytes[sizeof(double)];
  std::memcpy(bytes, value, sizeof bytes);
  // The formatters take bytes, hence the copy. An integer descriptor has no formatter at this size
  // and shows the bullet.
  ChooseValueFormatter(format, kDoubleSizeCode)(format, std::span<const uint8_t>(bytes),
                                                destination);
  LocalizePoints(destination);
}

void FormatFixedLocalized(int16_t digits, const double* value, CountedString* destination) {
  FormatValueLocalized(NumberFormat{kRealFormatKind, 2, digits, 0, 0}, value, destination);
}

void FormatFixedLocalizedStyled(int16_t digits, const double* value,
                                CountedString* destination) {
  // Differs from FormatFixedLocalized in the style field alone, which FormatValueFixed does not
  // read, so the text is the same.
  FormatValueLocalized(NumberFormat{kRealFormatKind, 2, digits, 1, 0}, value, destination);
}

void FormatGeneralLocalized(int16_t digits, const double* value, CountedString* destination) {
  // Subkind 0 lets a digits argument of -1 pick up word preference 1.
  FormatValueLocalized(NumberFormat{kRealFormatKind, 0, digits, 0, 0}, value, destination);
}

void ParseDouble(const CountedString& text, double* out) {
  *out = ParseNumberText(CountedText(text), separators.decimalSeparator);
}

void ParseDoubleAlias(const CountedString& text, double* out) { ParseDouble(text, out); }

int16_t PassThroughWord(int32_t, int16_t value) { return value; }

}  // namespace korvel
