// Which statement kinds the interpreter runs itself and which go to their executors.

#include "action/statement_steps.h"

#include <gtest/gtest.h>

#include <set>

#include "action/interpreter.h"
#include "action/statement_executors.h"
#include "action/statement_nodes.h"
#include "foundation/error_state.h"
#include "store/cell_constructors.h"
#include "store/slot_lists.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

std::set<uint16_t> executed;
void NoteExecutor() { executed.insert(CurrentStatementKind()); }

using StatementDispatch = ObjectStoreTest;

// Control flow, the block and call forms, Done, Abort and Beep never reach an executor; every
// other kind of 0-52 reaches its own, and a kind outside reaches none.
TEST_F(StatementDispatch, TheInterpreterRunsItsOwnKindsAndHandsOnTheRest) {
  const std::set<uint16_t> own = {2, 3, 7, 9, 10, 12, 14, 32, 39, 43, 44, 48, 52};
  StatementExecutorTable& table = StatementExecutorByKind();
  for (int64_t kind = 0; kind < kStatementKindCount; ++kind) table.Fill(kind, NoteExecutor);
  executed.clear();
  std::set<uint16_t> expected;
  for (uint16_t kind = 0; kind <= 53; ++kind) {
    CellId node = kNoCell;
    ASSERT_TRUE(NewStatementCell(kind, &node));
    {
      const CurrentObjectScope current(node);
      StepStatement();
    }
    ResetInterpreter();
    ClearError();
    if (kind < kStatementKindCount && !own.contains(kind)) expected.insert(kind);
  }
  EXPECT_EQ(executed, expected);
  table.Clear();
}

}  // namespace
}  // namespace korvel
