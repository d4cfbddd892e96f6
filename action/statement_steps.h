#pragma once
// One statement run by its kind, with the current object the statement node: the control
// flow, the block and call forms, Done, Abort and Beep run here; every other kind goes to
// its executor (action/statement_executors.h). Kinds outside 0-52 do nothing.

#include <array>
#include <cstdint>

#include "action/statement_executors.h"
#include "action/statement_nodes.h"
#include "foundation/task_levels.h"
#include "store/cell_space.h"

namespace korvel {

// A kind run here, given its statement node.
using StatementStep = void (*)(CellId node);
// By statement kind: the step of a kind run here, nullptr where the executor runs it.
extern const std::array<StatementStep, kStatementKindCount> kOwnStatementSteps;

inline StatementStep OwnStepOfKind(uint16_t kind) {
  return kind < kStatementKindCount ? kOwnStatementSteps[kind] : nullptr;
}

void StepStatement();
// The same for the current node and its kind, read by the caller.
void StepStatementOfKind(CellId node, uint16_t kind);
// The same with the executors' table at hand, for a loop that runs many statements.
inline void StepStatementOfKind(CellId node, uint16_t kind,
                                const StatementExecutorTable& executors) {
  const StatementStep step = OwnStepOfKind(kind);
  if (step != nullptr) {
    step(node);
    return;
  }
  // A row nobody filled holds the table's empty routine, which need not be called.
  const StatementExecutor executor = executors.Lookup(kind);
  if (executor != executors.Fallback()) CallRoutine(executor);
}
// The node's computed value tested for truth (the missing value is true) and released;
// false when the node gives no value.
bool EvaluateCondition(CellId node);

}  // namespace korvel
