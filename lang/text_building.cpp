/*
 * Builds new strings, text vectors and byte or long vectors out of existing values. Operands are
 * read through wrappers whose ok() must be tested before their items are used; the results are
 * written into owned blocks or result vectors. An owner gives up its block only once a new cell
 * holds it, so a failing step leaves the block with its owner. Functions return false on failure,
 * in some cases after posting an error or beeping, and write their result cell through out.
 */
#include "lang/text_building.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>

#include "foundation/error_state.h"
#include "lang/value_coercions.h"
#include "lang/value_readers.h"
#include "lang/vector_operands.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/character_set_blocks.h"
#include "store/owned_value.h"
#include "store/text_vector_builders.h"

namespace korvel {

namespace {

// Block sizes and end offsets are int32_t, so CutText tests its 64-bit sum against this before
// narrowing it.
constexpr int64_t kMaxBlockBytes = std::numeric_limits<int32_t>::max();
// The two fallbacks map to each other: 149 is neither a digit nor a mark and becomes 15, and 15
// lies past the last mark and becomes 149.
constexpr uint8_t kUnknownCodeCharacter = 149;
constexpr uint8_t kOtherCharacterCode = 15;

// The characters of the number codes 10-14.
constexpr std::array<uint8_t, 5> kCodeMarks = {'.', ',', '-', '+', 'e'};

// Returns false so that a caller can post the error and fail in one statement.
bool TooLarge() {
  PostError(kOutOfMemory);
  return false;
}

// A count read from a scalar; a negative one raises the replicate message.
bool ReadRepeatCount(CellId count, int32_t* out) {
  *out = ValueAsInteger(count);
  // The conversion reports failure through the pending error, not its result, so this test has to
  // come before the number is judged.
  if (ErrorPending()) return false;
  if (*out < 0) {
    RaiseListedError(kReplicateCountsMessage);
    return false;
  }
  return true;
}

// A new block of the codes' characters, line feeds as carriage returns, in Mac Roman.
bool CodesToTextBlock(CellId codes, OwnedBlock* text, int32_t* count) {
  const ByteOperand bytes(codes);
  if (!bytes.ok() || !PlatformCodesToTextBlock(text->out(), bytes.block())) return false;
  *count = bytes.count();
  // The block must end up exactly as long as the codes: CodesToString hands it to NewStringCell
  // without a count, so surplus bytes would have no other mark of where the text ends.
  return BlockSize(text->id()) == *count || ResizeBlock(text->id(), *count);
}

// The items of a text operand: one string (its whole block, which may pass 255 bytes) for a
// scalar, the items of a text vector otherwise.
class TextItems {
 public:
  explicit TextItems(CellId value) {
    if (!CheckCell(value)) return;
    if (IsScalarCell(value)) {
      BlockId block = kNoBlock;
      int32_t size = 0;
      if (!StringParts(value, string_.out(), &block, &size)) return;
      lock_.emplace(block, LockedBlock::Access::Read);
      if (!lock_->ok()) return;
      // The span points into the locked block, so the lock is a member and lasts as long as the
      // items do. The size comes from StringParts, not from the block.
      single_ = lock_->bytes().first(static_cast<size_t>(size));
      count_ = 1;
      ok_ = true;
      return;
    }
    vector_.emplace(value);
    ok_ = vector_->ok();
    if (ok_) count_ = vector_->count();
  }
  bool ok() const { return ok_; }
  int32_t count() const { return count_; }
  std::span<const uint8_t> Item(int32_t i) const {
    // A scalar gives its one text for whatever index is passed; for a vector the caller keeps i
    // below count().
    return vector_.has_value() ? vector_->Item(i) : single_;
  }

 private:
  // Members are destroyed in reverse order, so the lock goes before the value that may own the
  // locked block.
  OwnedValue string_;
  std::optional<LockedBlock> lock_;
  std::span<const uint8_t> single_;
  std::optional<TextOperand> vector_;
  int32_t count_ = 0;
  bool ok_ = false;
};

// The counts of a cut: one for a scalar, else an index vector.
class CutCounts {
 public:
  explicit CutCounts(CellId value) {
    if (!CheckCell(value)) return;
    if (IsScalarCell(value)) {
      single_ = ValueAsInteger(value);
      // Negative counts are let through, unlike in ReadRepeatCount, because CutPart gives them a
      // meaning.
      ok_ = !ErrorPending();
      count_ = 1;
      return;
    }
    vector_.emplace(value);
    ok_ = vector_->ok();
    if (ok_) count_ = vector_->count();
  }
  bool ok() const { return ok_; }
  int32_t count() const { return count_; }
  int32_t operator[](int32_t i) const {
    return vector_.has_value() ? (*vector_)[static_cast<size_t>(i)] : single_;
  }

 private:
  std::optional<IndexOperand> vector_;
  int32_t single_ = 0;
  int32_t count_ = 0;
  bool ok_ = false;
};

// The part of a text that a cut keeps.
std::span<const uint8_t> CutPart(std::span<const uint8_t> text, int64_t k, CutSide side,
                                 bool chop) {
  // This must come first: a negative k cast to size_t would become a huge length. The next test
  // then leaves k between 0 and length - 1, so kept never exceeds the text.
  if (k < 0) return {};
  const auto length = static_cast<int64_t>(text.size());
  if (k >= length) return chop ? std::span<const uint8_t>{} : text;
  const auto kept = static_cast<size_t>(chop ? length - k : k);
  // Chopping from one side keeps the other end. For "abc" with k = 2, chopping left keeps 3 - 2 =
  // 1 character from the end, "c"; chopping right keeps one from the start, "a".
  const bool fromStart = (side == CutSide::Left) != chop;
  return fromStart ? text.first(kept) : text.last(kept);
}

// A new string of the bytes.
bool NewStringOfBytes(std::span<const uint8_t> bytes, CellId* out) {
  OwnedBlock block;
  if (!NewBlockFromBytes(bytes, static_cast<int32_t>(bytes.size()), block.out()) ||
      !NewStringCell(block.id(), out)) {
    return false;
  }
  block.Release();
  return true;
}

}  // namespace

// The vector carries block ids only, so texts has to outlive the repeat that reads them. The chain
// stops at the first step that fails.
bool RepeatTextValue(CellId value, int32_t wholes, int32_t each, CellId* out) {
  OwnedValue texts;
  TextVector vector;
  TextVector repeated;
  return TextVectorOfValue(value, texts.out(), &vector) &&
         RepeatTextVector(vector, wholes, each, &repeated) && TextVectorResult(repeated, out);
}

bool RepeatCasesOfValue(CellId value, CellId counts, CellId* out) {
  if (!CheckCell(counts)) return false;
  // A vector of counts takes this way even when it holds one count, so three items with a
  // one-count vector beep instead of all using that count.
  if (!IsScalarCell(counts)) return RepeatItemsByCounts(value, counts, out);
  int32_t k = 0;
  return ReadRepeatCount(counts, &k) && RepeatTextValue(value, 1, k, out);
}

bool RepeatVectorOfValue(CellId value, CellId count, CellId* out) {
  int32_t k = 0;
  return ReadRepeatCount(count, &k) && RepeatTextValue(value, k, 1, out);
}

bool RepeatItemsByCounts(CellId value, CellId counts, CellId* out) {
  const TextOperand items(value);
  if (!items.ok()) return false;
  const IndexOperand repeats(counts);
  if (!repeats.ok()) return false;
  // Looks at surplus counts too, and runs before the length test, so a list that is both short and
  // negative raises the message rather than the beep.
  if (std::ranges::any_of(repeats.elements(), [](int32_t k) { return k < 0; })) {
    RaiseListedError(kReplicateCountsMessage);
    return false;
  }
  if (repeats.count() < items.count()) {
    SoundBeep();
    return false;
  }
  TextVector repeated;
  return RepeatTextVectorItems(items.vector(), repeats.block(), &repeated) &&
         TextVectorResult(repeated, out);
}

bool NumberCodesToCharacters(CellId value, CellId* out) {
  const ByteOperand codes(value);
  if (!codes.ok()) return false;
  ResultVector<uint8_t> result(ElementType::UnsignedByte, codes.count());
  if (!result.ok()) return false;
  const std::span<uint8_t> characters = result.elements();
  for (size_t i = 0; i < characters.size(); ++i) {
    const uint8_t code = codes[i];
    if (code <= 9) {
      characters[i] = static_cast<uint8_t>('0' + code);
    } else if (code <= 14) {
      // The test above has removed 0-9, so the index runs from 0 to 4; code 12 picks item 2, '-'.
      characters[i] = kCodeMarks[code - 10];
    } else {
      characters[i] = kUnknownCodeCharacter;
    }
  }
  *out = result.Release();
  return true;
}

bool CharactersToNumberCodes(CellId value, CellId* out) {
  const ByteOperand characters(value);
  if (!characters.ok()) return false;
  ResultVector<uint8_t> result(ElementType::UnsignedByte, characters.count());
  if (!result.ok()) return false;
  const std::span<uint8_t> codes = result.elements();
  for (size_t i = 0; i < codes.size(); ++i) {
    const uint8_t c = characters[i];
    // The match is on exact bytes, so 'e' is a mark but 'E' is not. No digit is in the table, so
    // the order of the two tests below doesn't matter.
    const auto mark = std::ranges::find(kCodeMarks, c);
    if (c >= '0' && c <= '9') {
      codes[i] = static_cast<uint8_t>(c - '0');
    } else if (mark != kCodeMarks.end()) {
      // The inverse of the lookup in NumberCodesToCharacters: '-' is at position 2 and gives 12.
      codes[i] = static_cast<uint8_t>(10 + (mark - kCodeMarks.begin()));
    } else {
      codes[i] = kOtherCharacterCode;
    }
  }
  *out = result.Release();
  return true;
}

bool CodesToString(CellId value, CellId* out) {
  OwnedBlock text;
  int32_t count = 0;
  if (!CodesToTextBlock(value, &text, &count) || !NewStringCell(text.id(), out)) return false;
  text.Release();
  return true;
}

bool StringToCodes(CellId value, CellId* out) {
  OwnedValue string;
  BlockId characters = kNoBlock;
  int32_t count = 0;
  OwnedBlock codes;
  // The vector's count is that of the text, which relies on the conversion giving one code per
  // character. The steps must run in this order, since each uses what the one before filled in.
  if (!StringParts(value, string.out(), &characters, &count) ||
      !TextBlockToPlatformCodes(codes.out(), characters) ||
      !NewTypedVectorCell(ElementType::UnsignedByte, codes.id(), count, out)) {
    return false;
  }
  codes.Release();
  return true;
}

bool MakeTextVectorFromCodes(CellId codes, CellId lengths, CellId* out) {
  OwnedBlock text;
  int32_t characters = 0;
  if (!CodesToTextBlock(codes, &text, &characters)) return false;
  const IndexOperand items(lengths);
  if (!items.ok()) return false;
  OwnedBlock offsets;
  if (!NewBlockOfLongs(items.count(), offsets.out())) return false;
  {
    // The inner scope ends the lock before the offsets block is handed to the new cell.
    LockedBlock locked(offsets.id(), LockedBlock::Access::Write);
    if (!locked.ok()) return false;
    const std::span<int32_t> ends = ElementsOf<int32_t>(locked.bytes());
    // The sum is 64-bit, so adding a large length can't overflow before it is compared with the
    // character count.
    int64_t total = 0;
    for (size_t i = 0; i < static_cast<size_t>(items.count()); ++i) {
      // A negative length would send the end offsets backwards.
      if (items[i] < 0) return false;
      total += items[i];
      if (total > characters) return false;
      // Each entry is where its item ends, which is also where the next begins: lengths 2 and 3
      // over five characters store 2 and 5.
      ends[i] = static_cast<int32_t>(total);
    }
    // Leftover characters fail as well, so an empty list of lengths fits only an empty list of
    // codes.
    if (total != characters) return false;
  }
  const TextVector vector{text.id(), offsets.id(), items.count()};
  if (!NewTextVectorCell(vector, out)) return false;
  text.Release();
  offsets.Release();
  return true;
}

bool CutText(CellId text, CellId count, CutSide side, bool chop, CellId* out) {
  const TextItems items(text);
  if (!items.ok()) return false;
  const CutCounts counts(count);
  if (!counts.ok()) return false;
  int32_t n = 0;
  // One text takes the number of counts, even when that is 0, in which case the result is an empty
  // text vector.
  if (items.count() == 1) {
    n = counts.count();
  } else if (counts.count() == 1) {
    n = items.count();
  } else if (items.count() == counts.count()) {
    n = items.count();
  } else {
    SoundBeep();
    return false;
  }
  // A side with a single entry is read at index 0 for every i, which pairs it with each entry of
  // the other side.
  auto part = [&](int32_t i) {
    return CutPart(items.Item(items.count() == 1 ? 0 : i), counts[counts.count() == 1 ? 0 : i],
                   side, chop);
  };
  if (n == 1) return NewStringOfBytes(part(0), out);
  // One text cut by many counts can add up to far more than its own size, so the total is measured
  // before any block is allocated.
  int64_t total = 0;
  for (int32_t i = 0; i < n; ++i) {
    total += static_cast<int64_t>(part(i).size());
    if (total > kMaxBlockBytes) return TooLarge();
  }
  OwnedBlock characters;
  OwnedBlock offsets;
  if (!NewBlockOfBytes(static_cast<int32_t>(total), characters.out()) ||
      !NewBlockOfLongs(n, offsets.out())) {
    return false;
  }
  {
    LockedBlock chars(characters.id(), LockedBlock::Access::Write);
    LockedBlock ends(offsets.id(), LockedBlock::Access::Write);
    if (!chars.ok() || !ends.ok()) return false;
    const std::span<int32_t> end = ElementsOf<int32_t>(ends.bytes());
    size_t at = 0;
    for (int32_t i = 0; i < n; ++i) {
      const std::span<const uint8_t> piece = part(i);
      // An empty piece may have a null data pointer, which memcpy must not be given even for zero
      // bytes.
      if (!piece.empty()) std::memcpy(chars.bytes().data() + at, piece.data(), piece.size());
      at += piece.size();
      // Pieces "ab", "" and "x" store the ends 2, 2 and 3; an empty item repeats the end before
      // it.
      end[static_cast<size_t>(i)] = static_cast<int32_t>(at);
    }
  }
  const TextVector vector{characters.id(), offsets.id(), n};
  if (!NewTextVectorCell(vector, out)) return false;
  characters.Release();
  offsets.Release();
  return true;
}

// For "abcdef", start 2 and count 3, the first cut leaves "cdef" and the second "cde". A negative
// start leaves the empty text, so the result is empty too. Either cut can widen a single text to a
// vector when its counts are one.
bool MidText(CellId text, CellId start, CellId count, CellId* out) {
  OwnedValue rest;
  return CutText(text, start, CutSide::Left, true, rest.out()) &&
         CutText(rest.id(), count, CutSide::Left, false, out);
}

bool TextLengths(CellId value, CellId* out) {
  if (!CheckCell(value)) return false;
  if (IsScalarCell(value)) {
    OwnedValue string;
    BlockId block = kNoBlock;
    int32_t count = 0;
    // The count comes from StringParts, so a number is measured by its text: 1.5 gives 3.
    return StringParts(value, string.out(), &block, &count) && NewIntegerCell(count, out);
  }
  const TextOperand items(value);
  if (!items.ok()) return false;
  ResultVector<int32_t> result(ElementType::Long, items.count());
  if (!result.ok()) return false;
  for (int32_t i = 0; i < items.count(); ++i) {
    result[static_cast<size_t>(i)] = static_cast<int32_t>(items.Item(i).size());
  }
  *out = result.Release();
  return true;
}

}  // namespace korvel
