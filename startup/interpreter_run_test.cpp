// The statement interpreter in the running program: a long loop started at one idle turn
// runs at level 2 between the other levels, and Escape ends it through the error report.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "action/interface_statements.h"
#include "action/interpreter.h"
#include "action/statement_executors.h"
#include "action/statement_nodes.h"
#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "store/cell_constructors.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/slot_lists.h"
#include "store/sub_objects.h"
#include "testing/block_fixtures.h"
#include "testing/program_scenario.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

struct Seen {
  int64_t runs = 0;
  int64_t runsAtStart = -1;
  int32_t states = -1;
  int32_t nodes = -1;
  int32_t values = -1;
  bool levelTwoPending = true;
  bool errorPending = true;
  ErrorCode reported = 0;
};
Seen seen;

// Escape goes down while the loop runs, after its fiftieth statement.
void CountRun() {
  if (++seen.runs == 50) os::Headless().TapEscape();
  if (seen.runs == 1000000) SetDoneFlag(true);  // never reached while Escape works
}

CellId NewStatement(uint16_t kind) {
  CellId node = kNoCell;
  EXPECT_TRUE(NewStatementCell(kind, &node));
  return node;
}

// A Loop over a BLOCK of statements that do nothing, held by an object filed on the desktop.
void StartLongLoop() {
  StatementExecutorByKind().Fill(kEmptyStatement, CountRun);
  CellId root = kNoCell;
  ASSERT_TRUE(GetRoleObject(kRootFolderRole, &root));
  const CellId block = NewStatement(kBlockStatement);
  ASSERT_TRUE(AttachSubObjectList(
      block, fixtures::MakeBlock(std::vector<CellId>{NewStatement(kEmptyStatement),
                                                     NewStatement(kEmptyStatement)})));
  const CellId loop = NewStatement(kLoopStatement);
  ASSERT_TRUE(AttachSubObject(loop, block, kStatementBodyKey));
  CellId holder = kNoCell;
  ASSERT_TRUE(NewObjectCell(&holder));
  ASSERT_TRUE(SetProperty(holder, kShownInFolderKey, root));
  ASSERT_TRUE(AttachSubObject(holder, loop, kStatementBodyKey));
  seen.runsAtStart = seen.runs;
  os::Headless().SetFocus(true);
  RunActionStatement(loop);
}

void LookAfterTheLoop() {
  const InterpreterState& state = GetInterpreterState();
  seen.states = state.stateStack.count;
  seen.nodes = state.nodeStack.count;
  seen.values = state.valueStack.count;
  seen.levelTwoPending = TaskIsPending(kInterpreterLevel);
  seen.errorPending = ErrorPending();
  seen.reported = GetErrorState().lastReportedCode;
  StatementExecutorByKind().Fill(kEmptyStatement, nullptr);
}

TEST(InterpreterRun, EscapeDuringALongLoopLeavesTheStacksEmptyAndLevelTwoClear) {
  ResetAllModulesForTest();
  seen = Seen{};
  const ScenarioStep steps[] = {StartLongLoop, LookAfterTheLoop};
  RunProgramScenario(640, 480, steps, 2);
  EXPECT_EQ(seen.runsAtStart, 0);
  EXPECT_GE(seen.runs, 50);
  EXPECT_LT(seen.runs, 100000);
  EXPECT_EQ(seen.states, 0);
  EXPECT_EQ(seen.nodes, 0);
  EXPECT_EQ(seen.values, 0);
  EXPECT_FALSE(seen.levelTwoPending);
  EXPECT_FALSE(seen.errorPending);
  EXPECT_EQ(seen.reported, kUserCancelled);
  ResetAllModulesForTest();
}

}  // namespace
}  // namespace korvel
