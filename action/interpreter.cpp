#include "action/interpreter.h"

#include <algorithm>
#include <cstring>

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

void RunInterpreterStorePass(InterpreterCellStep step) {
  const std::span<uint8_t> bytes = MemHandleBytes(state.valueStack);
  const size_t count = std::min<size_t>(state.valueStackDepth, bytes.size() / 4);
  for (size_t i = 0; i < count; ++i) {
    CellId id = 0;
    std::memcpy(&id, &bytes[i * 4], 4);
    step(&id);
    std::memcpy(&bytes[i * 4], &id, 4);
  }
}

}  // namespace korvel
