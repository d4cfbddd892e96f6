// Rows of lines: the largest first visible line and the rows' tops, for line counts up to
// 2^31 - 1. Expected values are worked by hand from max(0, count + 1 - rows) and
// (line - first) x height + top.

#include "platform/line_rows.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace korvel {
namespace {

TEST(LineRows, TheLargestFirstVisibleLineLeavesOneEmptyRowBelowTheLast) {
  struct Case {
    const char* why;
    int64_t lines;
    int32_t rowsTop;
    int32_t rowsBottom;
    int64_t expected;
  };
  const Case cases[] = {
      {"no lines", 0, 3, 3 + 10 * 13, 0},
      {"40 lines in 10 rows", 40, 3, 3 + 10 * 13, 31},
      {"a window too short for a row", 40, 3, 3 + 12, 41},
      {"the largest count in 10 rows", 2147483647, 3, 3 + 10 * 13, 2147483638},
      {"the largest count and no row", 2147483647, 3, 3, 2147483648},
      {"rows bottom above their top", 5, 10, 0, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaxFirstVisibleLine(c.lines, c.rowsTop, c.rowsBottom, 13), c.expected) << c.why;
  }
  EXPECT_EQ(VisibleRowCount(3, 3 + 10 * 13 + 12, 13), 10);
  EXPECT_EQ(VisibleRowCount(3, 100, 0), 0);
}

TEST(LineRows, ARowsTopIsExactIn64BitsAndPinnedWhereARectTakesIt) {
  EXPECT_EQ(RowTopOfLine(7, 5, 3, 13), 29);
  EXPECT_EQ(RowTopOfLine(2147483647, 0, 3, 13), int64_t{2147483647} * 13 + 3);
  EXPECT_EQ(RowTopOfLine(0, 2147483647, 3, 13), -int64_t{2147483647} * 13 + 3);
  // 2,520 rows of 13 below a top of 8 reach 32768.
  EXPECT_EQ(PinnedRowTopOfLine(2519, 0, 8, 13), 32755);
  EXPECT_EQ(PinnedRowTopOfLine(2520, 0, 8, 13), 32767);
  EXPECT_EQ(PinnedRowTopOfLine(2147483647, 0, 3, 13), 32767);
  EXPECT_EQ(PinnedRowTopOfLine(0, 2147483647, 3, 13), -32768);
  // The clamped form: the rows' top at or above the first visible, their bottom from the
  // visible count on (10 rows from 3 to 133).
  EXPECT_EQ(ClampedRowTopOfLine(4, 5, 3, 133, 13), 3);
  EXPECT_EQ(ClampedRowTopOfLine(5, 5, 3, 133, 13), 3);
  EXPECT_EQ(ClampedRowTopOfLine(14, 5, 3, 133, 13), 3 + 9 * 13);
  EXPECT_EQ(ClampedRowTopOfLine(15, 5, 3, 133, 13), 133);
  EXPECT_EQ(ClampedRowTopOfLine(2147483647, 0, 3, 133, 13), 133);
}

}  // namespace
}  // namespace korvel
