#pragma once
// Naming new objects, and renaming them.

#include "foundation/counted_strings.h"
#include "store/cell_space.h"

namespace korvel {

// Names the object (each of its contents, -38, first with the same name). An object whose
// name was empty joins the name index; a renamed one has the index rebuilt on next use and
// tells the objects that read its name.
void NameNewObject(CellId object, const CountedString& name);

}  // namespace korvel
