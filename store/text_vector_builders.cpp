/*
 * Builds text vectors, each a block of characters plus a block of running end offsets, out of
 * other vectors, flag or count blocks and byte ranges. Most builders lock and check their inputs,
 * then hand BuildTextVector a count and a function from item index to bytes. Line splitting,
 * joining, concatenation of whole vectors and rewriting of selected items fill their blocks
 * themselves. Results are stored for the caller as the last step, by Release from the owning
 * handles, so an early return leaves the out argument alone.
 */
#include "store/text_vector_builders.h"

#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "foundation/error_state.h"
#include "numeric/case_state_kernels.h"
#include "numeric/text_kernels.h"
#include "store/block_content.h"
#include "store/block_views.h"

namespace korvel {

namespace {

// Sizes and offsets are stored as int32_t, so sums are kept in int64_t and compared with this
// limit before they are narrowed.
constexpr int64_t kMaxBlockBytes = std::numeric_limits<int32_t>::max();

// An item of a built vector: up to two pieces back to back.
struct ItemPieces {
  // Both pieces are borrowed views, so the bytes behind them have to stay locked or alive while
  // BuildTextVector runs. Either may be empty.
  std::span<const uint8_t> first;
  std::span<const uint8_t> second;
};

// Returns false so that a caller can post the error and leave in one statement.
bool TooLarge() {
  PostError(kOutOfMemory);
  return false;
}

// A new vector of count items, item k being pieces(k). The sizes are added up first, so that
// a product of counts that does not fit a block fails before anything is made.
template <typename Pieces>
bool BuildTextVector(int64_t count, Pieces pieces, TextVector* out) {
  // pieces is called for k = 0 to count - 1 in order, then again from 0, and must give the same
  // sizes both times: the second pass writes into a block sized by the first. A pieces function
  // with a cursor relies on that order.
  if (count < 0) return RefuseBadArgument();
  // Each item needs a 4-byte offset, so 536870911 items (2147483644 bytes) still pass and one more
  // does not.
  if (count * static_cast<int64_t>(sizeof(int32_t)) > kMaxBlockBytes) return TooLarge();
  int64_t total = 0;
  for (int64_t k = 0; k < count; ++k) {
    const ItemPieces item = pieces(k);
    total += static_cast<int64_t>(item.first.size() + item.second.size());
    // Tested after each item, so the walk stops at the first one that passes the limit and the
    // casts below stay in range.
    if (total > kMaxBlockBytes) return TooLarge();
  }
  OwnedBlock text;
  OwnedBlock offsets;
  if (!NewBlockOfBytes(static_cast<int32_t>(total), text.out()) ||
      !NewBlockOfLongs(static_cast<int32_t>(count), offsets.out())) {
    return false;
  }
  {
    // The inner scope ends both locks before the block ids are released into the result.
    LockedBlock chars(text.id(), LockedBlock::Access::Write);
    LockedBlock ends(offsets.id(), LockedBlock::Access::Write);
    if (!chars.ok() || !ends.ok()) return false;
    uint8_t* write = chars.bytes().data();
    std::span<int32_t> endSpan = ElementsOf<int32_t>(ends.bytes());
    int32_t at = 0;
    for (int64_t k = 0; k < count; ++k) {
      const ItemPieces item = pieces(k);
      for (std::span<const uint8_t> piece : {item.first, item.second}) {
        // An empty span may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (piece.empty()) continue;
        std::memcpy(write + at, piece.data(), piece.size());
        at += static_cast<int32_t>(piece.size());
      }
      // Offsets are ends, not lengths: "ab", "" and "c" give 2, 2, 3. An item starts where the one
      // before it ends, and an empty item repeats the previous end.
      endSpan[static_cast<size_t>(k)] = at;
    }
  }
  *out = TextVector{text.Release(), offsets.Release(), static_cast<int32_t>(count)};
  return true;
}

// A block locked for reading that holds at least count elements.
template <typename Element>
class ElementBlock {
 public:
  // ok() stays false when the lock fails and also when the block holds fewer than count elements;
  // the second case goes through RefuseBadArgument. A longer block is accepted.
  ElementBlock(BlockId id, int64_t count) : locked_(id, LockedBlock::Access::Read) {
    if (!locked_.ok()) return;
    elements_ = ElementsOf<const Element>(locked_.bytes());
    if (count < 0 || static_cast<uint64_t>(count) > elements_.size()) {
      RefuseBadArgument();
      return;
    }
    ok_ = true;
  }
  bool ok() const { return ok_; }
  // Needs ok() to be true and k to be below the count given to the constructor, since the index is
  // used as it comes.
  Element operator[](int64_t k) const { return elements_[static_cast<size_t>(k)]; }

 private:
  // elements_ points into the locked bytes, so the lock is held for as long as this object lives.
  LockedBlock locked_;
  std::span<const Element> elements_;
  bool ok_ = false;
};

using FlagBlock = ElementBlock<uint8_t>;
using StateBlock = ElementBlock<uint16_t>;

bool Selected(uint16_t word) { return (word & kSelectedBit) != 0; }

constexpr LockedTextVector::Check kFull = LockedTextVector::Check::Full;
constexpr LockedBlock::Access kRead = LockedBlock::Access::Read;

}  // namespace

// The count is fixed at 1, so an empty string gives a vector of one empty item, not a vector
// without items.
bool TextVectorFromPString(const CountedString& text, TextVector* out) {
  return BuildTextVector(1, [&](int64_t) { return ItemPieces{CountedText(text), {}}; }, out);
}

bool TextVectorFromRanges(BlockId characters, int32_t count, BlockId starts, BlockId ends,
                          int32_t characterTotal, TextVector* out) {
  LockedBlock chars(characters, kRead);
  ElementBlock<int32_t> from(starts, count);
  ElementBlock<int32_t> to(ends, count);
  if (!chars.ok() || !from.ok() || !to.ok()) return false;
  // Signed and 64-bit, so that the range ends can be compared with it without a conversion to
  // unsigned.
  const auto size = static_cast<int64_t>(chars.bytes().size());
  int64_t total = 0;
  for (int32_t i = 0; i < count; ++i) {
    // Keeps 0 <= start <= end <= size, which the subspan call below depends on. An empty range
    // such as 4 to 4 passes. Ranges are not compared with each other, so they may overlap or come
    // in any order.
    if (from[i] < 0 || to[i] < from[i] || to[i] > size) return RefuseBadArgument();
    total += to[i] - from[i];
  }
  // The caller's total has to agree with the ranges: 1 to 3, 4 to 4 and 4 to 8 add up to 2 + 0 + 4
  // = 6.
  if (total != characterTotal) return RefuseBadArgument();
  return BuildTextVector(
      count,
      [&](int64_t k) {
        return ItemPieces{chars.bytes().subspan(static_cast<size_t>(from[k]),
                                                static_cast<size_t>(to[k] - from[k])),
                          {}};
      },
      out);
}

bool RepeatTextVector(const TextVector& vector, int32_t rounds, int32_t times, TextVector* out) {
  if (rounds < 0 || times < 0) return RefuseBadArgument();
  LockedTextVector source(vector, kRead, kFull);
  if (!source.ok()) return false;
  const int64_t perRound = static_cast<int64_t>(source.count()) * times;
  // The first test keeps perRound below 2^31, so its product with rounds stays below 2^62 and
  // cannot overflow int64_t.
  if (perRound > kMaxBlockBytes || perRound * rounds > kMaxBlockBytes) return TooLarge();
  // The characters too must fit: checked before the items are walked.
  const int64_t characters = static_cast<int64_t>(source.CharCount()) * times;
  if (characters > kMaxBlockBytes || characters * rounds > kMaxBlockBytes) return TooLarge();
  return BuildTextVector(
      perRound * rounds,
      [&](int64_t k) {
        // With two items and times 3, perRound is 6: k = 10 gives 10 % 6 = 4, then 4 / 3 = 1, the
        // second item. If the vector, times or rounds is zero, the count is zero and this division
        // is not reached.
        return ItemPieces{source.Item(static_cast<int32_t>((k % perRound) / times)), {}};
      },
      out);
}

bool RepeatTextVectorItems(const TextVector& vector, BlockId counts, TextVector* out) {
  LockedTextVector source(vector, kRead, kFull);
  if (!source.ok()) return false;
  ElementBlock<int32_t> repeats(counts, source.count());
  if (!repeats.ok()) return false;
  int64_t total = 0;
  int64_t characters = 0;
  for (int32_t i = 0; i < source.count(); ++i) {
    if (repeats[i] < 0) return RefuseBadArgument();
    total += repeats[i];
    characters += static_cast<int64_t>(repeats[i]) * static_cast<int64_t>(source.Item(i).size());
    // The item total needs its own limit because empty items add no characters however often they
    // are repeated.
    if (total > kMaxBlockBytes || characters > kMaxBlockBytes) return TooLarge();
  }
  // Items are asked for in order, so one cursor walks the source.
  int32_t item = -1;
  // Copies of the current item that are still to be handed out.
  int64_t left = 0;
  auto pieces = [&](int64_t k) {
    // BuildTextVector goes through the items twice, so the cursor returns to the start whenever k
    // is 0.
    if (k == 0) {
      item = -1;
      left = 0;
    }
    // Passes over items whose count is zero. total is the sum of the counts, so for each k below
    // it an item with copies left still lies ahead and the loop ends in time. Counts 2, 0, 1 give
    // items 0, 0, 2.
    while (left == 0) {
      ++item;
      left = repeats[item];
    }
    --left;
    return ItemPieces{source.Item(item), {}};
  };
  return BuildTextVector(total, pieces, out);
}

namespace {

// A new vector of the items whose selected bit is as wanted, in order.
bool CopyItemsBySelection(const TextVector& vector, BlockId states, bool wanted,
                          TextVector* out) {
  LockedTextVector source(vector, kRead, kFull);
  if (!source.ok()) return false;
  StateBlock words(states, source.count());
  if (!words.ok()) return false;
  // Counts the matches first, because BuildTextVector needs the number of items before it asks for
  // them.
  int32_t chosen = 0;
  for (int32_t i = 0; i < source.count(); ++i) chosen += Selected(words[i]) == wanted ? 1 : 0;
  int32_t item = -1;
  auto pieces = [&](int64_t k) {
    if (k == 0) item = -1;
    // chosen counted exactly these matches, so each call finds one before the words run out,
    // provided the cursor was reset at k = 0.
    do {
      ++item;
    } while (Selected(words[item]) != wanted);
    return ItemPieces{source.Item(item), {}};
  };
  return BuildTextVector(chosen, pieces, out);
}

}  // namespace

bool CopySelectedItems(const TextVector& vector, BlockId states, TextVector* out) {
  return CopyItemsBySelection(vector, states, true, out);
}

bool DeleteSelectedItems(TextVector* vector, BlockId states) {
  // The kept items go into new blocks, which replace the old ones only once complete.
  TextVector kept;
  if (!CopyItemsBySelection(*vector, states, false, &kept)) return false;
  // The copy's locks ended when CopyItemsBySelection returned, so the old blocks can go. The
  // states block is only read: it still has one word for each item from before the deletion.
  FreeTextVector(*vector);
  *vector = kept;
  return true;
}

bool SetSelectedItemsText(TextVector* vector, BlockId states, const CountedString& text) {
  const std::span<const uint8_t> replacement = CountedText(text);
  OwnedBlock newText;
  {
    // Write access is for the end offsets, which are changed in place; the characters go to a new
    // block.
    LockedTextVector source(*vector, LockedBlock::Access::Write, kFull);
    if (!source.ok()) return false;
    StateBlock words(states, source.count());
    if (!words.ok()) return false;
    // Lengths are full 32-bit values, so items of any size keep their text.
    int64_t total = 0;
    for (int32_t i = 0; i < source.count(); ++i) {
      total += Selected(words[i]) ? static_cast<int64_t>(replacement.size())
                                  : static_cast<int64_t>(source.Item(i).size());
      if (total > kMaxBlockBytes) return TooLarge();
    }
    if (!NewBlockOfBytes(static_cast<int32_t>(total), newText.out())) return false;
    LockedBlock written(newText.id(), LockedBlock::Access::Write);
    if (!written.ok()) return false;
    uint8_t* write = written.bytes().data();
    int32_t at = 0;
    // The characters are copied before an offset changes, since the old items are found through
    // the old ends.
    for (int32_t i = 0; i < source.count(); ++i) {
      const std::span<const uint8_t> piece = Selected(words[i]) ? replacement : source.Item(i);
      if (!piece.empty()) std::memcpy(write + at, piece.data(), piece.size());
      at += static_cast<int32_t>(piece.size());
    }
    // Nothing can fail from here on: the end offsets are rewritten in place.
    at = 0;
    int32_t oldStart = 0;
    for (int32_t i = 0; i < source.count(); ++i) {
      // end refers into the offsets block itself, so its old value is saved before it is
      // overwritten; the next item's old length is measured from it.
      int32_t& end = source.ends()[static_cast<size_t>(i)];
      const int32_t oldEnd = end;
      // Items of lengths 1, 2, 3, 4 have ends 1, 3, 6, 10. With the first and third replaced by a
      // two-byte text, the ends become 2, 4, 6, 10.
      at += Selected(words[i]) ? static_cast<int32_t>(replacement.size()) : oldEnd - oldStart;
      end = at;
      oldStart = oldEnd;
    }
  }
  // The lock on the old characters ended with the scope above. Only this block is exchanged: the
  // offsets block keeps its id and the count does not change.
  FreeBlockIfAny(vector->characters);
  vector->characters = newText.Release();
  return true;
}

bool TextVectorFromFlags(BlockId flags, int32_t count, const CountedString& a,
                         const CountedString& b, TextVector* out) {
  // A negative count, or one above the number of flag bytes, is refused here, before the count
  // reaches the builder.
  FlagBlock chosen(flags, count);
  if (!chosen.ok()) return false;
  return BuildTextVector(
      count, [&](int64_t k) { return ItemPieces{CountedText(chosen[k] != 0 ? a : b), {}}; },
      out);
}

bool ReplaceFlaggedItems(BlockId flags, const CountedString& text, const TextVector& vector,
                         TextVector* out) {
  LockedTextVector source(vector, kRead, kFull);
  if (!source.ok()) return false;
  // The flags have to cover the vector's items; further flag bytes are ignored.
  FlagBlock chosen(flags, source.count());
  if (!chosen.ok()) return false;
  return BuildTextVector(
      source.count(),
      [&](int64_t k) {
        return ItemPieces{chosen[k] != 0 ? CountedText(text)
                                         : source.Item(static_cast<int32_t>(k)),
                          {}};
      },
      out);
}

bool MergeTextVectorsByFlags(BlockId flags, const TextVector& s, const TextVector& c,
                             TextVector* out) {
  LockedTextVector chosenSource(s, kRead, kFull);
  LockedTextVector otherwise(c, kRead, kFull);
  if (!chosenSource.ok() || !otherwise.ok()) return false;
  // Only c's count matters here, because it sets the length of the result; s may be shorter or
  // longer.
  FlagBlock chosen(flags, otherwise.count());
  if (!chosen.ok()) return false;
  return BuildTextVector(
      otherwise.count(),
      [&](int64_t k) {
        const auto i = static_cast<int32_t>(k);
        if (chosen[k] == 0) return ItemPieces{otherwise.Item(i), {}};
        // A set flag at index 2 with an s of two items gives an empty item, so s is not read past
        // its end.
        if (i >= chosenSource.count()) return ItemPieces{};
        return ItemPieces{chosenSource.Item(i), {}};
      },
      out);
}

bool AffixTextVectorItems(const TextVector& vector, const CountedString& text, TextVector* out,
                          bool prefix) {
  LockedTextVector source(vector, kRead, kFull);
  if (!source.ok()) return false;
  return BuildTextVector(
      source.count(),
      [&](int64_t k) {
        const std::span<const uint8_t> item = source.Item(static_cast<int32_t>(k));
        // The order of the two pieces is all that differs: text "x" and item "a" give "xa" as a
        // prefix and "ax" as a suffix.
        return prefix ? ItemPieces{CountedText(text), item} : ItemPieces{item, CountedText(text)};
      },
      out);
}

bool ConcatTextVectorsItemwise(const TextVector& a, const TextVector& b, TextVector* out) {
  LockedTextVector left(a, kRead, kFull);
  LockedTextVector right(b, kRead, kFull);
  if (!left.ok() || !right.ok()) return false;
  // Tested before building, because one index is used on both sides. This failure beeps without
  // posting an error, so a caller sees false with no error pending.
  if (left.count() != right.count()) {
    SoundBeep();
    return false;
  }
  return BuildTextVector(
      left.count(),
      [&](int64_t k) {
        const auto i = static_cast<int32_t>(k);
        return ItemPieces{left.Item(i), right.Item(i)};
      },
      out);
}

bool SplitTextBlockIntoLines(BlockId characters, TextVector* out) {
  constexpr uint8_t kLineFeed = 10;
  int32_t lines = 0;
  OwnedBlock offsets;
  {
    LockedBlock text(characters, LockedBlock::Access::Write);
    if (!text.ok()) return false;
    // A LF that follows a CR is the second byte of one line end; any other LF ends a line
    // of its own. Counted first, so that the text changes only once the ends block exists.
    std::span<uint8_t> bytes = text.bytes();
    int32_t lineEnds = 0;
    int32_t kept = 0;
    for (size_t k = 0; k < bytes.size(); ++k) {
      const bool secondOfPair = bytes[k] == kLineFeed && k > 0 && bytes[k - 1] == kCarriageReturn;
      if (secondOfPair) continue;
      // kept is the length of the text once the second byte of each pair has been dropped.
      ++kept;
      if (bytes[k] == kLineFeed || bytes[k] == kCarriageReturn) ++lineEnds;
    }
    const bool lastEnds = !bytes.empty() && (bytes.back() == kLineFeed ||
                                              bytes.back() == kCarriageReturn);
    // An unfinished last line counts as one more: "a\r\nb" has one line end and ends in b, so it
    // makes two lines, while "a\r\n" makes one.
    lines = lineEnds + (!bytes.empty() && !lastEnds ? 1 : 0);
    if (!NewBlockOfLongs(lines, offsets.out())) return false;
    LockedBlock ends(offsets.id(), LockedBlock::Access::Write);
    if (!ends.ok()) return false;
    // The byte before is read as it was: writing behind turns an earlier LF into CR.
    int32_t write = 0;
    // Zero is neither CR nor LF, so a LF at the very start counts as a line end of its own.
    uint8_t before = 0;
    for (size_t k = 0; k < bytes.size(); ++k) {
      const uint8_t code = bytes[k];
      const bool secondOfPair = code == kLineFeed && before == kCarriageReturn;
      // Updated before the skip, so that in CR LF LF the last byte sees a LF before it and ends a
      // second, empty line.
      before = code;
      if (secondOfPair) continue;
      // write is never ahead of k, so no byte is overwritten before it has been read.
      bytes[static_cast<size_t>(write++)] = code == kLineFeed ? kCarriageReturn : code;
    }
    // Each line end is now a single CR, and the same bytes serve as input and output.
    SplitLinesIntoItems(bytes.data(), kept, bytes.data(), ElementsOf<int32_t>(ends.bytes()).data());
  }
  // The line ends stay behind the text as the block's excess: cutting the block back could
  // fail after the text has changed.
  *out = TextVector{characters, offsets.Release(), lines};
  return true;
}

bool JoinTextVectorItems(const TextVector& vector, uint8_t separator, BlockId* out) {
  LockedTextVector source(vector, kRead, kFull);
  if (!source.ok()) return false;
  // n items have n - 1 separators between them. No items is a case of its own, because the formula
  // would give -1.
  const int64_t size = source.count() == 0
                           ? 0
                           : static_cast<int64_t>(source.CharCount()) + source.count() - 1;
  if (size > kMaxBlockBytes) return TooLarge();
  OwnedBlock joined;
  if (!NewBlockOfBytes(static_cast<int32_t>(size), joined.out())) return false;
  {
    LockedBlock written(joined.id(), LockedBlock::Access::Write);
    if (!written.ok()) return false;
    uint8_t* write = written.bytes().data();
    for (int32_t i = 0; i < source.count(); ++i) {
      const std::span<const uint8_t> item = source.Item(i);
      if (!item.empty()) std::memcpy(write, item.data(), item.size());
      write += item.size();
      // An empty item still gets its separator: "a", "", "b" come to 2 characters plus 2
      // separators, "a,,b" with a comma.
      if (i + 1 < source.count()) *write++ = separator;
    }
  }
  *out = joined.Release();
  return true;
}

bool ConcatenateTextVectors(std::span<const TextVector> parts, TextVector* out) {
  // Sized up front with empty slots, so that each lock is built in its place and stays held until
  // the copying is done. A failure part way drops the locks taken so far.
  std::vector<std::optional<LockedTextVector>> locked(parts.size());
  int64_t count = 0;
  int64_t characters = 0;
  for (size_t p = 0; p < parts.size(); ++p) {
    locked[p].emplace(parts[p], kRead, kFull);
    if (!locked[p]->ok()) return false;
    count += locked[p]->count();
    characters += locked[p]->CharCount();
  }
  if (count * static_cast<int64_t>(sizeof(int32_t)) > kMaxBlockBytes ||
      characters > kMaxBlockBytes) {
    return TooLarge();
  }
  OwnedBlock text;
  OwnedBlock offsets;
  if (!NewBlockOfBytes(static_cast<int32_t>(characters), text.out()) ||
      !NewBlockOfLongs(static_cast<int32_t>(count), offsets.out())) {
    return false;
  }
  {
    LockedBlock chars(text.id(), LockedBlock::Access::Write);
    LockedBlock ends(offsets.id(), LockedBlock::Access::Write);
    if (!chars.ok() || !ends.ok()) return false;
    uint8_t* write = chars.bytes().data();
    int32_t* end = ElementsOf<int32_t>(ends.bytes()).data();
    int32_t base = 0;
    for (const std::optional<LockedTextVector>& part : locked) {
      const int32_t length = part->CharCount();
      if (length > 0)
        std::memcpy(write + base, part->characters().data(), static_cast<size_t>(length));
      const int32_t* from = part->ends().data();
      const int32_t n = part->count();
      // A part's ends count from its own start, so they are moved up by the characters already
      // written. After a part of 3 characters, ends 0 and 2 become 3 and 5.
      for (int32_t i = 0; i < n; ++i) end[i] = from[i] + base;
      end += n;
      base += length;
    }
  }
  *out = TextVector{text.Release(), offsets.Release(), static_cast<int32_t>(count)};
  return true;
}

bool TextVectorFromItems(std::span<const std::span<const uint8_t>> items, TextVector* out) {
  // The ranges are read only during this call; the vector holds its own copy of the bytes.
  return BuildTextVector(
      static_cast<int64_t>(items.size()),
      [&](int64_t k) { return ItemPieces{items[static_cast<size_t>(k)], {}}; }, out);
}

}  // namespace korvel
