#pragma once
// Whole text vectors built from others: one item, ranges of a block, repeats, the items of
// selected cases, choices by flag bytes, affixes, item-wise concatenation, lines of a text,
// and all items joined. Each builder makes a new vector (or block) and frees every block it
// made when it fails; a builder that edits a vector in place leaves it as it was on failure.
//
// Flag bytes, counts and case-state words are blocks with at least one element per item.

#include <cstdint>
#include <span>

#include "foundation/counted_strings.h"
#include "store/text_vectors.h"

namespace korvel {

bool TextVectorFromPString(const CountedString& text, TextVector* out);
// Item i is characters [start_i, end_i) of the block; the character total is the sum of the
// lengths.
bool TextVectorFromRanges(BlockId characters, int32_t count, BlockId starts, BlockId ends,
                          int32_t characterTotal, TextVector* out);
// Each item times times in a row, the whole sequence rounds times.
bool RepeatTextVector(const TextVector& vector, int32_t rounds, int32_t times, TextVector* out);
// Item i counts[i] times (32-bit counts, none negative).
bool RepeatTextVectorItems(const TextVector& vector, BlockId counts, TextVector* out);
// The items whose case-state word has the selected bit.
bool CopySelectedItems(const TextVector& vector, BlockId states, TextVector* out);
bool DeleteSelectedItems(TextVector* vector, BlockId states);
bool SetSelectedItemsText(TextVector* vector, BlockId states, const CountedString& text);
// Item i is a where flag i is non-zero, else b.
bool TextVectorFromFlags(BlockId flags, int32_t count, const CountedString& a,
                         const CountedString& b, TextVector* out);
// Item i is the text where flag i is non-zero, else the vector's item i.
bool ReplaceFlaggedItems(BlockId flags, const CountedString& text, const TextVector& vector,
                         TextVector* out);
// Item i is s's item i where flag i is non-zero, else c's item i; c's count. An item past
// the end of s is empty.
bool MergeTextVectorsByFlags(BlockId flags, const TextVector& s, const TextVector& c,
                             TextVector* out);
// The text before (prefix) or after each item.
bool AffixTextVectorItems(const TextVector& vector, const CountedString& text, TextVector* out,
                          bool prefix);
// Item i is a's item i followed by b's; vectors of different counts beep and fail.
bool ConcatTextVectorsItemwise(const TextVector& a, const TextVector& b, TextVector* out);
// CR, LF and CR LF each end one line; a last line without an end is an item, a text that
// ends with a line end has no empty last item. The block becomes the new vector's character
// block (it stays the caller's when the split fails).
bool SplitTextBlockIntoLines(BlockId characters, TextVector* out);
// Every item of every vector, the vectors one after another.
bool ConcatenateTextVectors(std::span<const TextVector> parts, TextVector* out);
// Item k holds the bytes items[k].
bool TextVectorFromItems(std::span<const std::span<const uint8_t>> items, TextVector* out);
// Every item in order, one separator byte between neighbours.
bool JoinTextVectorItems(const TextVector& vector, uint8_t separator, BlockId* out);

}  // namespace korvel
