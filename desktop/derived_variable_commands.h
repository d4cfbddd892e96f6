#pragma once
// The commands that compile formulas on the user's demand: the expression window's Evaluate
// compiles and evaluates its selected text, and Evaluate Derived Variable turns the selected
// derived variables into plain data.

#include "store/cell_space.h"

namespace korvel {

// Compiles the front expression window's selection (the caret's line when nothing is
// selected), evaluates it and writes the value's text, items on lines of their own, after
// the line.
void CompileExpressionWindow();
// A new plain variable of the object's values beside it; an object that is not derived is
// reported by name.
void EvaluateDerivedVariableIcon(CellId object);
// Command 136 with any window but an expression window in front: every selected icon.
void EvaluateDerivedVariableCommand();

}  // namespace korvel
