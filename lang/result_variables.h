#pragma once
// Result variables. An analysis, a plot or a transform publishes what it computes as a result
// variable: a derived value whose formula is one call of a result function on the publishing
// object, found again while both exist. Filing result and derived variables in folders is the
// desktop's (desktop/result_variable_filing.h), and so are the companion variable icons that
// show their numbers (desktop/companion_icons.h).

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/cell_space.h"

namespace korvel {

// The result variable of function(object): the one found among the object's users, else a
// new one over a new call node.
bool GetResultVariable(uint16_t function, CellId object, CellId* out);
// Among the object's users a call node of the function whose -36 is the object, and among
// that node's users a result variable (window kind 14) whose formula (-3) is the node.
bool FindResultVariable(CellId object, uint16_t function, CellId* out);
// A new result variable with the node as its formula, unnamed, with its companion icon.
bool NewResultVariableFor(CellId node, CellId* out);

// The object holds -31: it is a companion variable icon, which stands for another object,
// and name lookup skips it.
bool IsCompanionVariable(CellId object);

}  // namespace korvel
