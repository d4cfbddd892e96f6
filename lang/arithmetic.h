#pragma once
// The numeric appliers of the built-in calls: one-argument functions, logical negation and
// the two-operand arithmetic and distribution functions, with their kernel tables by
// function number, and the two rounding helpers the analyses and plots share.
//
// Shape rules: an operand is a scalar when IsScalarCell holds (a one-element vector is one);
// a scalar result is a single number or boolean cell, a vector result a new typed vector of
// the vector operand's count. Operands' stored data never changes: kernels work on copies.
// A scalar without a number (a reference, a list) fails the call without an error; a kind
// the coercions cannot take posts 726.

#include <cstdint>

#include "numeric/double_kernels.h"
#include "store/cell_space.h"
#include "store/owned_value.h"

namespace korvel {

using BuiltinFunctionNumber = int16_t;

inline constexpr BuiltinFunctionNumber kAddFunction = 70;
inline constexpr BuiltinFunctionNumber kSubtractFunction = 71;
inline constexpr BuiltinFunctionNumber kNotFunction = 23;

// A kernel changes its first argument into the result; a two-operand kernel may change its
// second too (mdchi rounds the degrees of freedom), so it is always given a copy.
using UnaryKernel = void (*)(double* x);
using BinaryKernel = void (*)(double* a, double* b);

// Table 1: the unary operation code, else the kernel, of a one-argument function.
bool UnaryOpCodeFor(BuiltinFunctionNumber function, UnaryOperationCode* code);
bool UnaryKernelFor(BuiltinFunctionNumber function, UnaryKernel* kernel);
// 70-73: add, subtract, multiply, divide.
bool ArithmeticCodeFor(BuiltinFunctionNumber function, BinaryOperationCode* code);
// Table 3: the kernel of a two-operand function.
bool BinaryKernelFor(BuiltinFunctionNumber function, BinaryKernel* kernel);

// A number of a function without code or kernel is the missing value; a vector of one
// fails without an error.
bool ApplyUnaryFunction(CellId value, BuiltinFunctionNumber function, CellId* out);
// A boolean: NOT the truth of a scalar (the missing value is TRUE, so its negation FALSE);
// a vector's truth bytes inverted.
bool ApplyNot(CellId value, CellId* out);
// Element by element; vectors of different counts sound the beep and fail without an
// error. A function without code or kernel gives the missing value for every element.
bool ApplyArithmeticOperator(CellId left, CellId right, BuiltinFunctionNumber function,
                             CellId* out);
// value + 1 and value - 1: the 1-based built-ins call their 0-based twins through them.
bool AddOneToValue(CellId value, CellId* out);
bool SubtractOneFromValue(CellId value, CellId* out);

// x := floor(x * 100 + 0.5) * 0.01.
void RoundToHundredths(double* x);
// x := x - floor(x).
void TakeFractionalPart(double* x);

}  // namespace korvel
