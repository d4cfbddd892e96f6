/*
 * Pins down the edges of the clamps and of the double-to-integer conversions, with infinities, a
 * NaN and values just inside and far outside the integer's range.
 */
#include "foundation/clamps.h"

#include <gtest/gtest.h>

#include <limits>

#include "numeric/special_values.h"

namespace korvel {
namespace {

TEST(Clamps, ClampShortEdges) {
  EXPECT_EQ(ClampShort(1, 0, 10), 1);
  EXPECT_EQ(ClampShort(1, 10, 10), 10);
  // With low 5 above high 3, the low test still runs first: 7 passes it and is cut to 3, while 4
  // stops there and gives 5.
  EXPECT_EQ(ClampShort(5, 7, 3), 3);
  EXPECT_EQ(ClampShort(5, 4, 3), 5);
  EXPECT_EQ(ClampShort(1, 4, 10), 4);
  EXPECT_EQ(ClampLong(-5, -6, 5), -5);
  int32_t a = 9;
  int32_t b = -2;
  OrderPair(&a, &b);
  EXPECT_EQ(a, -2);
  EXPECT_EQ(b, 9);
}

TEST(Clamps, SaturatingTruncation) {
  struct Case {
    double x;
    int32_t expected;
  };
  const Case cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {-0.5, 0},
      {2147483646.5, 2147483646},
      {2147483647.0, 2147483647},
      {1e12, 2147483647},
      {-1e12, -2147483647 - 1},
      {PlusInfinity, 2147483647},
      {MinusInfinity, -2147483647 - 1},
      {MissingValue, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SaturatingToInt32(c.x), c.expected) << c.x;
  EXPECT_EQ(SaturatingToInt32(MissingValue, -1), -1);
  EXPECT_EQ(SaturatingToInt16(40000.0), 32767);
  EXPECT_EQ(SaturatingToInt16(-40000.0), -32768);
  EXPECT_EQ(SaturatingToInt64(1e300), std::numeric_limits<int64_t>::max());
  // 2^53 + 1 has no double of its own: the literal is already 9007199254740992 before the call.
  EXPECT_EQ(SaturatingToInt64(9007199254740993.0), 9007199254740992);
}

}  // namespace
}  // namespace korvel
