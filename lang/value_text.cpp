/*
 * Formats blocks of numbers, integers and booleans as text vectors, single elements as counted
 * strings, and probabilities for reports. Number and integer blocks run through FormatBlockAsText,
 * which fills a growing character block in rounds and then turns item lengths into end offsets;
 * the functions around it choose the format, the size code and whether points become the locale's
 * separator. Booleans take a path of their own, because their total length can be measured
 * beforehand. New blocks stay with their owners until the text vector is complete, so an early
 * return frees them; afterwards the receiver must free the vector or hand it to a cell.
 */
#include "lang/value_text.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "foundation/error_state.h"
#include "foundation/list_messages.h"
#include "foundation/preferences_store.h"
#include "foundation/string_lists.h"
#include "lang/value_coercions.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/owned_value.h"
#include "store/typed_vector_views.h"

namespace korvel {

namespace {

constexpr int32_t kFirstCharacterBlock = 4096;
// Added to the estimate on each growth, so that remaining values somewhat longer than the average
// so far still fit.
constexpr int64_t kGrowthSlack = 2048;
constexpr int16_t kBooleanTrueItem = 21;
constexpr int16_t kBooleanFalseItem = 22;
constexpr int16_t kMissingTextList = 79;
constexpr int16_t kMissingTextItem = 32;
constexpr int16_t kEqualsToken = 13;
constexpr int16_t kAtMostToken = 17;
constexpr int16_t kProbabilityDecimals = 4;
// The smallest step that kProbabilityDecimals can show; the two constants have to change together.
constexpr double kSmallestProbability = 0.0001;
constexpr int16_t kSignedSubkind = 1;

// The size code and subkind of an integer element type.
bool IntegerTextFormat(ElementType type, int16_t* sizeCode, int16_t* subkind) {
  // The types differ here in width and sign alone. Other types answer false and leave both outputs
  // as they were, so a caller must deal with booleans and doubles itself.
  switch (type) {
    case ElementType::Long: *sizeCode = kLongSizeCode; *subkind = kSignedSubkind; return true;
    case ElementType::Short: *sizeCode = kWordSizeCode; *subkind = kSignedSubkind; return true;
    case ElementType::Byte:
    case ElementType::SignedByte: *sizeCode = kByteSizeCode; *subkind = kSignedSubkind; return true;
    case ElementType::UnsignedByte: *sizeCode = kByteSizeCode; *subkind = 0; return true;
    case ElementType::UnsignedShort: *sizeCode = kWordSizeCode; *subkind = 0; return true;
    case ElementType::UnsignedLong: *sizeCode = kLongSizeCode; *subkind = 0; return true;
    default: return false;
  }
}

void LocalizePointsInBlock(std::span<uint8_t> characters) {
  // One byte replaces one byte, so the item end offsets stay valid. With a point as separator
  // there is nothing to rewrite.
  const uint8_t separator = DecimalSeparator();
  if (separator == '.') return;
  std::replace(characters.begin(), characters.end(), uint8_t{'.'}, separator);
}

}  // namespace

bool FormatBlockAsText(const NumberFormat& format, int16_t sizeCode, BlockId values,
                       int32_t count, TextVector* out) {
  const int32_t width = ValueSizeOfCode(sizeCode);
  if (width <= 0 || count < 0) return RefuseBadArgument();
  // The product is taken in 64 bits: 600 million doubles need 4.8 billion bytes, which 32 bits
  // cannot hold. For a count of 0 the block id is not looked at.
  if (count > 0 && (!CheckBlockId(values) ||
                    static_cast<int64_t>(count) * width > BlockSize(values))) {
    return RefuseBadArgument();
  }
  OwnedBlock ends;
  OwnedBlock characters;
  if (!NewBlockOfLongs(count, ends.out()) || !NewBlock(kFirstCharacterBlock, characters.out())) {
    return false;
  }
  int32_t done = 0;
  int32_t used = 0;
  int32_t capacity = kFirstCharacterBlock;
  while (done < count) {
    {
      // The locks end with this scope, so no span into the character block is left when it is
      // resized below.
      LockedBlock valueLock(values, LockedBlock::Access::Read);
      LockedBlock endLock(ends.id(), LockedBlock::Access::Write);
      LockedBlock characterLock(characters.id(), LockedBlock::Access::Write);
      if (!valueLock.ok() || !endLock.ok() || !characterLock.ok()) return false;
      // In this phase the ends block receives each item's length, not its end. done and used carry
      // the position from one round to the next.
      FormatValueBlock(format, sizeCode, count, capacity, valueLock.bytes(),
                       ElementsOf<uint32_t>(endLock.bytes()), characterLock.bytes(), &done,
                       &used);
    }
    // A finished run leaves before the poll, so a pending error stops only a run that needs
    // another round.
    if (done >= count) break;
    if (PollErrorPending()) return false;
    // A counted string never exceeds 255 bytes, so the first round always formats some.
    const int64_t perValue = used / std::max(done, int32_t{1}) + 1;
    const int64_t wanted = used + kGrowthSlack + perValue * (count - done);
    // The size is compared in 64 bits before it is narrowed for ResizeBlock.
    if (wanted > std::numeric_limits<int32_t>::max()) {
      PostError(kOutOfMemory);
      return false;
    }
    if (!ResizeBlock(characters.id(), static_cast<int32_t>(wanted))) return false;
    capacity = static_cast<int32_t>(wanted);
  }
  // Gives back the unused room, so the size of the character block equals the sum of the item
  // lengths.
  if (!ResizeBlock(characters.id(), used)) return false;
  {
    LockedBlock endLock(ends.id(), LockedBlock::Access::Write);
    if (!endLock.ok()) return false;
    std::span<uint32_t> lengths = ElementsOf<uint32_t>(endLock.bytes());
    uint32_t end = 0;
    // Lengths become running ends in place: 2, 1, 3 turns into 2, 3, 6.
    for (uint32_t& length : lengths) {
      end += length;
      length = end;
    }
  }
  *out = TextVector{characters.Release(), ends.Release(), count};
  return true;
}

bool FormatBlockAsLocaleText(const NumberFormat& format, BlockId values, int32_t count,
                             TextVector* out) {
  TextVector vector;
  if (!FormatBlockAsText(format, kDoubleSizeCode, values, count, &vector)) return false;
  LockedBlock characters(vector.characters, LockedBlock::Access::Write);
  if (!characters.ok()) {
    // A TextVector is a plain record that does not free its blocks, so this path has to do it.
    FreeTextVector(vector);
    return false;
  }
  LocalizePointsInBlock(characters.bytes());
  *out = vector;
  return true;
}

bool TypedVectorToText(int32_t elementType, BlockId block, int32_t count, TextVector* out) {
  if (!IsKnownElementType(elementType)) return false;
  const auto type = static_cast<ElementType>(elementType);
  if (type == ElementType::Boolean) return BooleansToText(block, count, out);
  if (type == ElementType::Double) {
    NumberFormat format;
    GetDefaultNumberFormat(&format);
    return FormatBlockAsLocaleText(format, block, count, out);
  }
  int16_t sizeCode = 0;
  int16_t subkind = 0;
  // Booleans and doubles have returned by now. This relies on IntegerTextFormat listing every
  // other known element type; a new one has to be added there too.
  IntegerTextFormat(type, &sizeCode, &subkind);
  return IntegersToText(sizeCode, subkind, block, count, out);
}

bool TypedVectorItemsToText(CellId value, int32_t first, int32_t n, TextVector* out) {
  TypedVectorView view;
  if (!ViewTypedVector(value, &view) || !CheckTypedVectorView(view)) return false;
  // The end is worked out from the uncut start, so a negative start shortens the range: with 10
  // elements, first -2 and n 5 give items 0 to 2, and first 8 and n 5 give items 8 and 9. The
  // 64-bit sum cannot overflow, and a negative n gives an empty range.
  const int64_t from = std::clamp<int64_t>(first, 0, view.count);
  const int64_t to = std::clamp<int64_t>(int64_t{first} + std::max(n, 0), from, view.count);
  const int64_t size = ElementTypeSize(view.elementType());
  OwnedBlock slice;
  // The elements are copied to a temporary block so that TypedVectorToText can work from offset 0.
  // The slice is freed on return, as the text has blocks of its own.
  if (!NewBlock(static_cast<int32_t>((to - from) * size), slice.out())) return false;
  // An empty range skips the locks and the copy but still goes on to produce an empty text vector.
  if (to > from) {
    LockedBlock source(view.block, LockedBlock::Access::Read);
    LockedBlock target(slice.id(), LockedBlock::Access::Write);
    if (!source.ok() || !target.ok()) return false;
    std::memcpy(target.bytes().data(), source.bytes().data() + from * size,
                static_cast<size_t>((to - from) * size));
  }
  return TypedVectorToText(view.type, slice.id(), static_cast<int32_t>(to - from), out);
}

bool ElementToText(ElementType type, std::span<const uint8_t> element, CountedString* out) {
  if (type == ElementType::Boolean) {
    if (element.empty()) return false;
    CopyListString(out, kWordList, element[0] != 0 ? kBooleanTrueItem : kBooleanFalseItem);
    return true;
  }
  if (type == ElementType::Double) {
    double x = MissingValue;
    // A longer span is accepted and its first bytes are used; a shorter one is refused before the
    // copy could read past it.
    if (element.size() < sizeof x) return false;
    std::memcpy(&x, element.data(), sizeof x);
    FormatNumberDefault(&x, out);
    return true;
  }
  int16_t sizeCode = 0;
  int16_t subkind = 0;
  if (!IntegerTextFormat(type, &sizeCode, &subkind)) return false;
  const NumberFormat format{kIntegerFormatKind, subkind, 0, 0, 0};
  ChooseValueFormatter(format, sizeCode)(format, element, out);
  return true;
}

bool IntegersToText(int16_t sizeCode, int16_t subkind, BlockId block, int32_t count,
                    TextVector* out) {
  const NumberFormat format{kIntegerFormatKind, subkind, 0, 0, 0};
  return FormatBlockAsText(format, sizeCode, block, count, out);
}

// The block holds 32-bit integers, not doubles, so the count is checked against the width of the
// long size code.
bool NumbersToDefaultText(BlockId block, int32_t count, TextVector* out) {
  return IntegersToText(kLongSizeCode, kSignedSubkind, block, count, out);
}

// Goes straight to FormatBlockAsText, so decimal points stay points in every locale;
// NumbersToLocaleText is the variant that replaces them.
bool NumbersToTextWithDigits(BlockId block, int32_t count, int16_t digits, TextVector* out) {
  const NumberFormat format{kRealFormatKind, 1, digits, 0, 0};
  return FormatBlockAsText(format, kDoubleSizeCode, block, count, out);
}

bool NumbersToLocaleText(BlockId block, int32_t count, int16_t digits, TextVector* out) {
  const NumberFormat format{kRealFormatKind, 2, digits, 0, 0};
  return FormatBlockAsLocaleText(format, block, count, out);
}

bool NumbersToFormattedText(int16_t digits, FormatStyle style, bool trim, CellId value,
                            CellId* out) {
  OwnedValue numbers;
  BlockId block = kNoBlock;
  int32_t count = 0;
  // The block is reached through the cell kept in numbers, so numbers must stay in scope until the
  // formatting is done.
  if (!NumberVectorParts(value, numbers.out(), &block, &count)) return false;
  const NumberFormat format{kRealFormatKind, 5, digits, static_cast<uint16_t>(style),
                            static_cast<uint8_t>(trim ? 1 : 0)};
  TextVector vector;
  if (!FormatBlockAsLocaleText(format, block, count, &vector)) return false;
  // On success the new cell takes over the vector's blocks. On failure they still belong to this
  // function and are freed.
  if (NewTextVectorCell(vector, out)) return true;
  FreeTextVector(vector);
  return false;
}

bool BooleansToText(BlockId block, int32_t count, TextVector* out) {
  if (count < 0) return RefuseBadArgument();
  if (count > 0 && (!CheckBlockId(block) || BlockSize(block) < count)) return RefuseBadArgument();
  CountedString yes;
  CountedString no;
  CopyListString(&yes, kWordList, kBooleanTrueItem);
  CopyListString(&no, kWordList, kBooleanFalseItem);
  int64_t total = 0;
  if (count > 0) {
    LockedBlock flags(block, LockedBlock::Access::Read);
    if (!flags.ok()) return false;
    // The first pass only measures, so that the character block can be made at its final size:
    // flags 0, 1, 9 need three bytes when the words are "0" and "1".
    for (int32_t i = 0; i < count; ++i) {
      total += CountedLength(flags.bytes()[static_cast<size_t>(i)] != 0 ? yes : no);
    }
  }
  if (total > std::numeric_limits<int32_t>::max()) {
    PostError(kOutOfMemory);
    return false;
  }
  OwnedBlock ends;
  OwnedBlock characters;
  if (!NewBlockOfLongs(count, ends.out()) ||
      !NewBlock(static_cast<int32_t>(total), characters.out())) {
    return false;
  }
  if (count > 0) {
    LockedBlock flags(block, LockedBlock::Access::Read);
    LockedBlock endLock(ends.id(), LockedBlock::Access::Write);
    LockedBlock characterLock(characters.id(), LockedBlock::Access::Write);
    if (!flags.ok() || !endLock.ok() || !characterLock.ok()) return false;
    std::span<int32_t> endOffsets = ElementsOf<int32_t>(endLock.bytes());
    uint8_t* text = characterLock.bytes().data();
    int32_t end = 0;
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
      // The same non-zero test as in the measuring pass picks the word, so the copies fill the
      // character block exactly.
      const std::span<const uint8_t> item = CountedText(flags.bytes()[i] != 0 ? yes : no);
      std::copy(item.begin(), item.end(), text + end);
      end += static_cast<int32_t>(item.size());
      endOffsets[i] = end;
    }
  }
  *out = TextVector{characters.Release(), ends.Release(), count};
  return true;
}

void GetDefaultNumberFormat(NumberFormat* out) {
  *out = NumberFormat{};
  out->kind = kRealFormatKind;
  // Preference values 2 and 3 map to subkinds 3 and 4. Any other value, such as 7, falls back to
  // subkind 0.
  switch (GetWordPreference(3)) {
    case 2: out->subkind = 3; break;
    case 3: out->subkind = 4; break;
    default: out->subkind = 0; break;
  }
  out->digits = static_cast<int16_t>(GetWordPreference(1));
  // For subkind 0 the style keeps the zero of the freshly reset format, whatever the preference
  // holds.
  if (out->subkind == 3 || out->subkind == 4) out->style = GetWordPreference(2);
}

void FormatNumberDefault(const double* value, CountedString* out) {
  NumberFormat format;
  GetDefaultNumberFormat(&format);
  FormatValueLocalized(format, value, out);
}

int32_t FormatProbability(double* p, bool equals, CountedString* out) {
  CountedString token;
  // The NaN test has to come first: a NaN compares false with the limit and would reach the number
  // formatting below.
  if (IsNaN(p)) {
    CopyListString(out, kMissingTextList, kMissingTextItem);
  } else if (*p <= kSmallestProbability) {
    *p = kSmallestProbability;
    FormatFixedLocalized(kProbabilityDecimals, p, out);
    SpacedTokenText(kAtMostToken, &token);
    PrependCountedString(out, token);
    // Returning here keeps the equals sign from being put before the at-most sign.
    return CountedLength(*out);
  } else {
    FormatFixedLocalized(kProbabilityDecimals, p, out);
  }
  if (equals) {
    SpacedTokenText(kEqualsToken, &token);
    PrependCountedString(out, token);
  }
  return CountedLength(*out);
}

}  // namespace korvel
