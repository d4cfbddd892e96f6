/*
 * Runs simple loops over caller-owned integer arrays. Signed sums, differences and products that
 * could overflow go through unsigned arithmetic in the small helpers or in an unsigned
 * accumulator, and are converted back at the end. A count of zero or less skips the loops, and
 * explicit checks cover the library calls that take an unsigned size. Indexes and codes used as
 * subscripts are mostly taken as given, so the caller must size the tables to fit them.
 */
#include "numeric/integer_kernels.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace korvel {

namespace {

// Two's-complement wrapping, which signed overflow in C++ does not promise.
int32_t WrapAdd(int32_t a, int32_t b) {
  // Unsigned addition is modulo 2^32, and the cast back reads the same bits as signed: 2147483647
  // + 1 becomes -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrapSubtract(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t WrapMultiply(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Keeps the low 16 bits and reads them as signed, so 32768 becomes -32768 and 65546 becomes 10.
int16_t WrapToWord(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// Shifting a 32-bit value by a negative count or by 32 and more is undefined, hence the clamp. A
// shift of 31 leaves 0 or -1.
int32_t ShiftCount(int32_t shift) { return std::clamp<int32_t>(shift, 0, 31); }

}  // namespace

void FillLongs(int32_t value, int32_t* array, int32_t n) {
  if (n > 0) std::fill_n(array, n, value);
}

void FillWords(int16_t value, int16_t* array, int32_t n) {
  if (n > 0) std::fill_n(array, n, value);
}

void FillBytes(uint8_t value, uint8_t* array, int32_t n) {
  // Without the check, a negative n would turn into a huge size_t and memset would run far past
  // the array.
  if (n > 0) std::memset(array, value, static_cast<size_t>(n));
}

void ZeroBytes(uint8_t* array, int32_t n) { FillBytes(0, array, n); }
void FillBytesWithFF(uint8_t* array, int32_t n) { FillBytes(0xFF, array, n); }

void AddToWords(int16_t* array, int32_t n, int16_t value) {
  for (int32_t i = 0; i < n; ++i) array[i] = WrapToWord(array[i] + value);
}

void AddToLongs(int32_t* array, int32_t n, int32_t value) {
  for (int32_t i = 0; i < n; ++i) array[i] = WrapAdd(array[i], value);
}

void AddToFourArrays(int16_t* w1, int16_t* w2, int32_t* l1, int32_t* l2, int16_t a, int16_t b,
                     int32_t c, int32_t d, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    w1[i] = WrapToWord(w1[i] + a);
    w2[i] = WrapToWord(w2[i] + b);
    l1[i] = WrapAdd(l1[i], c);
    l2[i] = WrapAdd(l2[i], d);
  }
}

void ShiftLongsToWords(const int32_t* src, int16_t* dst, int32_t n, int32_t shift, int16_t offset) {
  int32_t s = ShiftCount(shift);
  // The right shift keeps the sign and rounds down, so -1 >> 2 is still -1. The offset is added in
  // 32 bits before the result is cut to 16.
  for (int32_t i = 0; i < n; ++i) dst[i] = WrapToWord(WrapAdd(src[i] >> s, offset));
}

void ShiftLongsToWordsDown(const int32_t* src, int16_t* dst, int32_t n, int32_t shift,
                           int16_t offset) {
  int32_t s = ShiftCount(shift);
  for (int32_t i = 0; i < n; ++i) dst[i] = WrapToWord(WrapSubtract(offset, src[i] >> s));
}

void AbsoluteLongs(int32_t* array, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    // -2147483648 stays as it is, because its negation wraps back to the same value.
    if (array[i] < 0) array[i] = WrapSubtract(0, array[i]);
  }
}

void ClampLongsAbove(int32_t* array, int32_t n, int32_t limit) {
  for (int32_t i = 0; i < n; ++i) array[i] = std::min(array[i], limit);
}

void AndLongsWithMask(int32_t mask, int32_t* array, int32_t n) {
  for (int32_t i = 0; i < n; ++i) array[i] &= mask;
}

int32_t MaxLong(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t MinLong(int32_t a, int32_t b) { return a < b ? a : b; }

int32_t CountNonZeroBytes(const uint8_t* bytes, int32_t n) {
  int32_t count = 0;
  for (int32_t i = 0; i < n; ++i) count += bytes[i] != 0;
  return count;
}

int32_t SumLongs(const int32_t* array, int32_t n) {
  uint32_t sum = 0;
  for (int32_t i = 0; i < n; ++i) sum += static_cast<uint32_t>(array[i]);
  return static_cast<int32_t>(sum);
}

int32_t MaskedSumLongs(const int32_t* array, const uint8_t* mask, int32_t n) {
  uint32_t sum = 0;
  for (int32_t i = 0; i < n; ++i) sum += mask[i] == 0 ? static_cast<uint32_t>(array[i]) : 0u;
  return static_cast<int32_t>(sum);
}

int32_t MaskedSumSignedBytes(const int8_t* bytes, const uint8_t* mask, int32_t n) {
  uint32_t sum = 0;
  // The cast extends the sign first, so -3 becomes 2^32 - 3, and adding that modulo 2^32 subtracts
  // 3.
  for (int32_t i = 0; i < n; ++i) sum += mask[i] == 0 ? static_cast<uint32_t>(bytes[i]) : 0u;
  return static_cast<int32_t>(sum);
}

int32_t MaximumOfLongs(const int32_t* array, int32_t n) {
  int32_t m = std::numeric_limits<int32_t>::min();
  for (int32_t i = 0; i < n; ++i) m = std::max(m, array[i]);
  return m;
}

void MaskedMinMaxLongs(const int32_t* array, int32_t* min, int32_t* max, int32_t n,
                       const uint8_t* mask) {
  int32_t lo = std::numeric_limits<int32_t>::max();
  int32_t hi = std::numeric_limits<int32_t>::min();
  for (int32_t i = 0; i < n; ++i) {
    if (mask[i] != 0) continue;
    lo = std::min(lo, array[i]);
    hi = std::max(hi, array[i]);
  }
  *min = lo;
  *max = hi;
}

int32_t SignAgreementCount(const int8_t* a, const int8_t* b, const uint8_t* mask, int32_t n) {
  int32_t count = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (mask[i] != 0 || a[i] == 0 || b[i] == 0) continue;
    // Whole values are compared, not just their signs: 1 against 2 counts as -1.
    count += a[i] == b[i] ? 1 : -1;
  }
  return count;
}

void RunningSumLongs(int32_t* array, int32_t n) {
  for (int32_t i = 1; i < n; ++i) array[i] = WrapAdd(array[i], array[i - 1]);
}

void RunningDifferenceLongs(int32_t* array, int32_t n) {
  // Runs from the end so that array[i - 1] still holds its running sum when it is subtracted: 3,
  // 2, 6 gives 6 - 2 = 4, then 2 - 3 = -1. Going forward would subtract entries already turned
  // into differences.
  for (int32_t i = n - 1; i >= 1; --i) array[i] = WrapSubtract(array[i], array[i - 1]);
}

void TotalRangeLength(int32_t n, const int32_t* starts, const int32_t* ends, int32_t* out) {
  int32_t total = 0;
  for (int32_t i = 0; i < n; ++i) total = WrapAdd(total, WrapSubtract(ends[i], starts[i]));
  *out = total;
}

int32_t BytesEqual(const uint8_t* a, const uint8_t* b, int32_t n) {
  if (n <= 0) return 1;
  return std::memcmp(a, b, static_cast<size_t>(n)) == 0 ? 1 : 0;
}

int32_t ContainsBytes(const uint8_t* pattern, const uint8_t* text, int32_t patternLength,
                      int32_t textLength) {
  // This test comes before the one for an empty pattern, so an empty pattern matches an empty text
  // but not one of negative length.
  if (patternLength > textLength) return 0;
  if (patternLength <= 0) return 1;
  const uint8_t* end = text + textLength;
  // The pattern has at least one byte here, so a match cannot begin at end, and end can only mean
  // not found.
  return std::search(text, end, pattern, pattern + patternLength) != end ? 1 : 0;
}

void FillIdentityPermutation(int32_t* array, int32_t n) {
  for (int32_t i = 0; i < n; ++i) array[i] = i;
}

void InvertPermutation(const int32_t* perm, int32_t* out, int32_t n) {
  // The entries of perm must lie in [0, n) and be distinct; a repeated one would keep the last i
  // and leave another slot unwritten. The arrays must not overlap, as writes land ahead of the
  // reads.
  for (int32_t i = 0; i < n; ++i) out[perm[i]] = i;
}

void GatherLongs(const int32_t* table, int32_t* out, const int32_t* index, int32_t n) {
  for (int32_t i = 0; i < n; ++i) out[i] = table[index[i]];
}

void MapLongsThroughTable(int32_t* array, const int32_t* table, int32_t n) {
  for (int32_t i = 0; i < n; ++i) array[i] = table[array[i]];
}

void MapIndexesThroughTable(const int32_t* index, const int32_t* table, int32_t* out, int32_t n) {
  for (int32_t i = 0; i < n; ++i) out[i] = index[i] >= 0 ? table[index[i]] : index[i];
}

void MapIndexesInPlace(int32_t* array, const int32_t* table, int32_t n) {
  // Using one array for input and output works because element i depends on no other element of
  // it.
  MapIndexesThroughTable(array, table, array, n);
}

void CombineCategoryCodes(int32_t* out, const int32_t* a, const int32_t* b, int32_t stride,
                          int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    // Codes stay distinct while b[i] is below stride and nothing wraps: with stride 5, the pair 2
    // and 3 gives 13.
    out[i] = (a[i] < 0 || b[i] < 0) ? -1 : WrapAdd(WrapMultiply(a[i], stride), b[i]);
  }
}

void MaskedCategoryCounts(const int32_t* codes, const uint8_t* mask, int32_t* counts, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (mask[i] == 0 && codes[i] >= 0) ++counts[codes[i]];
  }
}

void CountSelectedByCategory(int32_t n, const uint16_t* words, const int32_t* codes,
                             int32_t* counts) {
  for (int32_t i = 0; i < n; ++i) {
    // The mask keeps bits 8 and 12 to 15, and the comparison wants bit 8 alone among them: 0x0105
    // counts, 0x1105 and 0x0005 do not.
    if (codes[i] >= 0 && (words[i] & 0xF100) == 0x0100) ++counts[codes[i]];
  }
}

void SetFlagsAtIndexes(uint8_t* flags, const int32_t* index, const uint8_t* mask, int32_t n,
                       int32_t value) {
  uint8_t flag = value != 0 ? 1 : 0;
  for (int32_t i = 0; i < n; ++i) {
    if (mask[i] == 0) flags[index[i]] = flag;
  }
}

void FirstExcludedIndex(const uint8_t* mask, int32_t n, int32_t* out) {
  int32_t i = 0;
  while (i < n && mask[i] == 0) ++i;
  *out = i;
}

void AppendIncludedIndexes(const uint8_t* mask, int32_t* out, int32_t from, int32_t to) {
  // The output cursor starts at from and does not overtake i, so at most to - from entries are
  // written, all below out[to]. The number written is not reported.
  int32_t k = from;
  for (int32_t i = from; i < to; ++i) {
    if (mask[i] == 0) out[k++] = i;
  }
}

void DistributeIndexesByGroup(int32_t listCount, int32_t n, int32_t groups, int32_t* lists,
                              int32_t* positions, const int32_t* groupOf, const uint8_t* mask) {
  for (int32_t i = 0; i < n; ++i) {
    if (mask[i] != 0) continue;
    int32_t g = groupOf[i];
    if (g < 0 || g >= groups) continue;
    int32_t cursor = positions[g];
    // The check covers the end of lists but not the start of the next group, so the caller must
    // space the cursors by group size. Cases are visited in rising order, which keeps each group's
    // list ascending.
    if (cursor < 0 || cursor >= listCount) continue;
    lists[cursor] = i;
    positions[g] = cursor + 1;
  }
}

}  // namespace korvel
