#pragma once
// The commands that make variables: Data > New > Blank Variable and Manip > Action > New
// Action Variable, and the variables other commands name in the same dialog.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/block_store.h"
#include "store/cell_space.h"

namespace korvel {

// Asks for the name (dialog 601, from "Var" made unique); Cancel makes nothing. The variable
// joins the relation new cases go into ("Data" made when there is none) and is placed and
// queued for update, so that its window opens.
void NewBlankVariable();
// The same question; an action variable (type code 36) filed in "Results" and selected as
// the only icon. False, nothing made, when cancelled or when it cannot be made.
bool NewActionVariable(CellId* out);
void NewActionVariableCommand();
// A member variable of the doubles (the block is taken: freed when nothing is made), named
// in dialog 601 with the list's two prompt items, the name field starting from *name. The
// first one made (*firstMade set) becomes the only selected icon and clears the flag; later
// ones join the selection as X. *cancelled stays set unless a variable is made.
bool MakeNamedVariableFromVector(CellId relationObject, BlockId doubles, CountedString* name,
                                 int16_t list, int16_t promptItem, int16_t secondPromptItem,
                                 bool* firstMade, bool* cancelled);

}  // namespace korvel
