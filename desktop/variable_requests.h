#pragma once
// The variable kind's (25) answers to the store and the shell: its requests, delivered
// values, its commit before its window closes, and whether the front variable is editable.

namespace korvel {

// A numbers view answers for its derived variable, a member variable with its text and its
// relation object's relation, a stand-alone variable with nothing of its own.
void AnswerVariableRequest();
// A numbers view or a member variable only beeps; a stand-alone variable takes the value and
// its relation.
void DeliverVariableValue();
// The relation's pending case edits commit first (a failure keeps the window open), then the
// variable's own change.
bool CommitVariableBeforeClose();
// The front variable may be typed into: a member variable, not a numbers view.
bool VariableFrontEditable();

}  // namespace korvel
