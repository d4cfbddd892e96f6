#pragma once
// Reading a column's cells from the host while its variable is written: chunks of 4096 rows,
// each cell a double of a numeric column or a text of a text or date column.

#include <cstdint>
#include <string>

#include "addin/failure_codes.h"
#include "addin/send_state.h"

namespace tolvex {

inline constexpr int32_t kChunkRows = 4096;
inline constexpr size_t kCellTextLimit = 239;

// "A" to "Z", then "AA" to "IV".
std::string ColumnLetters(uint8_t column);
// The first cell's text with names on; "Col " and the column's letters when that is empty
// or names are off.
std::string VariableName(const ColumnEntry& entry);
// The variable object of the column, at the writer's current depth.
FailureCode WriteVariableObject(const ColumnEntry& entry, int32_t relationId);

}  // namespace tolvex
