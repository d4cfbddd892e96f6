#pragma once
// The formula parser: the scanner's tokens into an expression tree of call nodes, constant
// nodes and the variable objects themselves. Binary operators go through an explicit
// operator stack by precedence; primaries, calls, conditionals and subscripts by recursive
// descent, each level one level of the program's nesting bound, so that text nested past
// reason fails with 708 instead of overflowing the stack. Every routine leaves the node it
// builds in the result slot; after the first syntax error parsing goes on, but nothing more
// is built and the compilation yields no tree.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

// The parse routine for the formula of the current window's object, its owner.
void CompileFormulaOfObject();
// One expression into the result slot.
void ParseExpression();
bool ParseSubExpression(CellId* out);
bool ParsePrimaryInto(CellId* out);

// How tightly a function binds as an operator: the binary operators' table, 50 for
// ChiSqrProb, invt and mdchi, 60 for every other number.
int32_t OperatorPrecedence(int32_t function);
// Whether the current token is a binary operator, and which.
bool ReadBinaryOperator(int32_t* function, int32_t* precedence);

// How a function is written in formulas, by number.
enum class ParseForm : uint8_t {
  None,      // built by commands, analyses and plots only
  Infix,     // a binary operator only
  One,
  OneWithFor,
  Two,
  Three,
  List,
  Constant,
  RefObj,
  If,
};
ParseForm ParseFormOf(int32_t function);

}  // namespace korvel
