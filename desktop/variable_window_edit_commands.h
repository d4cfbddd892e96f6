#pragma once
// The Edit menu in a variable window: Cut, Copy, Paste and Clear of whole cases in every
// variable of the relation, Select All, Shift Cases Down and Up of one variable's values (or
// of every window of the editing sequence), and the one level of Undo that can also redo.
// While a line is being edited, Cut, Copy, Paste and Clear act on its text instead.

#include <cstdint>
#include <span>
#include <vector>

#include "store/cell_space.h"

namespace korvel {

// The kind's edit routine: 3 Cut, 4 Copy, 5 Paste, 6 Clear, 9 Shift Cases Down, 10 Up.
void VariableWindowEditItem(int16_t item);
// The same codes and 7 Select All, -2 a new case (typing), on cases.
void VariableWindowEditCommand(int32_t code);
// The relation's case operation from the current window; the undo state follows. The alert
// "The active window is not an editable variable." when its variable has no relation.
bool PerformVariableCaseOperation(int32_t code, int32_t newCases = 0);
// Undo by the variable windows (edit state 3): beeps, changing nothing, when the last
// operation belongs to another relation's windows or to windows this one is not among.
void VariableWindowUndo();
void VariableWindowSelectAll();
// Shift Cases (9, 10) or its undo or redo (-22 to -25) over lines [start, end) of the
// windows, all or none.
bool ShiftCasesInWindows(int32_t code, std::span<const CellId> windows, int32_t start, int32_t end);
// The kind's answer to a case operation that ran (SetCaseRowByKind): the window follows the
// relation's selection and words.
void FinishCaseOperationInWindow(int32_t code);
// The windows a Cut or Copy in the current window copied from: itself, or the whole editing
// sequence when it is in it; the clipboard's owner becomes the cases.
void RememberClipboardWindows();
// The current window alone, or every open window of the editing sequence when it is in it.
std::vector<CellId> WindowsOfOperation();

}  // namespace korvel
