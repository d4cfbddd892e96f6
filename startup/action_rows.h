#pragma once
// The rows of the statement executors by statement kind (action/statement_executors.h) and
// of the result windows' content routines by analysis subkind (platform/result_content.h).

namespace korvel {

// Every row whose owner is built; the others keep their table's default.
void FillStatementExecutorRows();
void FillResultContentRows();

}  // namespace korvel
