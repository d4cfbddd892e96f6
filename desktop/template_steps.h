#pragma once
// The desktop's part in Clean Datafile's steps over variables and sockets.

#include "store/cell_space.h"

namespace korvel {

// A variable that is not an action variable (neither -31 nor -62) runs its clear step;
// variables keep nothing to clear beyond their data yet, so nothing changes.
void ClearActionVariable(CellId variable);
// The socket stands for nothing afterwards: its -36 is unlinked.
void EmptySocket(CellId socket);

}  // namespace korvel
