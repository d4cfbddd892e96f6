#pragma once
// Seeded random sheets for the round trip between the add-in and Korvel's reader: a sheet
// model, the sheet loaded into the test host, what Korvel must see of its send (worked out
// from the model, not from the writer), and the description file that says so.
//
// Each description is text, one item a line; texts are the sheet's Windows-1252 bytes in
// hex ("-" for the empty text), so that the reader's test converts them itself:
//   round-trip 1
//   workbook <hex>            the group folder's and the relation's name
//   cases <n>                 rows of every variable
//   variables <m>
//   then for each variable:
//   numeric <hex name>        followed by n lines of 16 hex digits, the double's bits
//   text <hex name>           followed by n lines of hex texts

#include <cstdint>
#include <string>
#include <vector>

#include "addin/testing/stream_check.h"
#include "addin/testing/test_host.h"

namespace tolvex::test_host {

inline constexpr int32_t kRoundTripSheets = 50;

enum class ModelKind { kNumeric, kText, kDates };

struct ModelCell {
  CellKind kind = CellKind::kEmpty;
  double number = 0.0;
  std::string text;
  int16_t code = 0;
  bool hasDisplayed = false;
  std::string displayed;
};

struct ModelColumn {
  ModelKind kind = ModelKind::kNumeric;
  std::string name;    // the first row's text with names on
  std::string format;  // of the first data cell; empty: the host's default
  std::vector<ModelCell> cells;
};

struct RoundTripSheet {
  std::string fileName;
  bool names = true;
  int32_t firstRow = 0;
  int32_t firstColumn = 0;
  int32_t rows = 0;  // data rows
  std::vector<ModelColumn> columns;
};

struct ExpectedVariable {
  std::string name;  // Windows-1252
  bool numeric = true;
  std::vector<uint64_t> numbers;
  std::vector<std::string> texts;  // Windows-1252
};

struct ExpectedSend {
  std::string workbook;  // Windows-1252
  std::vector<ExpectedVariable> variables;
};

RoundTripSheet MakeRoundTripSheet(uint32_t seed);
// Fills the host's active sheet and selects the sheet's columns.
void LoadRoundTripSheet(const RoundTripSheet& sheet, TestHost* host);
// With allText, as the Send dialog sends: numeric columns as texts.
ExpectedSend ExpectedFromModel(const RoundTripSheet& sheet, bool allText = false);
// False, with the first difference, when the stream is not the one expected.
bool CompareWithExpected(const CheckedStream& written, const ExpectedSend& expected,
                         std::string* problem);
std::string DescribeExpected(const ExpectedSend& expected);

// Writes sheet_NN.vsk and sheet_NN.txt for every seed into the folder, checking each stream
// against its model; false with the first problem.
bool WriteRoundTripFiles(const std::string& folder, int32_t count, std::string* problem);

}  // namespace tolvex::test_host
