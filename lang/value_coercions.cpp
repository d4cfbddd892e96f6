/*
 * Turns a stored value into a vector of one element type, a text vector, a string or a reference
 * list, and hands the caller one reference to the result. The value's kind picks the path: a value
 * already in the wanted form is retained, another is converted into a new cell, and the rest are
 * refused. The numeric coercions meet in VectorOrScalarAs, while the text ones go through
 * ValueToText or a build element by element. The Parts forms also give out the block and count of
 * the resulting cell, so these stay usable only while the caller holds that cell.
 */
#include "lang/value_coercions.h"

#include <cstring>
#include <new>
#include <vector>

#include "foundation/number_parsing.h"
#include "foundation/number_text.h"
#include "lang/element_conversion.h"
#include "lang/value_readers.h"
#include "lang/value_text.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/cell_constructors.h"
#include "store/cell_readers.h"
#include "store/owned_value.h"

namespace korvel {

namespace {

using enum CellKind;

// The live cell's kind; false, posting 712 or 713 for a bad id (nothing for a negative one).
bool KindOfValue(CellId value, CellKind* kind) {
  if (value < 0) return false;
  if (!CheckCell(value)) return false;
  *kind = GetCellKind(value);
  return true;
}

// Looks the kind's number up as an element type, which works because scalar kinds and element
// types share their numbering. A string, a list or a reference has no match, so the numeric
// coercions refuse it.
bool IsElementTypeKind(CellKind kind) { return IsKnownElementType(static_cast<int32_t>(kind)); }

bool RefuseKind() {
  PostError(kUnknownOperandKindError);
  return false;
}

// A new one-element vector of the type holding the bytes.
bool OneElementVector(ElementType type, const void* element, CellId* out) {
  BlockId block = kNoBlock;
  OwnedValue vector;
  if (!NewTypedVector(type, 1, &block, vector.out())) return false;
  // The size comes from the type, not from the pointer, so the caller's variable must have that
  // width: a double for Double, an int32_t for Long, one byte for Boolean.
  const int32_t size = ElementTypeSize(type);
  if (!WriteBlockElement(block, 0, std::span(static_cast<const uint8_t*>(element),
                                             static_cast<size_t>(size)),
                         size)) {
    return false;
  }
  *out = vector.Release();
  return true;
}

// A typed vector as the wanted type: itself retained when it is of that type, else
// converted. The view is checked either way.
bool TypedVectorAs(CellId value, const TypedVectorView& view, ElementType type, CellId* out) {
  if (!CheckTypedVectorView(view)) return false;
  if (view.elementType() == type) {
    *out = RetainCellId(value);
    return true;
  }
  return ConvertTypedVector(value, type, view.elementType(), out);
}

// A typed vector of an accepted element type as the type, or a scalar of an element-type
// kind as a one-element vector of its reading (its number, integer or truth); 726 for
// anything else.
bool VectorOrScalarAs(CellId value, CellKind kind, ElementType type,
                      bool (*accepts)(int32_t elementType), CellId* out) {
  if (kind == KindTypedVector) {
    TypedVectorView view;
    ViewTypedVector(value, &view);
    // The raw type number is tested before it is used as an ElementType, so a vector of unknown
    // type 7 ends here with 726 and does not reach the conversion.
    if (!accepts(view.type)) return RefuseKind();
    return TypedVectorAs(value, view, type, out);
  }
  if (!IsElementTypeKind(kind)) return RefuseKind();
  // The callers ask for Double, Long or Boolean. The default branch writes a single byte, so a
  // wider type needs a case of its own. The number 2.9 becomes {2.9}, {2} or {1}.
  switch (type) {
    case ElementType::Double: {
      double x = 0.0;
      ValueAsNumber(value, &x);
      return OneElementVector(type, &x, out);
    }
    case ElementType::Long: {
      const int32_t x = ValueAsInteger(value);
      return OneElementVector(type, &x, out);
    }
    default: {
      const uint8_t truth = ValueIsTrue(value) ? 1 : 0;
      return OneElementVector(type, &truth, out);
    }
  }
}

// The typed vector's block and count after a coercion; false, releasing it, when the vector
// has no block.
bool VectorParts(CellId vector, CellId* out, BlockId* block, int32_t* count) {
  TypedVectorView view;
  if (!ViewTypedVector(vector, &view) || view.block == kNoBlock) {
    // The callers pass on their only reference and return at once, so it has to be dropped here or
    // the cell would leak.
    ReleaseCell(vector);
    return false;
  }
  *out = vector;
  *block = view.block;
  *count = view.count;
  return true;
}

// Items of a value or object reference list, each the text of its element.
bool ElementsToTextVector(const Cell& list, CellId* out) {
  // The list's first word is its item count and the second its block. A count beyond the longs in
  // the block is refused before it sizes the buffer and the read below.
  if (list.fcar < 0 || BlockLongCount(list.fcdr) < list.fcar) return RefuseBadArgument();
  try {
    std::vector<int32_t> elements(static_cast<size_t>(list.fcar));
    const auto bytes = static_cast<int32_t>(elements.size() * sizeof(int32_t));
    if (bytes > 0 &&
        !ReadBlockBytes(std::span(reinterpret_cast<uint8_t*>(elements.data()),
                                  static_cast<size_t>(bytes)),
                        list.fcdr, 0, bytes)) {
      return false;
    }
    // The texts are joined without separators, and each item is marked by the offset where it
    // ends: "ab", "" and "c" give the characters "abc" and the ends 2, 2, 3.
    std::vector<uint8_t> characters;
    std::vector<int32_t> ends;
    ends.reserve(elements.size());
    for (const CellId element : elements) {
      CountedString text;
      // An empty slot reads as the missing number, as element access gives it.
      constexpr double kMissing = MissingValue;
      if (element == kNoCell) {
        FormatNumberDefault(&kMissing, &text);
      } else if (!ValueToText(element, &text)) {
        ClearCountedString(&text);
      }
      const std::span<const uint8_t> item = CountedText(text);
      characters.insert(characters.end(), item.begin(), item.end());
      // End offsets are 32-bit signed, so the joined text must stay within INT32_MAX before its
      // size is narrowed.
      if (characters.size() > static_cast<size_t>(INT32_MAX)) {
        PostError(kOutOfMemory);
        return false;
      }
      ends.push_back(static_cast<int32_t>(characters.size()));
    }
    return NewTextVectorCellFromParts(characters, ends, out);
  } catch (const std::bad_alloc&) {
    PostError(kOutOfMemory);
    return false;
  }
}

bool TypedVectorToTextCell(CellId value, CellId* out) {
  TypedVectorView view;
  if (!ViewTypedVector(value, &view) || !IsKnownElementType(view.type) ||
      !CheckTypedVectorView(view)) {
    return false;
  }
  TextVector vector;
  if (!TypedVectorToText(view.type, view.block, view.count, &vector)) return false;
  // A successful call leaves the text blocks with the new cell. They are freed here only when no
  // cell was made to hold them.
  if (NewTextVectorCell(vector, out)) return true;
  FreeTextVector(vector);
  return false;
}

}  // namespace

bool IsTruthElementType(int32_t elementType) {
  switch (static_cast<ElementType>(elementType)) {
    case ElementType::Boolean:
    case ElementType::Double:
    case ElementType::UnsignedByte:
      return true;
    default:
      return false;
  }
}

bool TextVectorToNumbers(const TextVector& vector, CellId* out) {
  // The full check has to come first, because the end offsets are read as unsigned below and a
  // negative one would turn into a huge offset.
  LockedTextVector text(vector, LockedBlock::Access::Read, LockedTextVector::Check::Full);
  if (!text.ok()) return false;
  OwnedValue numbers;
  BlockId block = kNoBlock;
  if (!NewNumberVector(text.count(), &block, numbers.out())) return false;
  // Both locks last until the return, since the parser reads and writes through spans that point
  // straight into the two blocks.
  LockedBlock values(block, LockedBlock::Access::Write);
  if (!values.ok()) return false;
  const std::span<const int32_t> ends = text.ends();
  // After the full check every end offset is a non-negative offset into the characters.
  ParseNumberFields(text.characters(),
                    std::span(reinterpret_cast<const uint32_t*>(ends.data()), ends.size()),
                    DecimalSeparator(), ElementsOf<double>(values.bytes()), 0, text.count());
  *out = numbers.Release();
  return true;
}

bool ToNumberVector(CellId value, CellId* out) {
  CellKind kind{};
  if (!KindOfValue(value, &kind)) return false;
  // Only a text vector is parsed here. A string such as "2.5" falls through to the 726 below;
  // TextToNumberVector is the way to get a number from it.
  if (kind == KindTextVector) {
    return TextVectorToNumbers(TextVector{GetCellFcar(value), GetCellFcdr(value),
                                          GetCellThird(value)},
                               out);
  }
  return VectorOrScalarAs(value, kind, ElementType::Double, IsKnownElementType, out);
}

bool NumberVectorParts(CellId value, CellId* out, BlockId* block, int32_t* count) {
  CellId vector = kNoCell;
  return ToNumberVector(value, &vector) && VectorParts(vector, out, block, count);
}

bool ToLongVector(CellId value, CellId* out) {
  CellKind kind{};
  return KindOfValue(value, &kind) &&
         VectorOrScalarAs(value, kind, ElementType::Long, IsKnownElementType, out);
}

bool IndexVectorParts(CellId value, CellId* out, BlockId* block, int32_t* count) {
  CellKind kind{};
  if (!KindOfValue(value, &kind)) return false;
  if (kind == KindCaseMapping) {
    const BlockId indices = GetCellFcar(value);
    // A case mapping keeps its index block in the first word and its source relation in the third,
    // so the count must come from the relation. The mapping itself is retained as the holder of
    // the block.
    const int32_t cases = RelationCaseCount(GetCellThird(value));
    if (cases < 0 || !CheckBlockId(indices)) return false;
    // The count and the block come from two different places, so they are compared before a caller
    // may index the block up to the count.
    if (BlockLongCount(indices) < cases) return RefuseBadArgument();
    *out = RetainCellId(value);
    *block = indices;
    *count = cases;
    return true;
  }
  CellId vector = kNoCell;
  return ToLongVector(value, &vector) && VectorParts(vector, out, block, count);
}

bool ToByteVectorParts(CellId value, CellId* out, BlockId* block, int32_t* count) {
  CellKind kind{};
  if (!KindOfValue(value, &kind) || kind != KindTypedVector) return false;
  TypedVectorView view;
  ViewTypedVector(value, &view);
  if (!IsKnownElementType(view.type)) return RefuseKind();
  CellId vector = kNoCell;
  return TypedVectorAs(value, view, ElementType::UnsignedByte, &vector) &&
         VectorParts(vector, out, block, count);
}

bool ToBooleanVector(CellId value, CellId* out) {
  CellKind kind{};
  if (!KindOfValue(value, &kind)) return false;
  // Text has no direct route to truth values, so it passes through a temporary number vector that
  // is released on return. The items "1" and "x" become 1 and missing, and both end up as 1.
  if (kind == KindTextVector) {
    OwnedValue numbers;
    if (!ToNumberVector(value, numbers.out())) return false;
    return ConvertTypedVector(numbers.id(), ElementType::Boolean, ElementType::Double, out);
  }
  // The truth test narrows vectors, not scalars: the integer -7 gives {1}, but a vector of longs
  // is refused with 726.
  return VectorOrScalarAs(value, kind, ElementType::Boolean, IsTruthElementType, out);
}

bool BooleanVectorParts(CellId value, CellId* out, BlockId* block, int32_t* count) {
  CellId vector = kNoCell;
  return ToBooleanVector(value, &vector) && VectorParts(vector, out, block, count);
}

bool ToTextVector(CellId value, CellId* out) {
  CellKind kind{};
  if (!KindOfValue(value, &kind)) return false;
  switch (kind) {
    case KindRefValList:
    case KindRefObjList:
      return ElementsToTextVector(ReadCellRecord(value), out);
    case KindTextVector:
      *out = RetainCellId(value);
      return true;
    case KindTypedVector:
      return TypedVectorToTextCell(value, out);
    default: {
      CountedString text;
      return ValueToText(value, &text) && NewTextCellFromPString(text, out);
    }
  }
}

bool TextVectorOfValue(CellId value, CellId* out, TextVector* vector) {
  CellId cell = kNoCell;
  // The struct filled in below carries the cell's own block ids without a further reference, so it
  // must not be freed and is good only while the caller keeps the returned cell.
  if (!ToTextVector(value, &cell)) return false;
  *vector = TextVector{GetCellFcar(cell), GetCellFcdr(cell), GetCellThird(cell)};
  *out = cell;
  return true;
}

bool ToStringCell(CellId value, CellId* out) {
  CellKind kind{};
  if (!KindOfValue(value, &kind)) return false;
  if (kind == KindString) {
    *out = RetainCellId(value);
    return true;
  }
  // ValueToText gives a single text, so a vector of several items is cut to its first: the text
  // vector {1, x} becomes the string "1".
  CountedString text;
  return ValueToText(value, &text) && NewStringCellFromPString(text, out);
}

bool StringParts(CellId value, CellId* out, BlockId* block, int32_t* count) {
  CellId string = kNoCell;
  if (!ToStringCell(value, &string)) return false;
  const BlockId characters = GetCellFcar(string);
  if (!CheckBlockId(characters)) {
    ReleaseCell(string);
    return false;
  }
  *out = string;
  *block = characters;
  *count = BlockSize(characters);
  return true;
}

bool ToStringOrTextVector(CellId value, CellId* out) {
  return IsScalarCell(value) ? ToStringCell(value, out) : ToTextVector(value, out);
}

bool ToReferenceList(CellId value, CellKind elementKind, CellId* out) {
  CellKind listKind{};
  if (elementKind == KindRefVal) {
    listKind = KindRefValList;
  } else if (elementKind == KindRefObj) {
    listKind = KindRefObjList;
  } else {
    return false;
  }
  CellKind kind{};
  if (!KindOfValue(value, &kind)) return false;
  if (kind == listKind) {
    *out = RetainCellId(value);
    return true;
  }
  int32_t count = 0;
  if (kind == elementKind) {
    count = 1;
  } else if (kind != KindTypedVector || GetCellFcar(value) != 0) {
    return false;
  }
  BlockId block = kNoBlock;
  if (!NewBlockOfLongs(count, &block)) return false;
  if (count == 1 && !WriteBlockLong(block, 0, value)) {
    FreeBlock(block);
    return false;
  }
  // The cell takes over the block on success; until then each failure has to free it. The element
  // is retained only after the last step that can fail, so no error path has to release it.
  if (!NewReferenceListCell(elementKind, block, count, out)) {
    FreeBlock(block);
    return false;
  }
  // The list holds its element.
  if (count == 1) RetainCell(value);
  return true;
}

bool TextToNumberVector(CellId value, CellId* out) {
  OwnedValue texts;
  TextVector vector;
  // The text vector stays owned until parsing is done, because the struct only borrows its blocks.
  // Going through text can change the result: the unsigned value 4294967295 has the text "-1" and
  // so gives -1, where ToNumberVector gives 4294967295.
  return TextVectorOfValue(value, texts.out(), &vector) && TextVectorToNumbers(vector, out);
}

}  // namespace korvel
