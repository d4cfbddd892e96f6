#pragma once
// Sliders: named numbers set by dragging a scale under a fixed pointer. The slider's state
// block is stored in the datafile as it is; formulas read its value cell like a variable of
// one value, and a change is propagated to what depends on it while the user drags.

#include <array>
#include <cstddef>
#include <cstdint>

#include "desktop/window_state_blocks.h"
#include "foundation/counted_strings.h"
#include "foundation/pixel_geometry.h"
#include "store/axis_scale_record.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr uint16_t kSliderKind = 34;
inline constexpr int32_t kSliderTypeCode = 17;
inline constexpr uint8_t kSliderFramedBit = 0x01;
// The scale word (the axis record's tick count) a slider's scale is set to.
inline constexpr int32_t kSliderScaleWord = 4;  // the frame, the corner glyph, white-on-black

struct SliderStateBlock {
  WindowStateBlock head;
  uint8_t flags = kSliderFramedBit;
  uint8_t limitsOn = 0;
  CellId value = kNoCell;  // the number cell of the value
  CellId second = kNoCell;
  int16_t speed = 0;     // pixels per step while the scale keeps moving
  int16_t pointerH = 0;  // where the value sits
  std::array<uint8_t, 4> padding28{};
  // tickCount is the scale word; startPixel and endPixel the track's ends, origin the first
  // tick's pixel, labelPos the labels' baseline, linePos the scale's line.
  AxisScale scale;
  double halfRange = 1.0;
  uint8_t reserved144 = 1;
  uint8_t changed = 0;  // the value changed since it was last committed
  std::array<uint8_t, 2> padding146{};
  int32_t reserved148 = -1;
  int32_t reserved152 = -1;
  std::array<uint8_t, 4> padding156{};
};
static_assert(sizeof(SliderStateBlock) == 160);
static_assert(offsetof(SliderStateBlock, flags) == 14 &&
              offsetof(SliderStateBlock, limitsOn) == 15 &&
              offsetof(SliderStateBlock, value) == 16 && offsetof(SliderStateBlock, second) == 20 &&
              offsetof(SliderStateBlock, speed) == 24 &&
              offsetof(SliderStateBlock, pointerH) == 26 &&
              offsetof(SliderStateBlock, scale) == 32 &&
              offsetof(SliderStateBlock, halfRange) == 136 &&
              offsetof(SliderStateBlock, reserved144) == 144 &&
              offsetof(SliderStateBlock, changed) == 145 &&
              offsetof(SliderStateBlock, reserved148) == 148 &&
              offsetof(SliderStateBlock, reserved152) == 152);

// The kind's creator for type code 17: the value is the shared constant 1.
bool CreateSliderWindow(CellId object, int32_t typeCode);
void SliderStateVisitor();

// A new slider named so, placed where new objects go and queued for update.
bool MakeSlider(const CountedString& name, CellId* out);
// With limits on: a float pair {lower, upper} in -131; the second also sets the interval and
// a half range of twice it.
bool MakeSliderWithLimits(const CountedString& name, double lower, double upper, CellId* out);
bool MakeSliderWithLimitsAndInterval(const CountedString& name, double lower, double upper,
                                     double interval, CellId* out);

// The current window's block; false when it is no slider's (or a short block).
bool ReadCurrentSlider(SliderStateBlock* out);
void WriteCurrentSlider(const SliderStateBlock& block);

// Of the current window's slider: false without a value cell (or a value that is no number);
// the finite form also for a missing value.
bool GetSliderValue(double* out);
bool GetFiniteSliderValue(double* out);
// The pair in -131.
bool GetSliderLimits(CellId object, double* lower, double* upper);
// Both bounds infinite: the pair in -131 released and the limits off; otherwise the pair
// holds them (the existing one written, else a new one) and the limits are on. The current
// window's slider.
bool StoreSliderLimits(double lower, double upper);
// Clamped to the limits when they are on; the dependents told, the ticks laid out again and
// an open window redrawn. *changed when the value changed.
void SetSliderValue(double value, bool* clamped, bool* changed);
// A value delivered by a statement, taken as a number.
void DeliverValueToSlider();

// The geometry of the block for the content rect: the pointer, the track, the tick spacing
// and the first tick.
void LayoutSliderIn(SliderStateBlock* block, const PixelRect& content);
// Step 3 of the layout alone: the first tick for the block's value and spacing.
void PlaceSliderTicks(SliderStateBlock* block);
// Of the current window's slider, laid out in its content rect.
void LayoutSlider();
void DoubleSliderRange();
void HalveSliderRange();
// Before the window closes: a changed value committed to its dependents. Always closes.
bool CommitSlider();
// The frame popup's Set Value: a number asked for the slider value, set, and what depends
// on it refreshed.
void SetValueCommand();
// Data > New > Slider.
void NewSliderCommand();

}  // namespace korvel
