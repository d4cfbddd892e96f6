/*
 * Reads one cell of the formula language as an integer, a double, a truth value, a text, or the
 * object or value reference it stands for. A reader copies the cell's record, switches on its kind
 * and falls to a default that refuses, so a dead id and a kind without a reading end the same way.
 * Scalars are decoded from the record, strings and vectors from the blocks it points at, and a
 * typed vector by converting its first element to the wanted type. The readers build on each
 * other: the text of an integer kind goes through the integer reader, and the truth of a text
 * through the number reader.
 */
#include "lang/value_readers.h"

#include <array>
#include <cstring>

#include "foundation/clamps.h"
#include "foundation/list_messages.h"
#include "foundation/number_parsing.h"
#include "foundation/number_text.h"
#include "foundation/string_lists.h"
#include "lang/element_conversion.h"
#include "lang/value_coercions.h"
#include "lang/value_text.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/object_names.h"
#include "store/text_vectors.h"

namespace korvel {

namespace {

using enum CellKind;

constexpr int16_t kBuiltinNameList = 37;
constexpr int16_t kRefValNameItem = 188;
constexpr int16_t kRefObjNameItem = 267;
constexpr int16_t kOpenParenthesisToken = 10;
constexpr int16_t kCloseParenthesisToken = 11;
constexpr int16_t kValueWordList = 52;
constexpr int16_t kErrorValueItem = 3;

// The cell's record when it is live; a blank record of no value kind otherwise.
Cell ReadValueCell(CellId value) {
  // The record is returned by value, so a caller holds no pointer into the cell store while it
  // reads blocks or posts errors.
  const Cell* cell = FindLiveCell(value);
  return cell != nullptr ? *cell : Cell{};
}

CellKind KindOf(const Cell& cell) { return static_cast<CellKind>(cell.kind); }

// The string cell's text, at most its first 255 characters.
bool StringText(const Cell& cell, CountedString* out) {
  return ReadBlockPString(cell.fcar, 0, BlockSize(cell.fcar), out);
}

// The first element of a typed vector converted to the type, into the bytes; false for an
// empty vector.
bool FirstElementAs(const TypedVectorView& view, ElementType type, std::span<uint8_t> out) {
  // The view is checked before its block is touched. The element is read at its stored width and
  // then converted: a vector of shorts starting with 7, read as a double, takes two bytes and
  // gives 7.0. The buffer limits elements to 8 bytes, the size of a double, and out must have room
  // for the requested type.
  if (!CheckTypedVectorView(view) || view.count < 1) return false;
  std::array<uint8_t, 8> element{};
  const int32_t size = ElementTypeSize(view.elementType());
  return ReadBlockElement(view.block, 0, std::span(element).first(static_cast<size_t>(size)),
                          size) &&
         ConvertElements(1, out, element, type, view.elementType());
}

// The first item of a text vector; false for an empty one.
bool FirstItem(const Cell& cell, CountedString* out) {
  // In a text vector's record fcar is the character block, fcdr the block of end offsets and third
  // the item count.
  const TextVector vector{cell.fcar, cell.fcdr, cell.third};
  return vector.count >= 1 && GetTextVectorItem(vector, 0, out);
}

// Items are parsed with the current decimal separator: where that is a comma, "0,25" reads as
// 0.25.
double ParseItem(const CountedString& text) {
  return ParseNumberText(CountedText(text), DecimalSeparator());
}


void AppendParenthesis(CountedString* text, int16_t token) {
  CountedString parenthesis;
  TokenText(token, &parenthesis);
  AppendCountedString(text, parenthesis);
}

// The text of a value that is not a value reference.
bool DirectValueText(CellId value, const Cell& cell, CountedString* out) {
  switch (KindOf(cell)) {
    case KindInteger: case KindShortInteger: case KindByteInteger: case KindBoolean:
    case KindUnsignedByte: case KindUnsignedShort: case KindUnsignedLong: case KindSignedByte:
      FormatInteger(ValueAsInteger(value), out);
      return true;
    case KindString:
      return StringText(cell, out);
    case KindError:
      CopyListString(out, kValueWordList, kErrorValueItem);
      return true;
    case KindNumber: {
      const double x = GetCellNumber(value);
      FormatNumberDefault(&x, out);
      return true;
    }
    case KindRefObj: {
      CopyListString(out, kBuiltinNameList, kRefObjNameItem);
      AppendParenthesis(out, kOpenParenthesisToken);
      CountedString name;
      // The absent id is tested first, so IsObjectCell is asked only about an id that is set. Both
      // cases end with the bullet and still answer true.
      if (cell.fcar == kNoCell || !IsObjectCell(cell.fcar)) {
        MakeOneCharString(kBulletByte, &name);
      } else {
        ObjectNameText(cell.fcar, &name);
      }
      AppendCountedString(out, name);
      AppendParenthesis(out, kCloseParenthesisToken);
      return true;
    }
    case KindTextVector:
      return FirstItem(cell, out);
    case KindTypedVector: {
      TypedVectorView view;
      std::array<uint8_t, 8> element{};
      // The type must be known before elementType() is relied on. Asking for the view's own type
      // keeps the element as it is stored, which is what ElementToText expects.
      if (!ViewTypedVector(value, &view) || !IsKnownElementType(view.type) ||
          !FirstElementAs(view, view.elementType(), element)) {
        return false;
      }
      return ElementToText(view.elementType(), element, out);
    }
    default:
      return false;
  }
}

}  // namespace

// Saturation to 64 bits comes first, then the unsigned casts drop the upper half, which is
// arithmetic modulo 2^32: 4294967301.0 gives 5, 3000000000.0 gives -1294967296, and -1.9 gives -1.
int32_t LowBitsOfTruncation(double x) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(SaturatingToInt64(x))));
}

int32_t ValueAsInteger(CellId value) {
  const Cell cell = ReadValueCell(value);
  switch (KindOf(cell)) {
    case KindInteger: case KindUnsignedLong: return cell.fcar;
    // The casts keep just the bits that belong to the kind and set the sign: low bits 0xFFFF read
    // as -1 for a short integer and as 65535 for an unsigned short.
    case KindShortInteger: return static_cast<int16_t>(cell.fcar);
    case KindByteInteger: case KindSignedByte: return static_cast<int8_t>(cell.fcar);
    case KindUnsignedByte: return static_cast<uint8_t>(cell.fcar);
    case KindUnsignedShort: return static_cast<uint16_t>(cell.fcar);
    // ValueAsUnsigned calls back here for the kinds it does not list, so a kind may be delegated
    // in one direction only. Delegating it both ways would recurse without end.
    case KindBoolean: return static_cast<int32_t>(ValueAsUnsigned(value));
    case KindString: {
      CountedString text;
      if (!StringText(cell, &text)) return 0;
      // Starting from the missing value lets the NaN test below catch a text that gave no number.
      // Such a text gives 0, whereas a stored NaN in the number case gives -1.
      double x = MissingValue;
      ParseDouble(text, &x);
      return IsNaN(&x) ? 0 : LowBitsOfTruncation(x);
    }
    case KindNumber: {
      const double x = GetCellNumber(value);
      return IsNonFinite(x) ? -1 : LowBitsOfTruncation(x);
    }
    case KindTextVector:
      // Texts are not indices.
      PostError(kUnknownOperandKindError);
      return -1;
    case KindTypedVector: {
      TypedVectorView view;
      if (!ViewTypedVector(value, &view)) return -1;
      if (!IsKnownElementType(view.type)) {
        PostError(kUnknownOperandKindError);
        return -1;
      }
      int32_t first = -1;
      std::array<uint8_t, sizeof first> element{};
      if (!FirstElementAs(view, ElementType::Long, element)) return -1;
      // memcpy turns the converted bytes into an integer without any demand on the alignment of
      // the byte array.
      std::memcpy(&first, element.data(), sizeof first);
      return first;
    }
    default:
      return -1;
  }
}

uint32_t ValueAsUnsigned(CellId value) {
  const Cell cell = ReadValueCell(value);
  switch (KindOf(cell)) {
    // Any non-zero low byte counts as true, so a stored 255 still reads as 1.
    case KindBoolean: return static_cast<uint8_t>(cell.fcar) != 0 ? 1 : 0;
    case KindUnsignedByte: return static_cast<uint8_t>(cell.fcar);
    case KindUnsignedShort: return static_cast<uint16_t>(cell.fcar);
    case KindUnsignedLong: return static_cast<uint32_t>(cell.fcar);
    // Negative results wrap: a byte integer of -1 becomes 4294967295, and so does the -1 that
    // stands for no reading.
    default: return static_cast<uint32_t>(ValueAsInteger(value));
  }
}

// The paths that answer false leave *out unwritten, so a caller's starting value survives a
// refusal.
bool ValueAsNumber(CellId value, double* out) {
  const Cell cell = ReadValueCell(value);
  switch (KindOf(cell)) {
    case KindInteger: case KindShortInteger: case KindByteInteger: case KindSignedByte:
      *out = ValueAsInteger(value);
      return true;
    // Signedness decides the number: an fcar with all 32 bits set is 4294967295.0 as an unsigned
    // long but -1.0 as an integer. A double holds both exactly.
    case KindBoolean: case KindUnsignedByte: case KindUnsignedShort: case KindUnsignedLong:
      *out = ValueAsUnsigned(value);
      return true;
    case KindString: {
      CountedString text;
      if (!StringText(cell, &text)) return false;
      ParseDouble(text, out);
      return true;
    }
    case KindNumber:
      *out = GetCellNumber(value);
      return true;
    case KindTextVector: {
      CountedString item;
      if (!FirstItem(cell, &item)) return false;
      *out = ParseItem(item);
      return true;
    }
    case KindTypedVector: {
      TypedVectorView view;
      if (!ViewTypedVector(value, &view)) return false;
      if (!IsKnownElementType(view.type)) {
        PostError(kUnknownOperandKindError);
        return false;
      }
      std::array<uint8_t, sizeof(double)> element{};
      if (!FirstElementAs(view, ElementType::Double, element)) return false;
      std::memcpy(out, element.data(), sizeof(double));
      return true;
    }
    default:
      return false;
  }
}

bool ValueIsTrue(CellId value) {
  const Cell cell = ReadValueCell(value);
  switch (KindOf(cell)) {
    case KindNumber: {
      // The missing value and the infinities differ from 0; minus zero does not.
      return GetCellNumber(value) != 0.0;
    }
    case KindInteger: case KindShortInteger: case KindByteInteger: case KindUnsignedByte:
    case KindUnsignedShort: case KindUnsignedLong:
      return ValueAsInteger(value) != 0;
    case KindBoolean:
    case KindSignedByte:
      return static_cast<uint8_t>(cell.fcar) != 0;
    case KindString:
    case KindTextVector: {
      double x = 0.0;
      // A NaN compares unequal to 0.0, which is how a text without a number comes out true. An
      // empty text vector fails in ValueAsNumber and is false.
      return ValueAsNumber(value, &x) && x != 0.0;
    }
    case KindTypedVector: {
      TypedVectorView view;
      if (!ViewTypedVector(value, &view)) return false;
      if (!IsTruthElementType(view.type)) {
        PostError(kUnknownOperandKindError);
        return false;
      }
      std::array<uint8_t, 1> truth{};
      return FirstElementAs(view, ElementType::Boolean, truth) && truth[0] != 0;
    }
    default:
      return false;
  }
}

// Follows value references in a loop instead of recursing: one name and opening parenthesis per
// level, then the text of the innermost value, then as many closing parentheses as there were
// levels. Two nested references to the number 2 give "RefVal(RefVal(2))".
bool ValueToText(CellId value, CountedString* out) {
  ClearCountedString(out);
  CellId current = value;
  Cell cell = ReadValueCell(current);
  int32_t depth = 0;
  CountedString name;
  CopyListString(&name, kBuiltinNameList, kRefValNameItem);
  while (KindOf(cell) == KindRefVal) {
    AppendCountedString(out, name);
    AppendParenthesis(out, kOpenParenthesisToken);
    ++depth;
    // Full: nothing below can show, and a cycle ends here.
    if (CountedLength(*out) == kCountedStringMaxLength || depth >= kCountedStringMaxLength) {
      return true;
    }
    current = cell.fcar;
    cell = ReadValueCell(current);
  }
  CountedString text;
  if (!DirectValueText(current, cell, &text)) {
    // The prefixes of the outer references are already in the text, so they are removed rather
    // than left as half a result.
    ClearCountedString(out);
    return false;
  }
  AppendCountedString(out, text);
  for (int32_t i = 0; i < depth; ++i) AppendParenthesis(out, kCloseParenthesisToken);
  return true;
}

bool ObjectOfValue(CellId value, CellId* object) {
  Cell cell = ReadValueCell(value);
  if (KindOf(cell) == KindRefObjList) {
    CellId element = kNoCell;
    // In a list cell fcar is the element count and fcdr the block of element ids, whereas in a
    // single reference fcar is the target.
    if (cell.fcar != 1 || !ReadBlockLong(cell.fcdr, 0, &element)) return false;
    cell = ReadValueCell(element);
  }
  // A list element that is no live cell has become a blank record and fails the kind test. The
  // object id is handed out without a retain, unlike the result of RefValOfValue.
  if (KindOf(cell) != KindRefObj || cell.fcar == kNoCell || !IsLiveCell(cell.fcar)) return false;
  *object = cell.fcar;
  return true;
}

bool RefValOfValue(CellId value, CellId* out) {
  CellId reference = value;
  const Cell cell = ReadValueCell(value);
  if (KindOf(cell) == KindRefValList) {
    if (cell.fcar != 1 || !ReadBlockLong(cell.fcdr, 0, &reference)) return false;
  }
  // The kind is read afresh because reference may now name the list's element instead of the list.
  // The caller receives the reference cell itself, not its target, and has to release it.
  if (KindOf(ReadValueCell(reference)) != KindRefVal) return false;
  *out = RetainCellId(reference);
  return true;
}

}  // namespace korvel
