#pragma once
// The statement interpreter of action variables (task level 2). Its stacks are empty until
// statements can be run.

#include <cstdint>

namespace korvel {

struct InterpreterState {
  uint32_t stateStackDepth = 0;
  uint32_t valueStackDepth = 0;
  uint32_t nodeStackDepth = 0;
};

const InterpreterState& GetInterpreterState();
void ResetInterpreterStacks();
void ResetInterpreter();
void RunInterpreterTask();

}  // namespace korvel
