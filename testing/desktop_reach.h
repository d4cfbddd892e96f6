#pragma once
// What a user can reach from the desktop: the objects a walk through folders' contents (-6)
// meets, and whether any folder holds itself, directly or through others. Shared by the
// tests of merges and imports and by the fuzz target of the datafile.

#include <set>

#include "store/cell_space.h"

namespace korvel {

// The desktop (role 11), and every object in its contents and, folder by folder, in theirs;
// each once, whatever loops the contents make. Empty without a desktop.
std::set<CellId> ObjectsReachedFromDesktop();
// A live object whose contents hold it, directly or through others; -1 for none.
CellId FolderHoldingItself();

}  // namespace korvel
