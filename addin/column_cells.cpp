/*
 * Writes one selected column as a variable object of the send stream. WriteVariableObject writes
 * the name and the relation, then passes the data rows to the numeric or the text writer. Both
 * take the cells from the host through FetchChunk, a chunk at a time, and convert each cell by its
 * own type, not by the column's kind alone. Doubles go out as they are converted, while texts are
 * gathered first because their total size precedes them in the stream. The first failure ends the
 * work and is returned with the object still open.
 */
#include "addin/column_cells.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>

#include "addin/error_report.h"
#include "addin/growable_buffer.h"
#include "addin/host_calls.h"
#include "addin/host_text.h"
#include "addin/send_stream.h"
#include "addin/stream_writer.h"

namespace tolvex {

namespace {

constexpr int32_t kVariableTypeCode = 3;
constexpr int32_t kTextVectorTypeCode = 4;
constexpr int32_t kRelationKind = 0;
constexpr int32_t kDataKind = 1;
constexpr int32_t kRealElements = 2;
constexpr int32_t kDoubleSize = 6;
constexpr int16_t kDisplayedText = 53;

// The missing value: the quiet NaN whose high word is 0xFFF80000.
const double kMissingValue = std::bit_cast<double>(uint64_t{0xFFF8000000000000});

// At most one cell warning for each file, whichever comes first.
void WarnOnce(int32_t stringId) {
  // The flag lives in the send state, so numeric and text columns share the one warning.
  SendState& state = GetSendState();
  if (state.warned) return;
  state.warned = true;
  ReportAddInError(stringId);
}

// Rows first to last of the column as an array of values that the host filled.
FailureCode FetchChunk(const ColumnEntry& entry, int32_t first, int32_t last,
                       HostResult* values) {
  const int32_t code = CoerceOperand(
      TempSheetReference(entry.sheetId, static_cast<uint16_t>(first),
                         static_cast<uint16_t>(last), entry.column, entry.column),
      OperandType::kArray, values);
  // An uncalculated sheet gets its own code, so that it is not reported as data that cannot be
  // read.
  if (code == kHostUncalculated) return kRecalculationNeeded;
  if (code == kMissingTempOperand) return kOutOfMemory;
  // The writers index the values up to last - first without another check, so a smaller array has
  // to be refused here. Rows 0 to 4095 need at least 4096 cells.
  if (code != kHostSucceeded || (*values)->type != OperandType::kArray ||
      (*values)->value.array.values == nullptr ||
      int32_t{(*values)->value.array.rows} * (*values)->value.array.columns < last - first + 1) {
    return kCannotExtractData;
  }
  return kNoFailure;
}

// A text counts by the number it begins with: "12abc" gives 12 and "none" gives 0. An empty cell
// becomes the missing value rather than 0, so the two stay distinguishable in the stream.
double NumericCellValue(const HostOperand& value) {
  switch (value.type) {
    case OperandType::kNumber:
      return value.value.number;
    case OperandType::kText:
      WarnOnce(kStringInNumericColumnString);
      return LeadingNumber(CountedText(value.value.text));
    case OperandType::kBoolean:
      return value.value.boolean != 0 ? 1.0 : 0.0;
    case OperandType::kError:
      WarnOnce(kErrorCellString);
      return 0.0;
    case OperandType::kEmpty:
      return kMissingValue;
    case OperandType::kInteger:
      return value.value.integer;
    default:
      return 0.0;
  }
}

// Asks the host for the cell as it is shown, for example "1-Jan-24" for 45292. When the host fails
// or answers something other than a text, the number itself is written, so the row still has a
// text.
std::string DisplayedText(const ColumnEntry& entry, int32_t row, double number) {
  HostResult shown;
  if (CallHost(HostFunction::kGetCell, shown.Fill(),
               {TempInteger(kDisplayedText),
                TempCellReference(entry.sheetId, static_cast<uint16_t>(row), entry.column)}) ==
          kHostSucceeded &&
      shown->type == OperandType::kText) {
    return OperandText(*shown);
  }
  return FormatShortest(number);
}

std::string TextCellValue(const HostOperand& value, const ColumnEntry& entry, int32_t row) {
  switch (value.type) {
    case OperandType::kNumber:
      // Numbers of a date column cost one more host call per cell; those of a text column are
      // formatted here.
      if (entry.kind == ColumnKind::kDates) return DisplayedText(entry, row, value.value.number);
      return FormatShortest(value.value.number);
    case OperandType::kText:
      // The cut at 239 bytes keeps the text's length within the single byte that WriteTextData
      // stores for it.
      return std::string(CountedText(value.value.text).substr(0, kCellTextLimit));
    case OperandType::kBoolean:
      return value.value.boolean != 0 ? "true" : "false";
    case OperandType::kError:
      WarnOnce(kErrorCellString);
      return {};
    case OperandType::kInteger:
      return FormatInteger(value.value.integer);
    default:
      return {};
  }
}

FailureCode WriteNumericData(const ColumnEntry& entry, int32_t firstRow, int32_t rows) {
  // The block is announced with its row count before any cell is fetched, so the loop must produce
  // exactly one double for each row.
  BeginBlockProperty(kDataKind, kRealElements, kDoubleSize, rows);
  for (int32_t first = firstRow; first < firstRow + rows; first += kChunkRows) {
    // The last row is inclusive. For 8193 rows from row 0 the chunks are 0 to 4095, 4096 to 8191
    // and 8192 alone.
    const int32_t last = std::min(first + kChunkRows, firstRow + rows) - 1;
    HostResult values;
    if (FailureCode failure = FetchChunk(entry, first, last, &values); failure != kNoFailure) {
      return failure;
    }
    // The cells belong to the result above, so they may be used only within this pass of the loop.
    const HostOperand* cells = values->value.array.values;
    const size_t count = static_cast<size_t>(last - first + 1);
    // The doubles go straight into the writer's buffer, as many as it has room for.
    for (size_t done = 0; done < count;) {
      const std::span<uint8_t> space = StreamSpace((count - done) * sizeof(double));
      // Only whole doubles are placed: 20 bytes of space take two and leave 4 bytes over. With no
      // space at all, n covers the rest of the chunk, whose cells are still converted, and may
      // still warn, but are not stored.
      const size_t n = space.empty() ? count - done : space.size() / sizeof(double);
      for (size_t i = 0; i < n; ++i) {
        const HostOperand& cell = cells[done + i];
        const double value =
            cell.type == OperandType::kNumber ? cell.value.number : NumericCellValue(cell);
        // The space is a run of bytes that need not be aligned for a double, hence the copy.
        if (!space.empty()) std::memcpy(space.data() + i * sizeof(double), &value, sizeof value);
      }
      if (!space.empty()) CommitStreamSpace(n * sizeof(double));
      // The index moves done forward here, since adding n = 0 below would leave the loop on the
      // same cell.
      if (n == 0) WriteF64(NumericCellValue(cells[done++]));  // less room than one double
      done += n;
    }
  }
  return kNoFailure;
}

FailureCode WriteTextData(const ColumnEntry& entry, int32_t firstRow, int32_t rows) {
  // All texts run together in one buffer and their lengths go into the other: "ab" and "c" become
  // the characters "abc" and the lengths 2 and 1. A reader needs both, in the same row order, to
  // separate them.
  GrowableBuffer characters;
  GrowableBuffer lengths;
  for (int32_t first = firstRow; first < firstRow + rows; first += kChunkRows) {
    const int32_t last = std::min(first + kChunkRows, firstRow + rows) - 1;
    HostResult values;
    if (FailureCode failure = FetchChunk(entry, first, last, &values); failure != kNoFailure) {
      return failure;
    }
    const HostOperand* cells = values->value.array.values;
    for (int32_t row = first; row <= last; ++row) {
      std::string text = TextCellValue(cells[row - first], entry, row);
      auto bytes = std::span<uint8_t>(reinterpret_cast<uint8_t*>(text.data()), text.size());
      // The conversion works in place on a span, so it cannot change the number of bytes.
      ConvertWindowsToMacRoman(bytes);
      const auto length = static_cast<uint8_t>(text.size());
      if (!AppendToGrowableBuffer(&characters, text.data(), static_cast<int32_t>(text.size())) ||
          !AppendToGrowableBuffer(&lengths, &length, 1)) {
        return kOutOfMemory;
      }
    }
  }
  // The data property is begun only after the last chunk is read, because the size of the
  // character block is not known before.
  BeginProperty(kDataKind, kOneObject);
  BeginObject(kTextVectorTypeCode, -1);
  BeginBlockProperty(0, 0, 3, characters.count);
  WriteStreamBytes({characters.storage.get(), static_cast<size_t>(characters.count)});
  BeginBlockProperty(1, 0, 3, lengths.count);
  WriteStreamBytes({lengths.storage.get(), static_cast<size_t>(lengths.count)});
  EndObject();
  return kNoFailure;
}

}  // namespace

std::string ColumnLetters(uint8_t column) {
  std::string letters;
  // Column 27 gives 27 / 26 - 1 = 0 and 27 % 26 = 1, thus "AB". Two letters are enough, as the
  // largest column, 255, is "IV".
  if (column >= 26) letters.push_back(static_cast<char>('A' + column / 26 - 1));
  letters.push_back(static_cast<char>('A' + column % 26));
  return letters;
}

std::string VariableName(const ColumnEntry& entry) {
  std::string name;
  if (FirstRowHoldsNames()) name = GetCellText(entry.sheetId, entry.firstRow, entry.column);
  if (name.empty()) name = "Col " + ColumnLetters(entry.column);
  return name;
}

FailureCode WriteVariableObject(const ColumnEntry& entry, int32_t relationId) {
  const int32_t firstRow = entry.firstRow + (FirstRowHoldsNames() ? 1 : 0);
  // A column of row 5 alone, with names on, has its data start at row 6: 5 - 6 + 1 = 0 rows. It is
  // still written, with a name and no data.
  const int32_t rows = std::max(0, entry.lastRow - firstRow + 1);
  BeginObject(kVariableTypeCode, -1);
  WriteNameProperty(VariableName(entry));
  BeginProperty(kRelationKind, kOneReference);
  WriteNumber(relationId);
  // Date columns go the same way as text columns; TextCellValue tells them apart.
  const FailureCode failure = entry.kind == ColumnKind::kNumeric
                                  ? WriteNumericData(entry, firstRow, rows)
                                  : WriteTextData(entry, firstRow, rows);
  if (failure != kNoFailure) return failure;
  EndObject();
  return kNoFailure;
}

}  // namespace tolvex
