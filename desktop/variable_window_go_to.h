#pragma once
// Edit > Go To: the selected-case commands of a variable window in front, and Case #...,
// which selects the case numbered in dialog 1042 in every window of the front relation.

namespace korvel {

void NextSelectedCaseCommand();
void PreviousSelectedCaseCommand();
void TopSelectedCaseCommand();
void BottomSelectedCaseCommand();
void GoToCaseDialog();

}  // namespace korvel
