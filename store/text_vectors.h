#pragma once
// Text vectors: the values of a text variable as two blocks, the characters of every item
// back to back and one 32-bit end offset per item, and the item count. Item i occupies
// characters [end(i - 1), end(i)), end(-1) being 0; items may be empty, end offsets never
// decrease, and the character block may be longer than the text (the excess holds nothing).
//
// Every operation answers success. An edit that fails leaves the vector as it was: the
// blocks are grown before anything moves, and a character block is never cut back in
// place, so that nothing can fail once the text has started to move.

#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/counted_strings.h"
#include "store/block_store.h"

namespace korvel {

struct TextVector {
  BlockId characters = kNoBlock;
  BlockId endOffsets = kNoBlock;
  int32_t count = 0;
};
static_assert(sizeof(TextVector) == 12);
static_assert(offsetof(TextVector, endOffsets) == 4 && offsetof(TextVector, count) == 8);

// Both blocks of a vector locked for the life of a scope. A full check proves every end
// offset ascending and inside the character block (for whole-vector work); a light one only
// that the offsets are there, and each item read is then checked on its own.
class LockedTextVector {
 public:
  enum class Check : uint8_t { Light, Full };
  LockedTextVector(const TextVector& vector, LockedBlock::Access access, Check check);
  LockedTextVector(const LockedTextVector&) = delete;
  LockedTextVector& operator=(const LockedTextVector&) = delete;

  bool ok() const { return ok_; }
  int32_t count() const { return count_; }
  std::span<uint8_t> characters() const { return chars_; }
  // count entries.
  std::span<int32_t> ends() const { return ends_; }
  int32_t ItemStart(int32_t index) const { return index <= 0 ? 0 : ends_[index - 1]; }
  // end(count - 1), 0 for no items.
  int32_t CharCount() const { return count_ == 0 ? 0 : ends_[count_ - 1]; }
  // Item index's bounds; false (posting 712) when they do not lie inside the characters.
  bool ItemBounds(int32_t index, int32_t* start, int32_t* end) const;
  // Item index's bytes; after a full check every item is inside.
  std::span<const uint8_t> Item(int32_t index) const;

 private:
  LockedBlock characters_;
  LockedBlock endOffsets_;
  // Taken once: the items are read in the inner loops of the sorts.
  std::span<uint8_t> chars_;
  std::span<int32_t> ends_;
  int32_t count_ = 0;
  bool ok_ = false;
};

// Whether the vector's end offsets rise from 0 (never falling) and stay inside its
// character block; posts 712 when they do not. Vectors read from files are checked so
// before use.
bool CheckTextVector(const TextVector& vector);

// Item access.
bool NewTextVector(int32_t count, TextVector* out);
void FreeTextVector(const TextVector& vector);
bool DuplicateTextVector(const TextVector& vector, TextVector* out);
bool DuplicateTextVectorInPlace(TextVector* vector);
bool GetItemStartOffset(const TextVector& vector, int32_t index, int32_t* out);
bool GetItemBounds(const TextVector& vector, int32_t index, int32_t* start, int32_t* end);
bool TextVectorCharCount(const TextVector& vector, int32_t* out);
// An index outside [0, count) gives the empty string.
bool GetTextVectorItem(const TextVector& vector, int32_t index, CountedString* out);
// An index outside [0, count) changes nothing.
bool SetTextVectorItem(TextVector* vector, int32_t index, const CountedString& text);
bool InsertTextVectorItem(const CountedString& text, TextVector* vector, int32_t index);
bool AppendTextVectorItem(TextVector* vector, const CountedString& text);
bool InsertEmptyTextVectorItems(TextVector* vector, int32_t index, int32_t k);
bool DeleteTextVectorItems(TextVector* vector, int32_t first, int32_t end);
// Items [first, end) are replaced by every item of other (an insertion when first = end).
bool InsertTextVector(TextVector* vector, int32_t first, int32_t end, const TextVector& other);
bool CopyTextVectorRange(const TextVector& vector, int32_t first, int32_t end, TextVector* out);
// The first item equal to the text (length, then bytes), -1 when none.
bool FindTextVectorItem(const TextVector& vector, const CountedString& text, int32_t* out);

// A new vector from characters and end offsets already laid out in memory.
bool NewTextVectorFromParts(std::span<const uint8_t> characters, std::span<const int32_t> ends,
                            TextVector* out);
// The same with shift taken from every end offset, for items cut from a longer run whose
// characters begin shift bytes in.
bool NewTextVectorFromShiftedParts(std::span<const uint8_t> characters,
                                   std::span<const int32_t> ends, int32_t shift, TextVector* out);

}  // namespace korvel
