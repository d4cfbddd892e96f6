#include "action/interpreter.h"

#include "foundation/task_levels.h"

namespace korvel {

namespace {

constexpr TaskLevel kInterpreterLevel = 2;

InterpreterState state;

}  // namespace

const InterpreterState& GetInterpreterState() { return state; }
void ResetInterpreterStacks() { state = InterpreterState{}; }

bool AllocateInterpreterStacks() {
  return AllocEmptyMemHandle(&state.stateStack) && AllocEmptyMemHandle(&state.valueStack) &&
         AllocEmptyMemHandle(&state.nodeStack);
}

void ResetInterpreter() {
  state.stateStackDepth = 0;
  state.valueStackDepth = 0;
  state.nodeStackDepth = 0;
}

// The interpreter returns to idle when its state stack is empty.
void RunInterpreterTask() {
  if (state.stateStackDepth == 0) ClearTask(kInterpreterLevel);
}

}  // namespace korvel
