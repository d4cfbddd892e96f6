#include "addin/send_state.h"

namespace tolvex {

namespace {

SendState state;
bool firstRowHoldsNames = true;

}  // namespace

SendState& GetSendState() { return state; }

void ClearSendState() { state = SendState{}; }

bool FirstRowHoldsNames() { return firstRowHoldsNames; }

void SetFirstRowHoldsNames(bool names) { firstRowHoldsNames = names; }

void ResetNamesPreference() { firstRowHoldsNames = true; }

}  // namespace tolvex
