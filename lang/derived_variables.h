#pragma once
// When formula text becomes a tree: a derived variable's formula is compiled on first demand
// from its formula window's text, with the variable as the formula's owner; an expression
// window (a scratch pad) compiles and evaluates its selected text on command. Evaluate
// Derived Variable turns the selected derived variables into plain data.

#include "foundation/error_state.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr ErrorCode kTextError = 701;

// Compiles the current formula window's text with the window's object as owner; the tree is
// left in the result slot, nothing when a syntax error is pending.
void CompilePendingFormula();
// Compiles the front expression window's selection (the caret's line when nothing is
// selected), evaluates it and writes the value's text, items on lines of their own, after
// the line.
void CompileExpressionWindow();
// A new plain variable of the object's values beside it; an object that is not derived is
// reported by name.
void EvaluateDerivedVariableIcon(CellId object);
// Command 136 with any window but an expression window in front: every selected icon.
void EvaluateDerivedVariableCommand();
// The data request of a note or scratch pad: its window's text cell, left in the result
// slot.
void FormulaTextData(CellId object);

}  // namespace korvel
