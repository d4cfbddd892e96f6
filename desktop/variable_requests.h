#pragma once
// The variable kind's (25) answers to the store and the shell: its requests, delivered
// values, its commit before its window closes, and whether the front variable is editable.

#include "store/cell_space.h"

namespace korvel {

// A numbers view answers for its derived variable, a member variable with its text and its
// relation object's relation, a stand-alone variable with nothing of its own.
void AnswerVariableRequest();
// A numbers view or a member variable only beeps; a stand-alone variable takes the value and
// its relation. An object of the kind without its state block is no variable and beeps.
void DeliverVariableValue();
// The relation's pending case edits commit first (a failure keeps the window open), then the
// variable's own change.
bool CommitVariableBeforeClose();
// Run in the variable's window: the delivered value goes (its relation, the shown relation,
// the cached values and the current text), announced as a value and relation change.
void ClearDeliveredValue();
// The kind's discard of computations: a numbers view shows the failure text until it is
// computed again (update state 2), a member drops its cached values and relation, a
// stand-alone variable keeps its delivered value.
void DiscardVariableComputations(CellId variable);
// The text a numbers view shows when its derived variable cannot be computed.
bool ShowNumbersViewFailure(CellId view);
// The numbers view shows the value (as a variable's text) of the relation (-46 from then on).
bool ShowNumbersViewValue(CellId view, CellId value, CellId relation);
// The kind's recompute, run in the window: a numbers view shows its derived variable's text
// and relation, or the failure text when either cannot be had.
void RecomputeNumbersView();
// The front variable may be typed into: a member variable, not a numbers view.
bool VariableFrontEditable();

}  // namespace korvel
