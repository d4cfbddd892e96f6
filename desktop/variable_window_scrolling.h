#pragma once
// Scrolling variable windows: every window of a relation shows the relation's first
// visible case; the scroll bar's steps and thumb, making a line visible, and the Go To
// commands that find selected lines.

#include <cstdint>

#include "store/cell_space.h"

namespace korvel {

// The line clamped into [0, MaxFirstVisibleLine] becomes the relation's first visible case,
// and every open window of the relation shows it.
void ScrollVariableWindowsTo(int32_t line);
// The kind's answer to the relation's new first visible case (SetTopCaseByKind).
void ApplyFirstVisibleLine(int32_t line);
void StepScrollVariableWindow(bool forward, bool page);
void ScrollVariableWindowToBarValue(bool vertical);
void MakeLineVisible(int32_t line);
// The listener of the relation's scroll: the open variable windows of the relation apply it.
void ScrollOpenVariableWindows(CellId relation, int32_t line);
// The open windows of the relation object's members are told of a case operation.
void TellOpenMemberWindows(CellId relationObject, int32_t code);

// Edit > Go To in a variable window in front.
void NextSelectedCase();
void PreviousSelectedCase();
void TopSelectedCase();
void BottomSelectedCase();
// The kind's GoToCaseByKind: the case becomes the only selected one and is made visible.
void GoToVariableWindowCase(int32_t caseNumber);

}  // namespace korvel
