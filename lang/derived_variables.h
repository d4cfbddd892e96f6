#pragma once
// When formula text becomes a tree: a derived variable's formula is compiled on first demand
// from its formula window's text, with the variable as the formula's owner. The commands
// that compile on the user's demand (the expression window's Evaluate, Evaluate Derived
// Variable) are the desktop's (desktop/derived_variable_commands.h).

#include "foundation/error_state.h"
#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr ErrorCode kTextError = 701;

// The current window's text cell, retained, taken from the result slot; -1 without one.
CellId TakeWindowTextCell();
// The characters of a string cell; none for any other cell.
BlockId TextBlockOf(CellId cell);
// Compiles the current formula window's text with the window's object as owner; the tree is
// left in the result slot, nothing when a syntax error is pending.
void CompilePendingFormula();
// The data request of a note or scratch pad: its window's text cell, left in the result
// slot.
void FormulaTextData(CellId object);

}  // namespace korvel
