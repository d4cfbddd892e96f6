#pragma once
// Filing result and derived variables: a published result variable without an owner goes
// into the folder its kind calls for, a new derived variable into its relation's folder or
// the Derived folder, its icon selected alone when asked.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/cell_space.h"

namespace korvel {

// The preference "Put D&erived With Relation".
inline constexpr int16_t kPutDerivedWithRelationFlag = 48;

// The result variable of function(object) (GetResultVariable); a variable without an owner
// is then filed by its kind.
bool GetResultVariableAndPlace(uint16_t function, CellId object, CellId* out);
// A new derived variable (type code 10) with the tree as its formula, named, and filed.
bool NewDerivedVariableFromTree(CellId tree, const CountedString& name, CellId* out);
// The same, then its icon is selected alone.
bool NewDerivedVariableAndSelect(CellId tree, const CountedString& name);
// With "Put Derived With Relation" (flag 48) on: into the destination folder when one is
// set, else into the folder of the variable's relation. Otherwise, or when that fails, into
// the Derived folder (role 6), which is the destination folder when one is set.
void PlaceNewVariableIcon(CellId object);

}  // namespace korvel
