#pragma once
// Bytes and text: searching and replacing bytes, carriage-return text split into items,
// ranges of text gathered into items, and the hashing and matching that turn text items
// into category numbers.
//
// Text items lie as in a `TextVector`: a character array and 32-bit end offsets, item i
// occupying [end[i - 1], end[i]) with item 0 starting at 0. Lines end with byte 13.

#include <cstdint>

namespace korvel {

inline constexpr uint8_t kCarriageReturn = 13;
// The bullet that stands for a missing value in text.
inline constexpr uint8_t kMissingTextByte = 165;

// *out := the index of the first byte equal to c, or -1.
void FindByte(const uint8_t* bytes, int32_t n, uint8_t c, int32_t* out);
void ReplaceByte(uint8_t* bytes, int32_t n, uint8_t from, uint8_t to);
// Removes every byte equal to c in place and stores the new length.
void RemoveByte(uint8_t* bytes, int32_t* length, uint8_t c);
// The bytes hold n counted strings back to back: each length byte is dropped, the
// characters move down, and lengths[i] receives string i's length.
void StripLengthBytes(uint8_t* bytes, int32_t* lengths, int32_t n);
// chars := length less the carriage returns; lines := the carriage returns, plus 1 when the
// text does not end with one (0 for empty text).
void CountLinesInText(const uint8_t* text, int32_t length, int32_t* lines, int32_t* chars);
// Copies every byte but carriage returns and records the running character count at each
// carriage return, and once more at the end when the text does not end with one.
void SplitLinesIntoItems(const uint8_t* text, int32_t length, uint8_t* outChars, int32_t* outEnds);
void GatherTextRanges(const uint8_t* chars, int32_t n, const int32_t* starts, const int32_t* ends,
                      uint8_t* outChars, int32_t* outEnds);
// The bytes of these two are compared with c as signed 8-bit values.
void SkipLeadingCharacter(const uint8_t* chars, int32_t n, int32_t* starts, const int32_t* ends,
                          int32_t c);
void FindCharacterInRanges(const uint8_t* chars, int32_t n, const int32_t* starts,
                           const int32_t* ends, int32_t* positions, int32_t c, int32_t* found);
void StepPastDelimiter(int32_t n, const int32_t* positions, const int32_t* ends, int32_t* out);
// For each index j: item j of the text when 0 <= j < itemCount, else the default text,
// copied back to back into out.
void GatherTextItemsByIndex(int32_t defaultLength, const uint8_t* defaultChars, int32_t itemCount,
                            const uint8_t* chars, uint8_t* out, const int32_t* index,
                            const int32_t* ends, int32_t n);
void TextItemLengthsByIndex(int32_t defaultLength, int32_t itemCount, int32_t* out,
                            const int32_t* index, const int32_t* ends, int32_t n);
// mask[i] := 1 where item i is empty or begins with the missing-value bullet.
void MarkEmptyOrMissingText(const uint8_t* chars, const int32_t* ends, int32_t n, uint8_t* mask);

// h := h * 133 + byte over each item's bytes, in wrapping 32-bit arithmetic.
void HashTextItems(const uint8_t* chars, const int32_t* ends, int32_t n, int32_t* out);
// Chains items 0 .. n - 1 by bucket, each chain in increasing item order.
void ChainByBucket(int32_t* heads, int32_t* next, const int32_t* buckets, int32_t n);
// Numbers the distinct items in order of first appearance: outUnique[i] is item i's
// number, firstItem[u] the first item of number u, *count the number of distinct items.
// heads must hold -1 for every bucket.
void NumberDistinctTextItems(int32_t* heads, int32_t* uniqueNext, const int32_t* buckets,
                             const uint8_t* chars, const int32_t* ends, int32_t n,
                             int32_t* outUnique, int32_t* firstItem, int32_t* count);
// out[i] := the index of the first reference item in its bucket's chain with the same bytes,
// or -1.
void MatchTextItemsToDistinct(const int32_t* heads, const int32_t* next, const int32_t* buckets,
                              const uint8_t* refChars, const int32_t* refEnds, int32_t refCount,
                              const uint8_t* chars, const int32_t* ends, int32_t n, int32_t* out);

}  // namespace korvel
