#pragma once
// The axis record a plot keeps for each value axis, and a slider for its scale, inside the
// window state block that the datafile stores as it is: its byte layout is the stored format
// (little-endian). The operations on it are the plots'.

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvel {

inline constexpr int16_t kNumericAxis = 0;
inline constexpr int16_t kCategoryAxis = 1;

struct AxisScale {
  int16_t mode = kNumericAxis;
  int16_t pixelStep = 0;   // pixels from tick to tick; negative on an upward vertical axis
  uint16_t origin = 0;     // the pixel of firstValue
  uint16_t labelPos = 0;   // the labels' baseline (horizontal), their right edge (vertical)
  int16_t labelShift = 0;  // vertical: added to a tick's pixel for its label's baseline
  std::array<uint8_t, 2> reserved10{};
  int32_t tickCount = 0;
  uint16_t endPixel = 0;
  uint16_t startPixel = 0;
  uint16_t linePos = 0;  // the axis line's fixed coordinate
  std::array<uint8_t, 32> name{};  // a counted string of at most 31 characters
  std::array<uint8_t, 2> reserved54{};
  double valueStep = 0;  // a category axis keeps its count and labels cell here instead
  double firstValue = 0;
  uint8_t fixedNotation = 0;
  uint8_t reserved73 = 0;
  uint16_t digits = 0;
  std::array<uint8_t, 4> reserved76{};
  double low = 0;
  double high = 0;
  std::array<uint8_t, 8> reserved96{};
};
static_assert(sizeof(AxisScale) == 104);
static_assert(offsetof(AxisScale, pixelStep) == 2 && offsetof(AxisScale, origin) == 4 &&
              offsetof(AxisScale, labelPos) == 6 && offsetof(AxisScale, labelShift) == 8 &&
              offsetof(AxisScale, tickCount) == 12 && offsetof(AxisScale, endPixel) == 16 &&
              offsetof(AxisScale, startPixel) == 18 && offsetof(AxisScale, linePos) == 20 &&
              offsetof(AxisScale, name) == 22 && offsetof(AxisScale, valueStep) == 56 &&
              offsetof(AxisScale, firstValue) == 64 && offsetof(AxisScale, fixedNotation) == 72 &&
              offsetof(AxisScale, digits) == 74 && offsetof(AxisScale, low) == 80 &&
              offsetof(AxisScale, high) == 88);

}  // namespace korvel
