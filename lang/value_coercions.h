#pragma once
// A value coerced into a vector of numbers, integers, booleans, bytes or texts, or into a
// string or a reference list. Each hands back one reference the caller owns: the value
// itself retained when it already has the wanted form, else a new cell.
//
// The numeric coercions post 726 for a kind they cannot take; the text and reference ones
// answer false silently and leave the choice of an error to the caller. A typed vector whose
// count does not fit its block (a damaged file) fails with 712. A "Parts" form also hands
// back the vector's block, which holds exactly count elements of the type.

#include <cstdint>

#include "store/cell_space.h"
#include "store/text_vectors.h"

namespace korvel {

inline constexpr ErrorCode kUnknownOperandKindError = 726;
inline constexpr ErrorCode kNoCommonKindError = 725;

// Element type 11. Accepts a text vector (each item parsed, unreadable items missing), a
// typed vector of any element type and a scalar of an element-type kind.
bool ToNumberVector(CellId value, CellId* out);
// The same; false also when the vector has no block.
bool NumberVectorParts(CellId value, CellId* out, BlockId* block, int32_t* count);
// Element type 1, from a typed vector or a scalar of an element-type kind.
bool ToLongVector(CellId value, CellId* out);
// A case mapping's index block with the case count of its source relation, else
// ToLongVector's.
bool IndexVectorParts(CellId value, CellId* out, BlockId* block, int32_t* count);
// Element type 21, from typed vectors only: 726 for an unknown element type, false without
// an error for any other kind.
bool ToByteVectorParts(CellId value, CellId* out, BlockId* block, int32_t* count);
// Element type 4: a text vector through its numbers, a typed vector of element type 4, 11
// or 21, or a scalar of an element-type kind (its truth).
bool ToBooleanVector(CellId value, CellId* out);
bool BooleanVectorParts(CellId value, CellId* out, BlockId* block, int32_t* count);

// A text vector: value and object reference lists element by element (an element without
// text gives an empty item), a text vector retained, a typed vector by its element type,
// any other value as its one text.
bool ToTextVector(CellId value, CellId* out);
bool TextVectorOfValue(CellId value, CellId* out, TextVector* vector);
// A string retained, else a new string of the value's text.
bool ToStringCell(CellId value, CellId* out);
// The string's block and its size, the character count.
bool StringParts(CellId value, CellId* out, BlockId* block, int32_t* count);
// ToStringCell for a scalar, ToTextVector otherwise.
bool ToStringOrTextVector(CellId value, CellId* out);
// A list of kind 29 (element kind 28) or 34 (33): a value of the element kind as a list of
// one, the list kind itself retained, an empty typed vector as an empty list.
bool ToReferenceList(CellId value, CellKind elementKind, CellId* out);
// Element type 11 from the items of anything ToTextVector takes.
bool TextToNumberVector(CellId value, CellId* out);

// Booleans, doubles and unsigned bytes: the element types whose vectors read as truth values.
bool IsTruthElementType(int32_t elementType);
// A new number vector of the items parsed with the decimal separator.
bool TextVectorToNumbers(const TextVector& vector, CellId* out);

}  // namespace korvel
