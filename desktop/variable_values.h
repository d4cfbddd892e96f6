#pragma once
// Where a variable's values live while a case operation changes its relation: the kind-25
// state block's current text, the text before the change and the holder of the values before
// it. A variable without an open window has its text rebuilt from the saved text through the
// relation's case index vector.

#include <cstdint>
#include <span>

#include "store/cell_space.h"
#include "store/text_vectors.h"

namespace korvel {

struct VariableCells {
  CellId currentText = kNoCell;
  CellId textBeforeChange = kNoCell;
  CellId holder = kNoCell;  // the values before the change; none while unchanged
};
bool ReadVariableCells(CellId variable, VariableCells* out);

// The value as the text of a variable: numbers as the shortest text that reads back as the
// same double, anything else as ToTextVector gives it. A new text cell.
bool VariableTextFromValue(CellId value, CellId* out);
// True when the change may go ahead: the variable's values move to a new holder and its text
// becomes the text before the change. A numbers view and a variable without a relation
// object refuse with their alerts.
bool BeginVariableChange(CellId variable);
// BeginVariableChange of each, in all or in none: every variable is checked, and has what its
// change needs, before any begins (a change begun drops the variable's current text).
bool BeginVariableChanges(std::span<const CellId> variables);
// Makes sure the current text exists. While the window is open, from its lines (the edited
// line as typed so far). Else from its data, as empty items per case of its relation, or,
// while it is changed, the saved items through the relation's index vector (an index of
// -1, or one outside the saved text, an empty item).
bool LoadVariableText(CellId variable);
// LoadVariableText in two steps, for a commit that must change nothing until it cannot fail:
// the texts it would make (each none when not needed), then setting them, which takes the
// references and cannot fail once ReserveVariableTextChange and a property entry for the
// cached text are had.
bool MakeVariableText(CellId variable, CellId* text, CellId* textBefore);
void SetMadeVariableText(CellId variable, CellId text, CellId textBefore);
bool ReserveVariableTextChange(CellId variable);
// The variable's text (-27) and current text become the cell, each retained.
bool SetVariableText(CellId variable, CellId text);
// With the current text made, the holder and the text before the change are dropped.
bool CommitVariableChange(CellId variable);
// The variable's cached data (-96) and text (-27) are released and dropped.
void DropVariableCache(CellId variable);
// The current text is released and set to none.
void ClearVariableText(CellId variable);
// The item count of the variable's current text; -1 without one.
int32_t VariableTextCount(CellId variable);

}  // namespace korvel
