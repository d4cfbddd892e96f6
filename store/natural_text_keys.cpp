#include "store/natural_text_keys.h"

#include <algorithm>
#include <cstring>

#include "store/natural_text_order.h"

namespace korvel {

namespace {

// The parts of a key. A number starts with kNumberTag, below every byte a text run writes,
// so a number comes before text and a text run that ends (at a number or the end) comes
// before one that goes on. Text bytes 0 to 2 are written as kEscape and the byte plus 2,
// keeping text bytes at 2 and above in their unsigned order.
constexpr uint8_t kNumberTag = 0x01;
constexpr uint8_t kEscape = 0x02;
constexpr uint8_t kNegative = 0x00;
constexpr uint8_t kPositive = 0x01;
// After the digits: no decimal point, or a point, the fraction digits and an end below
// every digit.
constexpr uint8_t kNoPoint = 0x00;
constexpr uint8_t kPoint = 0x01;
constexpr uint8_t kFractionEnd = 0x00;
// Counts below 255 are one byte; larger ones 255 and four bytes, high byte first.
constexpr uint8_t kLongCount = 0xFF;

// Counts the bytes written.
struct CountingSink {
  int64_t length = 0;
  void Put(uint8_t) { ++length; }
  void PutDigits(std::span<const uint8_t> digits) {
    length += static_cast<int64_t>(digits.size());
  }
};

// Writes them; a negative number's magnitude is written with every byte complemented,
// which reverses its order.
struct WritingSink {
  uint8_t* out;
  uint8_t flip = 0;
  void Put(uint8_t byte) { *out++ = static_cast<uint8_t>(byte ^ flip); }
  void PutDigits(std::span<const uint8_t> digits) {
    for (uint8_t digit : digits) *out++ = static_cast<uint8_t>(digit ^ flip);
  }
};

template <typename Sink>
void PutCount(Sink& sink, size_t count) {
  if (count < kLongCount) {
    sink.Put(static_cast<uint8_t>(count));
    return;
  }
  sink.Put(kLongCount);
  for (int shift = 24; shift >= 0; shift -= 8) sink.Put(static_cast<uint8_t>(count >> shift));
}

template <typename Sink>
void SetFlip(Sink&, bool) {}
void SetFlip(WritingSink& sink, bool negative) { sink.flip = negative ? 0xFF : 0x00; }

// The number at item[at] (a digit or '-'), as the natural order reads it: a leading '-',
// leading zeros, the digits, then a point and fraction digits. Answers where it ends.
template <typename Sink>
size_t PutNumber(std::span<const uint8_t> item, size_t at, Sink& sink) {
  const bool negative = item[at] == '-';
  if (negative) ++at;
  size_t zeros = 0;
  while (at < item.size() && item[at] == '0') {
    ++zeros;
    ++at;
  }
  const size_t digitsStart = at;
  while (at < item.size() && IsNaturalDigit(item[at])) ++at;
  const std::span<const uint8_t> digits = item.subspan(digitsStart, at - digitsStart);
  sink.Put(kNumberTag);
  sink.Put(negative ? kNegative : kPositive);
  SetFlip(sink, negative);
  PutCount(sink, digits.size());
  sink.PutDigits(digits);
  if (at < item.size() && item[at] == '.') {
    ++at;
    const size_t fractionStart = at;
    while (at < item.size() && IsNaturalDigit(item[at])) ++at;
    sink.Put(kPoint);
    sink.PutDigits(item.subspan(fractionStart, at - fractionStart));
    sink.Put(kFractionEnd);
  } else {
    sink.Put(kNoPoint);
  }
  PutCount(sink, zeros);
  SetFlip(sink, false);
  return at;
}

template <typename Sink>
void PutKey(std::span<const uint8_t> item, Sink& sink) {
  size_t at = 0;
  while (at < item.size()) {
    const uint8_t byte = item[at];
    if (IsNaturalNumberStart(byte)) {
      at = PutNumber(item, at, sink);
      continue;
    }
    const uint8_t folded = FoldNaturalCase(byte);
    if (folded <= kEscape) {
      sink.Put(kEscape);
      sink.Put(static_cast<uint8_t>(folded + kEscape));
    } else {
      sink.Put(folded);
    }
    ++at;
  }
}

}  // namespace

int64_t NaturalTextKeyLength(std::span<const uint8_t> item) {
  CountingSink sink;
  PutKey(item, sink);
  return sink.length;
}

void WriteNaturalTextKey(std::span<const uint8_t> item, uint8_t* out) {
  WritingSink sink{out};
  PutKey(item, sink);
}

int CompareNaturalTextKeys(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  const size_t common = std::min(a.size(), b.size());
  if (common > 0) {
    const int order = std::memcmp(a.data(), b.data(), common);
    if (order != 0) return order;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace korvel
