#pragma once
// The Scale Slider dialog: the slider's bounds, each switched by its box, the interval, the
// tick labels' precision and notation, and the window's size in inches or centimetres.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "store/axis_scale_record.h"

namespace korvel {

// The sample of a precision: "0." (fixed) or "#." (scientific), then "#" up to eight times
// (one fewer in scientific notation), and an ellipsis past eight digits.
void PrecisionSampleText(int32_t digits, bool fixed, CountedString* out);

// Filled from the bounds (an infinite one shown with its box off) and the axis; on OK the
// bounds (infinite where a box is off), the axis' interval, digits and notation are written,
// the current window resized to the entered size, and the answer is true.
bool RunScaleSliderDialog(double* low, double* high, AxisScale* axis);

}  // namespace korvel
