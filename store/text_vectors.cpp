/*
 * Creates, reads, edits and searches text vectors held in two store blocks. Reads go through
 * LockedTextVector, which locks both blocks and checks the offsets lightly or in full before
 * handing out spans. The edits of items and ranges all come down to SpliceTextVector, which
 * replaces a range of items by new ones, so that setting, inserting and deleting differ only in
 * their arguments. New vectors with given text are laid out by NewTextVectorFromShiftedParts,
 * which also serves duplicates and copied ranges.
 */
#include "store/text_vectors.h"

#include <array>
#include <cstring>
#include <limits>

#include "store/block_content.h"
#include "store/block_views.h"

namespace korvel {

namespace {

// Block sizes are 32-bit, so sizes are worked out in 64 bits and compared with this limit before
// they are narrowed.
constexpr int64_t kMaxBlockBytes = std::numeric_limits<int32_t>::max();
constexpr int64_t kEndBytes = sizeof(int32_t);

bool FitsBlock(int64_t bytes) { return bytes >= 0 && bytes <= kMaxBlockBytes; }

std::span<const uint8_t> TextOf(const CountedString& text) { return CountedText(text); }

// Items [first, end) of the vector become the items laid out in characters and ends (end
// offsets relative to the first new item's start; ends empty with count empty items when
// emptyItems is set). The blocks are grown and the end offsets spliced, which either
// completes or changes nothing, before any character moves.
bool SpliceTextVector(TextVector* vector, int32_t first, int32_t end,
                      std::span<const uint8_t> characters, std::span<const int32_t> ends,
                      int32_t emptyItems) {
  // Setting item 1 of {"ab", "cd", "ef"} to "xyz" gives spliceStart 2, spliceEnd 4, used 6 and
  // added 3. The text then needs 7 bytes, "ef" moves from 4 to 5, and the ends become {2, 5, 7}.
  int32_t spliceStart = 0;
  int32_t spliceEnd = 0;
  int32_t used = 0;
  {
    // The read locks live only in this scope: they must be gone before the blocks are resized
    // below.
    LockedTextVector locked(*vector, LockedBlock::Access::Read, LockedTextVector::Check::Light);
    if (!locked.ok()) return false;
    if (first < 0 || end < first || end > locked.count()) return RefuseBadArgument();
    used = locked.CharCount();
    spliceStart = locked.ItemStart(first);
    spliceEnd = locked.ItemStart(end);
    // The light check proves nothing about offsets in the middle, and the lengths moved below are
    // differences of these three values.
    if (spliceStart < 0 || spliceEnd < spliceStart || spliceEnd > used) {
      return RefuseBadArgument();
    }
  }
  // A non-empty ends decides the number of new items; emptyItems counts only without it, and a
  // deletion passes neither.
  const int64_t newItems = ends.empty() ? emptyItems : static_cast<int64_t>(ends.size());
  const auto added = static_cast<int64_t>(characters.size());
  const int64_t newUsed = static_cast<int64_t>(used) - (spliceEnd - spliceStart) + added;
  const int64_t newCount = static_cast<int64_t>(vector->count) - (end - first) + newItems;
  if (newItems < 0 || !FitsBlock(newUsed) || !FitsBlock(newCount * kEndBytes)) {
    PostError(kOutOfMemory);
    return false;
  }
  // Growing first is harmless if a later step fails, because it only adds excess behind the text.
  // A shorter text keeps the block at its size.
  if (newUsed > BlockSize(vector->characters) &&
      !ResizeBlock(vector->characters, static_cast<int32_t>(newUsed))) {
    return false;
  }
  // Locked before the end offsets are spliced, so a failure here returns with the offsets still
  // matching the old text.
  LockedBlock text(vector->characters, LockedBlock::Access::Write);
  if (!text.ok()) return false;
  if (!ResizeBlockRange(vector->endOffsets, static_cast<int32_t>(first * kEndBytes),
                        static_cast<int32_t>((end - first) * kEndBytes),
                        static_cast<int32_t>(newItems * kEndBytes))) {
    return false;
  }
  LockedBlock offsets(vector->endOffsets, LockedBlock::Access::Write);
  if (!offsets.ok()) return false;

  // Nothing below can fail.
  uint8_t* bytes = text.bytes().data();
  // The tail must move before the new text is written, or a longer replacement would overwrite its
  // beginning. Old and new places can overlap, hence memmove.
  std::memmove(bytes + spliceStart + added, bytes + spliceEnd,
               static_cast<size_t>(used - spliceEnd));
  // An empty span may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (added > 0) std::memcpy(bytes + spliceStart, characters.data(), characters.size());
  std::span<int32_t> all = ElementsOf<int32_t>(offsets.bytes());
  const auto items = static_cast<size_t>(newItems);
  // The incoming ends count from the first new item, so spliceStart is added. Empty items all end
  // where they start: three inserted after "ab" get 2, 2, 2.
  for (size_t k = 0; k < items; ++k) {
    all[static_cast<size_t>(first) + k] = spliceStart + (ends.empty() ? 0 : ends[k]);
  }
  // Negative when the text shrinks: deleting items 0 and 1 of {"ab", "cd", "ef"} gives -4, and the
  // remaining end goes from 6 to 2.
  const auto shift = static_cast<int32_t>(added - (spliceEnd - spliceStart));
  for (size_t k = static_cast<size_t>(first) + items; k < static_cast<size_t>(newCount); ++k) {
    all[k] += shift;
  }
  vector->count = static_cast<int32_t>(newCount);
  return true;
}

// A new block holding a copy of the bytes (an empty span may have no data at all).
bool NewBlockHolding(std::span<const uint8_t> bytes, BlockId* out) {
  if (bytes.empty()) return NewEmptyBlock(out);
  return NewBlockFromBytes(bytes, static_cast<int32_t>(bytes.size()), out);
}

}  // namespace

// Every early return leaves ok_ false, so callers must test ok() before using the spans or the
// count.
LockedTextVector::LockedTextVector(const TextVector& vector, LockedBlock::Access access,
                                   Check check)
    : characters_(vector.characters, access), endOffsets_(vector.endOffsets, access) {
  if (!characters_.ok() || !endOffsets_.ok()) return;
  chars_ = characters_.bytes();
  std::span<int32_t> all = ElementsOf<int32_t>(endOffsets_.bytes());
  // The offset block may hold more entries than the count, but never fewer; ends_ covers just the
  // counted ones.
  if (vector.count < 0 || static_cast<size_t>(vector.count) > all.size()) {
    RefuseBadArgument();
    return;
  }
  count_ = vector.count;
  ends_ = all.first(static_cast<size_t>(count_));
  const auto size = static_cast<int64_t>(chars_.size());
  // Starting from 0 also refuses a negative first end. Equal neighbours pass, since they are empty
  // items.
  if (check == Check::Full) {
    int32_t previous = 0;
    for (int32_t end : ends_) {
      if (end < previous) {
        RefuseBadArgument();
        return;
      }
      previous = end;
    }
  }
  // Done for both kinds of check. After a full one the last end is also the largest, so this
  // single comparison bounds them all.
  if (CharCount() < 0 || CharCount() > size) {
    RefuseBadArgument();
    return;
  }
  ok_ = true;
}

bool LockedTextVector::ItemBounds(int32_t index, int32_t* start, int32_t* end) const {
  if (index < 0 || index >= count_) return RefuseBadArgument();
  *start = ItemStart(index);
  *end = ends_[static_cast<size_t>(index)];
  // Needed after a light check: with ends {5, 2, 6}, item 1 would run from 5 to 2 and is refused
  // here. The outputs have been written by then, so they mean nothing on failure.
  if (*start < 0 || *end < *start || *end > CharCount()) return RefuseBadArgument();
  return true;
}

// Checks nothing itself. The index must lie in [0, count) and the lock must have passed a full
// check, otherwise a falling offset would turn into a huge unsigned length.
std::span<const uint8_t> LockedTextVector::Item(int32_t index) const {
  const int32_t start = ItemStart(index);
  return chars_.subspan(static_cast<size_t>(start),
                                     static_cast<size_t>(ends_[static_cast<size_t>(index)] - start));
}

bool CheckTextVector(const TextVector& vector) {
  LockedTextVector locked(vector, LockedBlock::Access::Read, LockedTextVector::Check::Full);
  return locked.ok();
}

bool NewTextVector(int32_t count, TextVector* out) {
  if (count < 0) return RefuseBadArgument();
  OwnedBlock characters;
  OwnedBlock ends;
  if (!NewEmptyBlock(characters.out()) || !NewBlockOfLongs(count, ends.out())) return false;
  {
    // An end offset of 0 throughout is what makes all the new items empty. The lock ends with this
    // scope, before the block is released to the caller.
    LockedBlock zero(ends.id(), LockedBlock::Access::Write);
    if (!zero.ok()) return false;
    std::memset(zero.bytes().data(), 0, zero.bytes().size());
  }
  *out = TextVector{characters.Release(), ends.Release(), count};
  return true;
}

// The caller's structure is not reset, so its block ids must not be used afterwards.
void FreeTextVector(const TextVector& vector) {
  FreeBlockIfAny(vector.characters);
  FreeBlockIfAny(vector.endOffsets);
}

bool NewTextVectorFromParts(std::span<const uint8_t> characters, std::span<const int32_t> ends,
                            TextVector* out) {
  return NewTextVectorFromShiftedParts(characters, ends, 0, out);
}

// Cutting "cd" and "ef" out of {"ab", "cd", "ef"} passes the characters "cdef", the ends {4, 6}
// and shift 2, and stores {2, 4}. The offsets are not checked against the characters; callers
// vouch for them.
bool NewTextVectorFromShiftedParts(std::span<const uint8_t> characters,
                                   std::span<const int32_t> ends, int32_t shift, TextVector* out) {
  const auto endBytes = static_cast<int64_t>(ends.size()) * kEndBytes;
  if (!FitsBlock(endBytes) || !FitsBlock(static_cast<int64_t>(characters.size()))) {
    PostError(kOutOfMemory);
    return false;
  }
  OwnedBlock text;
  OwnedBlock offsets;
  if (!NewBlockHolding(characters, text.out()) ||
      !NewBlock(static_cast<int32_t>(endBytes), offsets.out())) {
    return false;
  }
  if (!ends.empty()) {
    LockedBlock written(offsets.id(), LockedBlock::Access::Write);
    if (!written.ok()) return false;
    // Written straight into the block: no shifted copy is made on the way.
    std::span<int32_t> shifted = ElementsOf<int32_t>(written.bytes());
    for (size_t i = 0; i < ends.size(); ++i) shifted[i] = ends[i] - shift;
  }
  *out = TextVector{text.Release(), offsets.Release(), static_cast<int32_t>(ends.size())};
  return true;
}

bool DuplicateTextVector(const TextVector& vector, TextVector* out) {
  LockedTextVector locked(vector, LockedBlock::Access::Read, LockedTextVector::Check::Light);
  if (!locked.ok()) return false;
  // The excess of the character block is not copied.
  return NewTextVectorFromParts(
      locked.characters().first(static_cast<size_t>(locked.CharCount())), locked.ends(), out);
}

// The old blocks are not freed, because this suits a structure copied by assignment whose blocks
// still belong to another vector. On failure the structure keeps its old ids.
bool DuplicateTextVectorInPlace(TextVector* vector) {
  TextVector copy;
  if (!DuplicateTextVector(*vector, &copy)) return false;
  *vector = copy;
  return true;
}

bool GetItemStartOffset(const TextVector& vector, int32_t index, int32_t* out) {
  LockedTextVector locked(vector, LockedBlock::Access::Read, LockedTextVector::Check::Light);
  if (!locked.ok()) return false;
  // An index equal to the count is allowed and gives the end of the text.
  if (index < 0 || index > locked.count()) return RefuseBadArgument();
  *out = locked.ItemStart(index);
  return true;
}

bool GetItemBounds(const TextVector& vector, int32_t index, int32_t* start, int32_t* end) {
  LockedTextVector locked(vector, LockedBlock::Access::Read, LockedTextVector::Check::Light);
  return locked.ok() && locked.ItemBounds(index, start, end);
}

bool TextVectorCharCount(const TextVector& vector, int32_t* out) {
  LockedTextVector locked(vector, LockedBlock::Access::Read, LockedTextVector::Check::Light);
  if (!locked.ok()) return false;
  *out = locked.CharCount();
  return true;
}

bool GetTextVectorItem(const TextVector& vector, int32_t index, CountedString* out) {
  // Cleared first, so a failure and an index out of range both leave the empty string.
  ClearCountedString(out);
  LockedTextVector locked(vector, LockedBlock::Access::Read, LockedTextVector::Check::Light);
  if (!locked.ok()) return false;
  if (index < 0 || index >= locked.count()) return true;
  int32_t start = 0;
  int32_t end = 0;
  if (!locked.ItemBounds(index, &start, &end)) return false;
  CountedFromBytes(locked.characters().subspan(static_cast<size_t>(start),
                                               static_cast<size_t>(end - start)),
                   out);
  return true;
}

bool SetTextVectorItem(TextVector* vector, int32_t index, const CountedString& text) {
  if (index < 0 || index >= vector->count) return true;
  // The end is relative to the item's own start, so for one item it is simply the length.
  const std::array<int32_t, 1> ends{CountedLength(text)};
  return SpliceTextVector(vector, index, index + 1, TextOf(text), ends, 0);
}

bool InsertTextVectorItem(const CountedString& text, TextVector* vector, int32_t index) {
  const std::array<int32_t, 1> ends{CountedLength(text)};
  // An empty range replaces nothing. SpliceTextVector checks the index, and the count itself is
  // valid, which is how appending works.
  return SpliceTextVector(vector, index, index, TextOf(text), ends, 0);
}

bool AppendTextVectorItem(TextVector* vector, const CountedString& text) {
  return InsertTextVectorItem(text, vector, vector->count);
}

bool InsertEmptyTextVectorItems(TextVector* vector, int32_t index, int32_t k) {
  // Refused here as a bad argument; SpliceTextVector would report a negative number of items as
  // lack of memory.
  if (k < 0) return RefuseBadArgument();
  return SpliceTextVector(vector, index, index, {}, {}, k);
}

bool DeleteTextVectorItems(TextVector* vector, int32_t first, int32_t end) {
  return SpliceTextVector(vector, first, end, {}, {}, 0);
}

bool InsertTextVector(TextVector* vector, int32_t first, int32_t end, const TextVector& other) {
  // The other vector's text is copied out first: it may share nothing with this one, but
  // its blocks must not be locked while this vector's blocks are resized.
  TextVector copy;
  if (!DuplicateTextVector(other, &copy)) return false;
  bool done = false;
  {
    // A full check, because these offsets become part of the edited vector.
    LockedTextVector source(copy, LockedBlock::Access::Read, LockedTextVector::Check::Full);
    if (source.ok()) {
      done = copy.count == 0
                 ? SpliceTextVector(vector, first, end, {}, {}, 0)
                 : SpliceTextVector(vector, first, end,
                                    source.characters().first(
                                        static_cast<size_t>(source.CharCount())),
                                    source.ends(), 0);
    }
  }
  // Freed only after the scope above has given up its locks on the copy.
  FreeTextVector(copy);
  return done;
}

bool CopyTextVectorRange(const TextVector& vector, int32_t first, int32_t end, TextVector* out) {
  LockedTextVector locked(vector, LockedBlock::Access::Read, LockedTextVector::Check::Light);
  if (!locked.ok()) return false;
  if (first < 0 || end < first || end > locked.count()) return RefuseBadArgument();
  const int32_t start = locked.ItemStart(first);
  const int32_t stop = locked.ItemStart(end);
  // Only the two outer offsets are verified; those between them are copied as they are.
  if (start < 0 || stop < start || stop > locked.CharCount()) return RefuseBadArgument();
  return NewTextVectorFromShiftedParts(
      locked.characters().subspan(static_cast<size_t>(start), static_cast<size_t>(stop - start)),
      locked.ends().subspan(static_cast<size_t>(first), static_cast<size_t>(end - first)), start,
      out);
}

bool FindTextVectorItem(const TextVector& vector, const CountedString& text, int32_t* out) {
  *out = -1;
  // Item relies on a full check, which is why the light one is not enough here.
  LockedTextVector locked(vector, LockedBlock::Access::Read, LockedTextVector::Check::Full);
  if (!locked.ok()) return false;
  const std::span<const uint8_t> wanted = TextOf(text);
  for (int32_t i = 0; i < locked.count(); ++i) {
    const std::span<const uint8_t> item = locked.Item(i);
    // Lengths are compared first, so memcmp stays within both texts and is skipped for empty ones.
    if (item.size() == wanted.size() &&
        (item.empty() || std::memcmp(item.data(), wanted.data(), item.size()) == 0)) {
      *out = i;
      return true;
    }
  }
  return true;
}

}  // namespace korvel
