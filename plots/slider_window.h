#pragma once
// The slider's window: its drawing under the plots' axis, the drag of its scale (and its
// moving on once let go), zoom clicks and keys.

#include <cstdint>

#include "foundation/pixel_geometry.h"

namespace korvel {

void DrawSliderContent();
void ClickSliderContent();
void SliderContentResized(const PixelRect& localRect);
void SliderKeyPressed();
// Moving on: while the speed is not 0 and no drag runs, the value keeps following it.
void SliderIdleTick();
// Opening (the flag 0) lays the slider out and accepts; closing stops its moving on.
void SliderOpenClose(uint8_t* open);
// Activation: with the plot tool set automatically, the zoom and rectangle tools put the
// symbols palette away.
void ActivateSliderWindow();
// The frame's popup: the computed windows' update items, then "Set Value".
void SliderFrameClick();
// One step of a drag: the value for a mouse movement of m pixels from the press, given the
// press's base value, pixel offset, interval and tick spacing; Control rounds it to the
// interval.
double SliderDragValue(double base, int64_t offset, int64_t movement, double interval,
                       int64_t spacing, bool toInterval);
// The press's base (the value rounded to the interval) and its offset in pixels from it.
void SliderDragStart(double value, double interval, int64_t spacing, double* base,
                     int64_t* offset);
// The slider's Scale dialog: bounds, interval, precision and window size, then the value
// kept within the new bounds and what depends on it refreshed.
void ScaleSliderCommand();
void ResetSliderWindowState();

}  // namespace korvel
