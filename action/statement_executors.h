#pragma once
// The executors of the statements that are not control flow, by statement kind: each acts
// on the current statement node (CurrentSlotObject). The table is filled at start-up; a row
// nobody filled, and any kind outside 0-52, does nothing.

#include <cstdint>

#include "action/statement_nodes.h"
#include "foundation/hooks.h"
#include "store/cell_space.h"

namespace korvel {

using StatementExecutor = void (*)();
using StatementExecutorTable = KindTable<StatementExecutor, kStatementKindCount>;

StatementExecutorTable& StatementExecutorByKind();
void ResetStatementExecutors();
void RunStatementExecutor(uint16_t kind);

// Open (33), close (47) and update (51) of the window of -36, followed through link
// objects; a broken link does nothing.
void ExecuteWindowStatement();
// Call (49): runs what -36 leads to (CallObject).
void ExecuteCall();
// An action object's or a button's program is scheduled; a socket leads on to the object it
// holds, a formula or variable to the one object its value refers to. What leads nowhere
// beeps, and so does a chain that comes back on itself: it is followed for at most as many
// steps as there are cells.
void CallObject(CellId object);

}  // namespace korvel
