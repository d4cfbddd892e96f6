// The rows of the statement executors by statement kind and of the result windows' content
// routines by analysis subkind, against the tables of statements and result windows.

#include "startup/action_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "action/statement_executors.h"
#include "foundation/handles.h"
#include "platform/result_content.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

// How each statement kind runs: the interpreter itself, no statement at all, an executor
// built now, or an executor whose owner is not built yet (named by its routine).
constexpr void (*kNothing)() = DoNothing;

enum class Runs { Interpreter, Nothing, Window, Call, Unbound };

struct KindRow {
  uint16_t kind;
  Runs runs;
  const char* owner;  // the executor that is to fill an unbound row
};

// The table of statement kinds, kind by kind.
constexpr std::array<KindRow, 53> kKinds = {{
    {0, Runs::Unbound, "ExecuteSimultaneousLet"},
    {1, Runs::Unbound, "ExecuteOpenList"},
    {2, Runs::Interpreter, ""},  // Closes All Windows
    {3, Runs::Interpreter, ""},  // BLOCK
    {4, Runs::Nothing, ""},
    {5, Runs::Nothing, ""},
    {6, Runs::Nothing, ""},
    {7, Runs::Interpreter, ""},  // If
    {8, Runs::Unbound, "ExecuteAssign"},
    {9, Runs::Interpreter, ""},   // While
    {10, Runs::Interpreter, ""},  // Repeat
    {11, Runs::Unbound, "Minimize"},
    {12, Runs::Interpreter, ""},  // Loop
    {13, Runs::Nothing, ""},
    {14, Runs::Interpreter, ""},  // Done
    {15, Runs::Unbound, "ExecuteCaseAttributeFromY"},
    {16, Runs::Unbound, "ExecuteCaseAttributeFromY"},
    {17, Runs::Unbound, "ExecuteCaseAttributeFromY"},
    {18, Runs::Unbound, "ExecuteCaseAttributeFromY"},
    {19, Runs::Unbound, "ExecuteCaseAttributeFromY"},
    {20, Runs::Unbound, "ExecuteCaseAttributeFromY"},
    {21, Runs::Unbound, "ExecuteCaseAttributeFromY"},
    {22, Runs::Unbound, "ExecuteAssignCaseAttribute"},
    {23, Runs::Unbound, "ExecuteAssignRandom"},
    {24, Runs::Unbound, "ExecuteAssignCaseAttribute"},
    {25, Runs::Unbound, "ExecuteAssignCaseAttribute"},
    {26, Runs::Unbound, "ExecuteAssignConstant"},
    {27, Runs::Unbound, "ExecuteStep"},
    {28, Runs::Unbound, "ExecuteAssignRandom"},
    {29, Runs::Unbound, "ExecuteAddTo"},
    {30, Runs::Unbound, "ExecuteSimultaneousAppend"},
    {31, Runs::Unbound, "ExecuteAssignConstant"},
    {32, Runs::Interpreter, ""},  // call (node)
    {33, Runs::Window, ""},       // open
    {34, Runs::Nothing, ""},      // the palette's placeholders, 34 to 38 and 46
    {35, Runs::Nothing, ""},
    {36, Runs::Nothing, ""},
    {37, Runs::Nothing, ""},
    {38, Runs::Nothing, ""},
    {39, Runs::Interpreter, ""},  // If Else
    {40, Runs::Unbound, "ExecuteStep"},
    {41, Runs::Unbound, "ExecuteAssignConstant"},
    {42, Runs::Unbound, "ExecuteAssignConstant"},
    {43, Runs::Interpreter, ""},  // block
    {44, Runs::Interpreter, ""},  // Abort
    {45, Runs::Unbound, "ExecuteShowSlide"},
    {46, Runs::Nothing, ""},
    {47, Runs::Window, ""},       // close
    {48, Runs::Interpreter, ""},  // Beep
    {49, Runs::Call, ""},
    {50, Runs::Unbound, "ExecuteBeepOrLeave"},
    {51, Runs::Window, ""},       // update
    {52, Runs::Interpreter, ""},  // With
}};

TEST(ActionRows, EveryStatementKindHasTheExecutorOfItsRow) {
  ResetAllModulesForTest();
  const StatementExecutorTable& table = StatementExecutorByKind();
  for (size_t i = 0; i < kKinds.size(); ++i) {
    const KindRow& row = kKinds[i];
    ASSERT_EQ(row.kind, i);
    StatementExecutor expected = kNothing;
    if (row.runs == Runs::Window) expected = ExecuteWindowStatement;
    if (row.runs == Runs::Call) expected = ExecuteCall;
    EXPECT_EQ(table.Lookup(row.kind), expected) << row.kind << " " << row.owner;
  }
  EXPECT_EQ(table.Lookup(53), kNothing);
  EXPECT_EQ(table.Lookup(-1), kNothing);
}

struct SubkindRow {
  uint16_t subkind;
  const char* owner;  // the content routine that is to fill the row
};

// The result windows with content of their own; the result-layout emitter they need is not
// built, so each row is the empty routine for now.
constexpr std::array<SubkindRow, 13> kContentOwners = {{
    {3, "FrequencyBreakdownsContent"},
    {4, "ContingencyTablesContent"},
    {7, "ReportsByGroupsContent"},
    {9, "PlotInfoContent"},
    {10, "CrossedVariableContent"},
    {12, "SlideWindowContent"},
    {15, "ReportsContent"},
    {16, "CommandViewContent"},
    {21, "ReportsMultipleContent"},
    {22, "HotRelationalVarContent"},
    {23, "ReportsMultivariateContent"},
    {24, "ScalarDisplayContent"},
    {25, "RelationalValuesContent"},
}};

TEST(ActionRows, EveryResultSubkindHasTheContentRoutineOfItsRow) {
  ResetAllModulesForTest();
  for (int32_t subkind = 0; subkind <= 30; ++subkind) {
    std::string owner = "none: the empty routine";
    for (const SubkindRow& row : kContentOwners) {
      if (row.subkind == subkind) owner = row.owner;
    }
    EXPECT_EQ(ResultContentRoutine(subkind), kNothing) << subkind << " " << owner;
    EXPECT_FALSE(ResultContentBySubkind().Filled(subkind)) << subkind << " " << owner;
  }
  EXPECT_EQ(ResultContentRoutine(255), kNothing);
  EXPECT_EQ(ResultContentRoutine(-1), kNothing);
}

}  // namespace
}  // namespace korvel
