#pragma once
// The state of one send: cleared when a send entry point starts, filled as the selection is
// collected, read while the stream is written. And the preference that the first row of
// every column holds its name.

#include <array>
#include <cstdint>
#include <string>

namespace tolvex {

enum class ColumnKind : int32_t { kNumeric = 0, kText = 1, kDates = 2 };

// One selected worksheet column; rows 0-based, 16383 as the last row is the whole column.
struct ColumnEntry {
  uint8_t column = 0;
  uint16_t firstRow = 0;
  uint16_t lastRow = 0;
  uint32_t sheetId = 0;
  ColumnKind kind = ColumnKind::kNumeric;
};

inline constexpr int32_t kColumnTableCapacity = 256;

struct ColumnTable {
  int32_t count = 0;
  std::array<ColumnEntry, kColumnTableCapacity> entries{};
};

struct SendState {
  std::string outputFileName;  // empty: a temporary file is written
  std::string workbookName;    // Windows-1252, noted when the selection is collected
  bool merge = false;
  bool warned = false;  // a cell warning has been shown for this file
  ColumnTable columns;
};

SendState& GetSendState();
void ClearSendState();

bool FirstRowHoldsNames();
void SetFirstRowHoldsNames(bool names);
// As the library loads: names on.
void ResetNamesPreference();

}  // namespace tolvex
