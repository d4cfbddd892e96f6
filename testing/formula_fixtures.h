#pragma once
// Formulas compiled from C++ text in tests, and trees written back as text to compare.

#include <cstdint>
#include <string>

#include "foundation/error_state.h"
#include "lang/syntax_errors.h"
#include "store/cell_space.h"

namespace korvel::fixtures {

struct CompiledFormula {
  CellId tree = kNoCell;
  ErrorCode error = 0;  // the error pending afterwards, then cleared
  SyntaxErrorRecord syntax;
};

// Compiles the whole text as the formula of the owner (the current window for the call).
CompiledFormula CompileFormula(const std::string& text, CellId owner = kNoCell);
// The tree as an S-expression: calls as name(operands), -47 lists as name[...], constants
// by their exact value (numbers as %.17g, texts quoted), objects as 'name'.
std::string TreeText(CellId tree);
// Whether two trees are the same: kinds, function numbers, which operand keys they hold,
// constants bit for bit, and the same objects.
bool SameTree(CellId a, CellId b, std::string* difference);
// The node printed by the formula printer.
std::string PrintedText(CellId tree);

}  // namespace korvel::fixtures
