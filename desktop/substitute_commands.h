#pragma once
// Data > "Substitute Y for X": everything that uses X is re-pointed to Y, once per Y-X pair,
// and X is left without users.

#include "store/cell_space.h"

namespace korvel {

// Command 137: SubstituteInPair over the pairs of the selection, busy meanwhile.
void SubstituteYForXCommand();
// Refused with a stop message when y is x or uses it; otherwise x's dependents are told it
// changed and its users redirected to y.
void SubstituteInPair(CellId y, CellId x, CellId selector);

}  // namespace korvel
