#pragma once
// Every object of the document reached from the desktop: the desktop itself, then, depth
// first, the contents of folders (-6), the items of corkboards (-23) and the lists of
// slides (-99).

#include <vector>

#include "store/cell_space.h"

namespace korvel {

// The desktop first, then what lies below it, each object once: a folder that a damaged
// file lets hold itself, directly or through others, is entered only once. Empty when no
// desktop is set.
std::vector<CellId> DocumentObjects();

// The routine for each object of DocumentObjects, in its order. The list is taken before
// the first call, so a routine that moves icons changes nothing of the walk.
template <typename Routine>
void ForEachDocumentObject(Routine routine) {
  for (const CellId object : DocumentObjects()) routine(object);
}

}  // namespace korvel
