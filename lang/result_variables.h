#pragma once
// Result variables and companion variables. An analysis, a plot or a transform publishes
// what it computes as a result variable: a derived value whose formula is one call of a
// result function on the publishing object, found again while both exist. A companion
// variable is the variable icon that shows the numbers of an object without an icon of its
// own. New derived variables are filed here too.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/cell_space.h"

namespace korvel {

// The result variable of function(object): the one found among the object's users, else a
// new one over a new call node.
bool GetResultVariable(uint16_t function, CellId object, CellId* out);
// The same; a variable without an owner is then filed by its kind.
bool GetResultVariableAndPlace(uint16_t function, CellId object, CellId* out);
// Among the object's users a call node of the function whose -36 is the object, and among
// that node's users a result variable (window kind 14) whose formula (-3) is the node.
bool FindResultVariable(CellId object, uint16_t function, CellId* out);
// A new result variable with the node as its formula, unnamed, with its companion icon.
bool NewResultVariableFor(CellId node, CellId* out);
// A new derived variable (type code 10) with the tree as its formula, named, and filed.
bool NewDerivedVariableFromTree(CellId tree, const CountedString& name, CellId* out);
// The same, then its icon is selected alone.
bool NewDerivedVariableAndSelect(CellId tree, const CountedString& name);
// With "Put Derived With Relation" (flag 48) on: into the destination folder when one is
// set, else into the folder of the variable's relation. Otherwise, or when that fails, into
// the Derived folder (role 6), which is the destination folder when one is set.
void PlaceNewVariableIcon(CellId object);

// -32, else a companion made now.
bool GetCompanionVariable(CellId object, CellId* out);
// A new companion icon, made the object's main view.
bool MakeCompanionVariable(CellId object, CellId* out);
// Code 21's step after creation: the result variable's companion icon, its main view.
bool GiveCompanionVariable(CellId object);
// The object holds -31: it stands for another object, and name lookup skips it.
bool IsCompanionVariable(CellId object);

}  // namespace korvel
