/*
 * Decides for each collected column whether it is written as dates, text or numbers. The format of
 * the first data cell settles dates; otherwise a sample of rows is searched for labels. The result
 * is stored in the column's entry.
 */
#include <algorithm>
#include <string>

#include "addin/host_calls.h"
#include "addin/host_text.h"
#include "addin/selection.h"

namespace tolvex {

namespace {

constexpr int32_t kSampleStep = 10;
constexpr int32_t kSampleReach = 1000;
// A text starting with this byte never counts as a label.
constexpr char kNotALabelMark = static_cast<char>(0xA5);

// CELL of the cell with the info text; an empty text when the host gives none.
std::string CellInfoText(std::string_view info, const ColumnEntry& entry, int32_t row) {
  HostResult answer;
  if (CallHost(HostFunction::kCell, answer.Fill(),
               {TempText(info),
                TempCellReference(entry.sheetId, static_cast<uint16_t>(row), entry.column)}) !=
      kHostSucceeded) {
    return {};
  }
  return OperandText(*answer);
}

}  // namespace

void DetectColumnKind(ColumnEntry* entry) {
  entry->kind = ColumnKind::kNumeric;
  const int32_t firstDataRow = entry->firstRow + (FirstRowHoldsNames() ? 1 : 0);
  const std::string format = CellInfoText("format", *entry, firstDataRow);
  // Only lower-case letters count, so "D-MMM-YY" does not make dates.
  if (!format.empty() && (format[0] == 'y' || format[0] == 'm' || format[0] == 'd')) {
    entry->kind = ColumnKind::kDates;
    return;
  }
  int32_t samples = 0;
  int32_t labels = 0;
  // The reach is measured from the column's first row, even when that holds the name.
  const int32_t lastSample = std::min<int32_t>(entry->firstRow + kSampleReach, entry->lastRow);
  for (int32_t row = firstDataRow; row <= lastSample; row += kSampleStep) {
    ++samples;
    if (CellInfoText("type", *entry, row) != "l") continue;
    const std::string text = GetCellText(entry->sheetId, static_cast<uint16_t>(row), entry->column);
    // "12abc" reads as 12 and is no label; "0abc" and an empty text are.
    if ((text.empty() || text[0] != kNotALabelMark) && LeadingNumber(text) == 0.0) ++labels;
  }
  // More than a tenth is needed: of 20 samples, 2 labels give 20 > 20, false, and 3 give 30 > 20.
  if (samples > 0 && kSampleStep * labels > samples) entry->kind = ColumnKind::kText;
}

void DetectColumnKinds() {
  ColumnTable& table = GetSendState().columns;
  for (int32_t i = 0; i < table.count; ++i) DetectColumnKind(&table.entries[static_cast<size_t>(i)]);
}

}  // namespace tolvex
