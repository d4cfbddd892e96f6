#include "startup/action_rows.h"

#include <array>
#include <cstdint>

#include "action/statement_executors.h"
#include "platform/result_content.h"

namespace korvel {

namespace {

struct ExecutorRow {
  uint16_t kind;
  StatementExecutor executor;  // nullptr: not built yet, the row does nothing
};

// The statements that are not control flow; the interpreter runs kinds 2, 3, 7, 9, 10, 12,
// 14, 32, 39, 43, 44, 48 and 52 itself, and kinds 4-6, 13, 34-38 and 46 are nothing.
constexpr std::array<ExecutorRow, 30> kExecutorRows = {{
    {0, nullptr},   // ExecuteSimultaneousLet
    {1, nullptr},   // ExecuteOpenList
    {8, nullptr},   // ExecuteAssign
    {11, nullptr},  // Minimize
    {15, nullptr},  // ExecuteCaseAttributeFromY: SetSelectionFromVariable
    {16, nullptr},  // AddColoursByRanks
    {17, nullptr},  // AddColoursByGroup
    {18, nullptr},  // AddSymbolsByGroup
    {19, nullptr},  // AddSymbolsByIndices
    {20, nullptr},  // AddColoursByIndices
    {21, nullptr},  // AddColoursLinear
    {22, nullptr},  // ExecuteAssignCaseAttribute, mode 0 (selection)
    {23, nullptr},  // ExecuteAssignRandom, uniform
    {24, nullptr},  // ExecuteAssignCaseAttribute, mode 1 (symbol)
    {25, nullptr},  // ExecuteAssignCaseAttribute, mode 2 (colour)
    {26, nullptr},  // ExecuteAssignConstant 0
    {27, nullptr},  // ExecuteStep, increment
    {28, nullptr},  // ExecuteAssignRandom, normal
    {29, nullptr},  // ExecuteAddTo
    {30, nullptr},  // ExecuteSimultaneousAppend
    {31, nullptr},  // ExecuteAssignConstant, the empty vector
    {33, ExecuteWindowStatement},  // open
    {40, nullptr},  // ExecuteStep, decrement
    {41, nullptr},  // ExecuteAssignConstant true
    {42, nullptr},  // ExecuteAssignConstant false
    {45, nullptr},  // ExecuteShowSlide
    {47, ExecuteWindowStatement},  // close
    {49, ExecuteCall},
    {50, nullptr},  // ExecuteBeepOrLeave, leave the slide show
    {51, ExecuteWindowStatement},  // update
}};

struct ContentRow {
  uint16_t subkind;
  ResultContent routine;  // nullptr: not built yet, the row does nothing
};

constexpr std::array<ContentRow, 13> kContentRows = {{
    {3, nullptr},   // FrequencyBreakdownsContent
    {4, nullptr},   // ContingencyTablesContent
    {7, nullptr},   // ReportsByGroupsContent
    {9, nullptr},   // PlotInfoContent
    {10, nullptr},  // CrossedVariableContent
    {12, nullptr},  // SlideWindowContent
    {15, nullptr},  // ReportsContent
    {16, nullptr},  // CommandViewContent
    {21, nullptr},  // ReportsMultipleContent
    {22, nullptr},  // HotRelationalVarContent
    {23, nullptr},  // ReportsMultivariateContent
    {24, nullptr},  // ScalarDisplayContent
    {25, nullptr},  // RelationalValuesContent
}};

}  // namespace

void FillStatementExecutorRows() {
  StatementExecutorTable& table = StatementExecutorByKind();
  for (const ExecutorRow& row : kExecutorRows) table.Fill(row.kind, row.executor);
}

void FillResultContentRows() {
  ResultContentTable& table = ResultContentBySubkind();
  for (const ContentRow& row : kContentRows) table.Fill(row.subkind, row.routine);
}

}  // namespace korvel
