#pragma once
// A value read as one integer, one number, one truth value, one text, one object or one
// value reference. Every value of the formula language is a cell (a scalar, a vector, a list
// or a reference); these readers take the first element of a vector and post no error of
// their own, but a vector is read through the coercions (value_coercions.h), which post 726
// for a kind they cannot take: ValueAsInteger of a text vector, ValueIsTrue of a typed vector
// of a type other than boolean, double or unsigned byte.
//
// A value that is no live cell reads as a kind without a reading: -1, false, or FALSE.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/cell_space.h"

namespace korvel {

// The first element as a 32-bit integer; -1 when there is none. A double is truncated
// toward zero to its low 32 bits (non-finite gives -1), a string is parsed first (0 when it
// does not read as a number), a boolean is 0 or 1, an unsigned 32-bit value keeps its bits.
int32_t ValueAsInteger(CellId value);
// Booleans and unsigned kinds zero-extended; signed kinds as ValueAsInteger's bits.
uint32_t ValueAsUnsigned(CellId value);
// The first element as a double: unsigned kinds read unsigned, a string parsed (true even
// when it does not read, the double then missing). False for the error value, lists,
// references, objects and empty vectors.
bool ValueAsNumber(CellId value, double* out);
// A number is TRUE when it is non-zero or non-finite (so the missing value is TRUE); a text
// through its number, so a text that does not read is TRUE too; a vector by its first
// element, FALSE when empty; the error value, lists, references and objects are FALSE.
bool ValueIsTrue(CellId value);
// The text form, cut at 255 bytes: integers and booleans as integers, numbers in the
// default format, "*** error ***", RefVal(text of the value), RefObj(name of the object, or
// the bullet when it is gone), a vector's first item. False for lists, objects, an empty
// vector and a value reference to a value without text. A chain of value references stops
// descending once the 255 bytes are full, so a cycle from a damaged file ends.
bool ValueToText(CellId value, CountedString* out);
// The object of an object reference, or of a list of exactly one; false when it is gone.
bool ObjectOfValue(CellId value, CellId* object);
// A value reference (retained), or the one element of a list of one (retained).
bool RefValOfValue(CellId value, CellId* out);

// The low 32 bits of the truncation toward zero, saturating at the 64-bit range: the
// reading of every double as an integer that is defined for |x| < 2^63. A NaN gives 0.
int32_t LowBitsOfTruncation(double x);

}  // namespace korvel
