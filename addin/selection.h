#pragma once
// From a worksheet selection to the columns of the send: the current selection or a host
// reference, a selection text, an automation range object; whole rows and columns cut to
// the used part of the sheet; and each column's kind.

#include <cstdint>
#include <string_view>

#include "addin/automation.h"
#include "addin/failure_codes.h"
#include "addin/host_interface.h"
#include "addin/send_state.h"

namespace tolvex {

using ColumnRoutine = FailureCode (*)(const ColumnEntry& entry, void* value);

// Calls the routine with every column of the operand's selection (none, or a missing
// operand: the current selection), area by area and left to right in each.
FailureCode ForEachSelectedColumn(const HostOperand* operand, ColumnRoutine routine,
                                  void* value);
// Appends the entry, whole column cut to the used rows, to the send's column table.
FailureCode AddColumnEntry(const ColumnEntry& entry, void* value);
// Appends the columns a text such as "A1:B10,D1:D10" names; "!" first adds every
// single-column defined name.
FailureCode ParseSelectionText(std::string_view text);
// The columns of the range object's "Address".
FailureCode ColumnsFromRangeObject(DispatchObject* const* object);
// The current selection into a cleared column table, each column's kind decided.
FailureCode CollectSelectionColumns();

// The last used cell of the sheet: 16383 and 255 when the host cannot say. Finding it moves
// the selection, which is put back with whole columns and rows cut to the used part.
struct UsedExtent {
  uint16_t lastRow = kLastSheetRow;
  uint8_t lastColumn = kLastSheetColumn;
};
UsedExtent GetUsedExtent();
uint16_t LastUsedRow();
uint8_t LastUsedColumn();

void DetectColumnKind(ColumnEntry* entry);
void DetectColumnKinds();

}  // namespace tolvex
