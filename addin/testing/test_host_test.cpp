/*
 * Tests the fake host itself: how it parses reference texts, turns a cell range into an array and
 * keeps count of its allocations. Each test makes its own TestHost and fills cells, then asks it
 * directly or through CoerceOperand and CallHost, which take no host argument. What those calls
 * hand out sits in a HostResult, and the counts are read before and after it lets go.
 */
#include "addin/testing/test_host.h"

#include <gtest/gtest.h>

#include <string>

#include "addin/host_calls.h"

namespace tolvex::test_host {
namespace {

TEST(TestHost, ReadsReferenceTextsInBothStyles) {
  TestHost host;
  const uint32_t other = host.AddSheet("Other").id;
  struct Case {
    const char* text;
    bool a1;
    int firstRow, lastRow, firstColumn, lastColumn;
  };
  // Bounds are zero-based and inclusive, on a sheet of 16384 rows by 256 columns. Corners may come
  // reversed, and a whole column or row spans the full other axis. "C4" with a1 false is the
  // fourth column, index 3, not a cell.
  const Case cases[] = {
      {"A1", true, 0, 0, 0, 0},          {"$B$2:$C$5", true, 1, 4, 1, 2},
      {"C5:A1", true, 0, 4, 0, 2},       {"A:B", true, 0, 16383, 0, 1},
      {"3:4", true, 2, 3, 0, 255},       {"IV16384", true, 16383, 16383, 255, 255},
      {"R2C3", false, 1, 1, 2, 2},       {"R1C1:R10C2", false, 0, 9, 0, 1},
      {"C4", false, 0, 16383, 3, 3},     {"r5", false, 4, 4, 0, 255},
  };
  for (const Case& c : cases) {
    const auto parsed = host.ParseReferenceText(c.text, c.a1);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    ASSERT_EQ(parsed->areas.size(), 1u) << c.text;
    const HostArea& area = parsed->areas[0];
    EXPECT_EQ(area.firstRow, c.firstRow) << c.text;
    EXPECT_EQ(area.lastRow, c.lastRow) << c.text;
    EXPECT_EQ(area.firstColumn, c.firstColumn) << c.text;
    EXPECT_EQ(area.lastColumn, c.lastColumn) << c.text;
  }
  // Includes one step past each edge: IW is column 257, and rows run from 1 to 16384.
  for (const char* text : {"R1C1", "IW1", "A16385", "A0", "B", "A1:B", "Nowhere!A1", "A1:"}) {
    EXPECT_FALSE(host.ParseReferenceText(text, true).has_value()) << text;
  }
  for (const char* text : {"A1", "R0C1", "R1C257", "RC"}) {
    EXPECT_FALSE(host.ParseReferenceText(text, false).has_value()) << text;
  }
  const auto onOther = host.ParseReferenceText("Other!A1:A3,Other!C1", true);
  ASSERT_TRUE(onOther.has_value());
  EXPECT_EQ(onOther->sheetId, other);
  EXPECT_EQ(onOther->areas.size(), 2u);
  // A reference carries a single sheetId, so areas on two sheets cannot be joined.
  EXPECT_FALSE(host.ParseReferenceText("Other!A1,Sheet1!A2", true).has_value());
  const auto sheetAlone = host.ParseReferenceText("!", true);
  ASSERT_TRUE(sheetAlone.has_value());
  EXPECT_TRUE(sheetAlone->areas.empty());
}

TEST(TestHost, ArraysFollowCellsAsTheyChange) {
  TestHost host;
  for (int32_t row = 0; row < 4; ++row) host.SetNumber(row, 0, row);
  // Replaces the number set for row 2; the array must show the text. Row 4 stays empty between
  // filled rows.
  host.SetText(2, 0, "two");
  host.SetNumber(5, 0, 5.0);
  HostResult values;
  ASSERT_EQ(CoerceOperand(TempSheetReference(0, 0, 6, 0, 0), OperandType::kArray, &values),
            kHostSucceeded);
  const HostOperand* cells = values->value.array.values;
  const OperandType types[] = {OperandType::kNumber, OperandType::kNumber, OperandType::kText,
                               OperandType::kNumber, OperandType::kEmpty,  OperandType::kNumber,
                               OperandType::kEmpty};
  for (size_t i = 0; i < std::size(types); ++i) EXPECT_EQ(cells[i].type, types[i]) << i;
  EXPECT_EQ(cells[5].value.number, 5.0);
  // Released by hand, because the count is read while values is still in scope.
  values.Release();
  EXPECT_EQ(host.OutstandingAllocations(), 0);
}

TEST(TestHost, CountsWhatComesBackAndWhatNeverWentOut) {
  TestHost host;
  host.SetText(0, 0, "x");
  {
    HostResult text;
    ASSERT_EQ(CallHost(HostFunction::kCell, text.Fill(),
                       {TempText("contents"), TempCellReference(0, 0, 0)}),
              kHostSucceeded);
    EXPECT_EQ(host.OutstandingAllocations(), 1);
  }
  EXPECT_EQ(host.OutstandingAllocations(), 0);
  // A counted text, its length byte first. The host never allocated it, so freeing it must count
  // as a bad free.
  const uint8_t counted[] = {1, 'y'};
  HostOperand foreign{{}, OperandType::kText};
  foreign.value.text = counted;
  CallHost(HostFunction::kFree, nullptr, {&foreign});
  EXPECT_EQ(host.BadFrees(), 1);
}

}  // namespace
}  // namespace tolvex::test_host
