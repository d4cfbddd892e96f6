#include "plots/slider_window.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvel {
namespace {

// The drag's step transcribed: base the value rounded to the interval, offset in pixels;
// d = offset - m, k = round(d / spacing), r = d - k * spacing.
double DragValueForTest(double value, double interval, int64_t spacing, int64_t movement,
                        bool toInterval) {
  const double base = std::floor(value / interval + 0.5) * interval;
  const int64_t offset = static_cast<int64_t>(
      std::floor((value - base) / (interval / static_cast<double>(spacing)) + 0.5));
  const int64_t d = offset - movement;
  const int64_t k =
      static_cast<int64_t>(std::floor(static_cast<double>(d) / static_cast<double>(spacing) + 0.5));
  const int64_t r = d - k * spacing;
  double result = static_cast<double>(r) * (interval / static_cast<double>(spacing)) +
                  static_cast<double>(k) * interval + base;
  if (toInterval) result = std::floor(result / interval + 0.5) * interval;
  return result;
}

// Dragging the scale right lowers the value: 30 pixels at 45 a tick of 0.5 from 1 give
// 1 - 30 / 90; with Control the value keeps to multiples of the interval.
TEST(SliderDrag, TheValueFollowsTheMovementAndControlKeepsToTheInterval) {
  struct Case {
    double value;
    double interval;
    int64_t spacing;
    int64_t movement;
  };
  const Case cases[] = {{1.0, 0.5, 45, 30},  {1.0, 0.5, 45, -30}, {1.0, 0.5, 45, 0},
                        {0.37, 0.5, 45, 7},  {-3.3, 2.0, 17, 101}, {5.0, 0.1, 1, 13},
                        {1.0, 0.5, 45, 23},  {1.0, 0.5, 45, 22}};
  for (const Case& c : cases) {
    for (bool control : {false, true}) {
      double base = 0;
      int64_t offset = 0;
      SliderDragStart(c.value, c.interval, c.spacing, &base, &offset);
      EXPECT_EQ(SliderDragValue(base, offset, c.movement, c.interval, c.spacing, control),
                DragValueForTest(c.value, c.interval, c.spacing, c.movement, control))
          << c.value << " " << c.movement << " " << control;
    }
  }
  double base = 0;
  int64_t offset = 0;
  SliderDragStart(1.0, 0.5, 45, &base, &offset);
  EXPECT_DOUBLE_EQ(SliderDragValue(base, offset, 30, 0.5, 45, false), 1.0 - 30.0 / 90.0);
  EXPECT_EQ(SliderDragValue(base, offset, 30, 0.5, 45, true), 0.5);
}

}  // namespace
}  // namespace korvel
