#pragma once
// The statement interpreter of action variables (task level 2). Its stacks are empty until
// statements can be run.

#include <cstdint>

#include "foundation/handles.h"
#include "store/cell_space.h"

namespace korvel {

struct InterpreterState {
  uint32_t stateStackDepth = 0;
  uint32_t valueStackDepth = 0;
  uint32_t nodeStackDepth = 0;
  MemHandle stateStack = kNoMemHandle;
  MemHandle valueStack = kNoMemHandle;
  MemHandle nodeStack = kNoMemHandle;
};

const InterpreterState& GetInterpreterState();
void ResetInterpreterStacks();
// Start-up: the three stacks as empty handles; false when one cannot be made.
bool AllocateInterpreterStacks();
void ResetInterpreter();
void RunInterpreterTask();

// The cells the interpreter holds (its value stack, one cell id per entry) are roots of the
// whole-store passes: marked, counted, checked and renumbered with the store. The step may
// change an id; the changed id is kept.
using InterpreterCellStep = void (*)(CellId* id);
void RunInterpreterStorePass(InterpreterCellStep step);

}  // namespace korvel
