#include <gtest/gtest.h>

#include <string>

#include "addin/selection.h"
#include "addin/send_state.h"
#include "addin/testing/host_fixture.h"

namespace tolvex::test_host {
namespace {

class ColumnKinds : public HostTest {
 protected:
  ColumnKind Kind(int32_t firstRow, int32_t lastRow, int32_t column = 0) {
    ColumnEntry entry;
    entry.column = static_cast<uint8_t>(column);
    entry.firstRow = static_cast<uint16_t>(firstRow);
    entry.lastRow = static_cast<uint16_t>(lastRow);
    entry.sheetId = host.ActiveSheet().id;
    entry.kind = ColumnKind::kText;
    DetectColumnKind(&entry);
    return entry.kind;
  }
};

TEST_F(ColumnKinds, ADateFormatOnTheFirstDataCellMakesDates) {
  for (int32_t row = 0; row < 10; ++row) host.SetNumber(row, 0, 40000 + row);
  struct Case {
    const char* format;
    ColumnKind kind;
  };
  const Case cases[] = {
      {"d-mmm-yy", ColumnKind::kDates}, {"mm/dd/yy", ColumnKind::kDates},
      {"yyyy", ColumnKind::kDates},     {"D-MMM-YY", ColumnKind::kNumeric},
      {"General", ColumnKind::kNumeric}, {"0.00", ColumnKind::kNumeric},
      {"", ColumnKind::kNumeric},
  };
  for (const Case& c : cases) {
    host.SetFormat(0, 0, c.format);
    SetFirstRowHoldsNames(false);
    EXPECT_EQ(Kind(0, 9), c.kind) << c.format;
    // With names the format of the row below counts, which has none.
    SetFirstRowHoldsNames(true);
    EXPECT_EQ(Kind(0, 9), ColumnKind::kNumeric) << c.format;
  }
}

// Every 10th row is sampled; a column is text when labels make more than a tenth of them.
TEST_F(ColumnKinds, LabelsAmongTheSamplesMakeText) {
  SetFirstRowHoldsNames(false);
  for (int32_t row = 0; row < 200; ++row) host.SetNumber(row, 0, row);
  host.SetText(0, 0, "alpha");
  host.SetText(10, 0, "beta");
  host.SetText(15, 0, "between the samples");
  EXPECT_EQ(Kind(0, 199), ColumnKind::kNumeric);  // 20 samples: 2 labels, 20 is not > 20
  host.SetText(190, 0, "gamma");
  EXPECT_EQ(Kind(0, 199), ColumnKind::kText);  // 3 labels: 30 > 20
  EXPECT_EQ(Kind(0, 189), ColumnKind::kText);  // 19 samples, 2 labels: 20 > 19
}

TEST_F(ColumnKinds, TextsThatReadAsNumbersAreNoLabels) {
  SetFirstRowHoldsNames(false);
  struct Case {
    const char* text;
    ColumnKind kind;
  };
  const Case cases[] = {
      {"12abc", ColumnKind::kNumeric},  // reads as 12
      {" -3.5", ColumnKind::kNumeric},
      {"\xA5 yen", ColumnKind::kNumeric},  // marked as no label
      {"0abc", ColumnKind::kText},         // reads as zero
      {"abc12", ColumnKind::kText},
      {"", ColumnKind::kText},
  };
  for (const Case& c : cases) {
    host.SetText(0, 0, c.text);
    EXPECT_EQ(Kind(0, 0), c.kind) << c.text;
  }
}

// Names on: rows 1, 11, ... 991 are sampled, none past the first row plus 1000.
TEST_F(ColumnKinds, SamplingStopsAThousandRowsIn) {
  SetFirstRowHoldsNames(true);
  for (int32_t row = 1; row < 3000; ++row) host.SetNumber(row, 0, row);
  for (int32_t row = 1001; row < 3000; row += 10) host.SetText(row, 0, "late");
  for (int32_t row = 1; row <= 91; row += 10) host.SetText(row, 0, "early");
  EXPECT_EQ(Kind(0, 2999), ColumnKind::kNumeric);  // 10 labels in 100 samples
  host.SetText(991, 0, "last");
  EXPECT_EQ(Kind(0, 2999), ColumnKind::kText);  // 11 labels
}

TEST_F(ColumnKinds, AColumnOfNamesOnlyIsNumeric) {
  SetFirstRowHoldsNames(true);
  host.SetText(16383, 0, "name");
  EXPECT_EQ(Kind(16383, 16383), ColumnKind::kNumeric);
}

}  // namespace
}  // namespace tolvex::test_host
