#pragma once
// The leaf routines over 8-, 16- and 32-bit integer arrays: fills, counts, sums, minimum
// and maximum, running sums, index lists, permutations and category codes.
//
// Arrays are (pointer, count) pairs; a count of zero or less does nothing, and a routine
// with one result returns its empty value. Integer arithmetic wraps in two's complement.
// A mask is an `ExclusionMask`: byte 0 includes its case.

#include <cstdint>

namespace korvel {

// Fills.
void FillLongs(int32_t value, int32_t* array, int32_t n);
void FillWords(int16_t value, int16_t* array, int32_t n);
void FillBytes(uint8_t value, uint8_t* array, int32_t n);
void ZeroBytes(uint8_t* array, int32_t n);
void FillBytesWithFF(uint8_t* array, int32_t n);

// Arithmetic.
void AddToWords(int16_t* array, int32_t n, int16_t value);
void AddToLongs(int32_t* array, int32_t n, int32_t value);
void AddToFourArrays(int16_t* w1, int16_t* w2, int32_t* l1, int32_t* l2, int16_t a, int16_t b,
                     int32_t c, int32_t d, int32_t n);
// dst[i] := (src[i] >> shift) + offset as 16 bits, the shift arithmetic. A shift beyond 31
// acts as 31 and a negative one as 0.
void ShiftLongsToWords(const int32_t* src, int16_t* dst, int32_t n, int32_t shift, int16_t offset);
// dst[i] := offset - (src[i] >> shift).
void ShiftLongsToWordsDown(const int32_t* src, int16_t* dst, int32_t n, int32_t shift,
                           int16_t offset);
void AbsoluteLongs(int32_t* array, int32_t n);
void ClampLongsAbove(int32_t* array, int32_t n, int32_t limit);
void AndLongsWithMask(int32_t mask, int32_t* array, int32_t n);
int32_t MaxLong(int32_t a, int32_t b);
int32_t MinLong(int32_t a, int32_t b);

// Reductions.
int32_t CountNonZeroBytes(const uint8_t* bytes, int32_t n);
int32_t SumLongs(const int32_t* array, int32_t n);
int32_t MaskedSumLongs(const int32_t* array, const uint8_t* mask, int32_t n);
int32_t MaskedSumSignedBytes(const int8_t* bytes, const uint8_t* mask, int32_t n);
// -2147483648 for n <= 0.
int32_t MaximumOfLongs(const int32_t* array, int32_t n);
// With no included case the minimum is 2147483647 and the maximum -2147483648.
void MaskedMinMaxLongs(const int32_t* array, int32_t* min, int32_t* max, int32_t n,
                       const uint8_t* mask);
// Over included cases where both bytes are non-zero: +1 when equal, -1 when they differ.
int32_t SignAgreementCount(const int8_t* a, const int8_t* b, const uint8_t* mask, int32_t n);
void RunningSumLongs(int32_t* array, int32_t n);
// The inverse of RunningSumLongs.
void RunningDifferenceLongs(int32_t* array, int32_t n);
void TotalRangeLength(int32_t n, const int32_t* starts, const int32_t* ends, int32_t* out);
// 1 when the first n bytes agree (also for n <= 0), else 0.
int32_t BytesEqual(const uint8_t* a, const uint8_t* b, int32_t n);
// 1 when the pattern occurs at some offset 0 .. textLength - patternLength of the text.
int32_t ContainsBytes(const uint8_t* pattern, const uint8_t* text, int32_t patternLength,
                      int32_t textLength);

// Indexes, permutations and categories. Category codes are signed; a negative code means
// no category.
void FillIdentityPermutation(int32_t* array, int32_t n);
void InvertPermutation(const int32_t* perm, int32_t* out, int32_t n);
void GatherLongs(const int32_t* table, int32_t* out, const int32_t* index, int32_t n);
void MapLongsThroughTable(int32_t* array, const int32_t* table, int32_t n);
// out[i] := table[index[i]] when index[i] >= 0, else index[i].
void MapIndexesThroughTable(const int32_t* index, const int32_t* table, int32_t* out, int32_t n);
void MapIndexesInPlace(int32_t* array, const int32_t* table, int32_t n);
// out[i] := a[i] * stride + b[i], or -1 when either code is negative.
void CombineCategoryCodes(int32_t* out, const int32_t* a, const int32_t* b, int32_t stride,
                          int32_t n);
// counts[codes[i]] += 1 for each included case with a category; the caller zeroes counts.
void MaskedCategoryCounts(const int32_t* codes, const uint8_t* mask, int32_t* counts, int32_t n);
// counts[codes[i]] += 1 where codes[i] >= 0 and the word is selected with none of bits
// 12-15 set.
void CountSelectedByCategory(int32_t n, const uint16_t* words, const int32_t* codes,
                             int32_t* counts);
void SetFlagsAtIndexes(uint8_t* flags, const int32_t* index, const uint8_t* mask, int32_t n,
                       int32_t value);
// *out := the index of the first non-zero mask byte, or n (0 for n <= 0) when none is.
void FirstExcludedIndex(const uint8_t* mask, int32_t n, int32_t* out);
// Writes, from out[from] on, the indexes i in [from, to) whose mask byte is 0.
void AppendIncludedIndexes(const uint8_t* mask, int32_t* out, int32_t from, int32_t to);
// The bucket pass of a counting sort. positions[g] holds the start of group g's list in
// lists; each included case i is written at group groupOf[i]'s cursor, which advances, so
// that positions[g] ends at the end of the group's list. A case whose group lies outside
// [0, groups), or whose cursor lies outside the listCount entries of lists, is not listed.
void DistributeIndexesByGroup(int32_t listCount, int32_t n, int32_t groups, int32_t* lists,
                              int32_t* positions, const int32_t* groupOf, const uint8_t* mask);

}  // namespace korvel
