#pragma once
// The value axes of plots and of sliders: value and pixel transforms, zooming to a pixel
// range, and the drawing of a numeric horizontal axis.

#include <cstdint>

#include "store/axis_scale_record.h"

namespace korvel {

// (pixel - origin) / pixelStep * valueStep + firstValue, in doubles.
void PixelToAxisValue(const AxisScale& axis, int32_t pixel, double* value);
// origin + (value - firstValue) / valueStep * pixelStep, the quotient part truncated toward
// zero (and held within 32 bits).
int32_t AxisValueToPixel(const AxisScale& axis, double value);
// When the pixels lie more than 4 apart, their values become low and high in that order,
// provided they differ relatively by more than 2^-20; numeric axes only.
void ZoomAxisToPixels(AxisScale* axis, int32_t first, int32_t second);
// The line, its ticks and the labels that keep clear of the previous one; numeric axes only
// (ticks only when pixelStep is positive).
void DrawHorizontalAxis(const AxisScale& axis);

}  // namespace korvel
