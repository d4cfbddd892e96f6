/*
 * Maps pixels to values and back along a straight line on which origin stands for firstValue and
 * pixelStep pixels span valueStep, so neither step may be 0. Zooming uses the pixel-to-value
 * mapping to set the axis limits, and drawing steps pixel and value together from the origin.
 */
#include "plots/axis_scale.h"

#include "foundation/clamps.h"
#include "foundation/counted_strings.h"
#include "foundation/number_text.h"
#include "numeric/double_kernels.h"
#include "platform/small_icons.h"
#include "platform/text_drawing.h"

namespace korvel {

namespace {

constexpr int32_t kTickReach = 3;
constexpr int32_t kLabelGap = 7;
constexpr int32_t kNoLabelYet = 1000;
constexpr int32_t kRelativeBits = 20;

}  // namespace

void PixelToAxisValue(const AxisScale& axis, int32_t pixel, double* value) {
  *value = static_cast<double>(pixel - int32_t{axis.origin}) /
               static_cast<double>(axis.pixelStep) * axis.valueStep +
           axis.firstValue;
}

int32_t AxisValueToPixel(const AxisScale& axis, double value) {
  // The offset is truncated before the origin is added, so it rounds toward the origin on both
  // sides. With origin 50 and an offset of -1.5 the result is 49, where truncating the sum 48.5
  // would give 48.
  const double part = (value - axis.firstValue) / axis.valueStep * axis.pixelStep;
  return SaturatingToInt32(static_cast<double>(axis.origin) + SaturatingToInt32(part));
}

void ZoomAxisToPixels(AxisScale* axis, int32_t first, int32_t second) {
  if (axis->mode != kNumericAxis) return;
  // The 64-bit difference cannot overflow, whatever the two pixels are.
  const int64_t apart = int64_t{second} - first;
  if (apart <= 4 && apart >= -4) return;
  double low = 0;
  double high = 0;
  PixelToAxisValue(*axis, first, &low);
  PixelToAxisValue(*axis, second, &high);
  if (!DoublesDiffer(&low, &high, kRelativeBits)) return;
  axis->low = low;
  axis->high = high;
}

void DrawHorizontalAxis(const AxisScale& axis) {
  if (axis.mode != kNumericAxis) return;
  const int32_t line = axis.linePos;
  DrawHorizontalLine(axis.startPixel, axis.endPixel, line);
  // A step of 0 or less would keep the loop below from reaching endPixel.
  if (axis.pixelStep <= 0) return;
  // Starting this far left of the origin lets the first label pass the gap test.
  int32_t previousLeft = int32_t{axis.origin} - kNoLabelYet;
  int32_t previousWidth = 0;
  double value = axis.firstValue;
  for (int32_t pixel = axis.origin; pixel <= axis.endPixel;
       pixel += axis.pixelStep, value += axis.valueStep) {
    DrawVerticalLine(line - kTickReach, line + kTickReach, pixel);
    CountedString label;
    if (axis.fixedNotation == 1) {
      FormatFixedLocalized(static_cast<int16_t>(axis.digits), &value, &label);
    } else {
      FormatFixedLocalizedStyled(static_cast<int16_t>(axis.digits), &value, &label);
    }
    const int32_t width = MeasurePascalText(label);
    const int32_t left = pixel - width / 2;
    // After a label at 100 of width 20 the next must start at 128 or later. A skipped label leaves
    // the previous position as it is, so later ones are measured from the last label drawn.
    if (left > previousLeft + previousWidth + kLabelGap && left + width < axis.endPixel) {
      DrawPascalText(label, left, axis.labelPos);
      previousLeft = left;
      previousWidth = width;
    }
  }
}

}  // namespace korvel
