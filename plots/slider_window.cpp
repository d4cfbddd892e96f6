/*
 * Draws a slider's scale with its pointer and value, and changes the value by dragging the scale
 * sideways. A slider's state block is read and written for the current window, so the slider must
 * be current. A press goes from ClickSliderContent to RunSliderDrag, where StepTo turns the mouse
 * movement into a value and sets it. On release the last speed goes to the block and the drag's
 * base and offset to moving, from which SliderIdleTick carries on. The variable moving holds one
 * slider's motion at a time.
 */
#include "plots/slider_window.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "desktop/deferred_refresh.h"
#include "desktop/sliders.h"
#include "foundation/clamps.h"
#include "foundation/counted_strings.h"
#include "foundation/preferences_record.h"
#include "foundation/preferences_store.h"
#include "foundation/task_levels.h"
#include "lang/value_text.h"
#include "numeric/double_kernels.h"
#include "numeric/special_values.h"
#include "os/window.h"
#include "platform/graphics_state.h"
#include "platform/colours.h"
#include "platform/cursors.h"
#include "platform/floating_palettes.h"
#include "platform/frame_buffer.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/mouse_tracking.h"
#include "platform/popup_menus.h"
#include "platform/shell_state.h"
#include "platform/small_icons.h"
#include "platform/text_drawing.h"
#include "platform/window_invalidation.h"
#include "platform/window_port.h"
#include "platform/window_tracking.h"
#include "plots/axis_scale.h"
#include "plots/frame_popups.h"
#include "plots/plot_display.h"
#include "plots/scale_slider_dialog.h"
#include "store/current_window.h"
#include "store/document.h"

namespace korvel {

namespace {

constexpr uint32_t kTickMs = 16;
constexpr uint32_t kStepTicks = 2;
constexpr int16_t kGrowCorner = 14;
constexpr int16_t kZoomTool = 6;
constexpr int16_t kRectangleTool = 11;
// The cursors of the plots' parts: the hand, and the zooms out and in.
constexpr int16_t kHandPart = 2;
constexpr int16_t kZoomOutPart = -2;
constexpr int16_t kZoomInPart = -3;

uint32_t NowTick() { return os::Milliseconds() / kTickMs; }

// The moving on of one slider after its drag was let go.
struct MovingOn {
  CellId slider = kNoCell;
  double base = 0;
  int64_t offset = 0;
  int64_t movement = 0;
  uint32_t tick = 0;
};
// Base and offset stay fixed while the movement grows, so each step is worked out from the start
// and rounding errors do not pile up. A slider of kNoCell means that no motion is held.
MovingOn moving;

bool ToInterval() { return GetEventModifiers().yModifier; }

// Sets the value for the movement; whether it changed.
bool StepTo(const SliderStateBlock& block, double base, int64_t offset, int64_t movement,
            bool toInterval) {
  // At least 1, since the spacing is a divisor in SliderDragValue.
  const int64_t spacing = std::max<int64_t>(block.scale.pixelStep, 1);
  const double value =
      SliderDragValue(base, offset, movement, block.scale.valueStep, spacing, toInterval);
  bool clamped = false;
  bool changed = false;
  SetSliderValue(value, &clamped, &changed);
  return changed;
}

void StoreSpeed(int16_t speed) {
  SliderStateBlock block;
  if (!ReadCurrentSlider(&block)) return;
  block.speed = speed;
  WriteCurrentSlider(block);
}

// Each step uses the whole movement from the press, so no rounding carries over between steps. The
// speed is the pixels moved in the last step: going from 30 to 34 at the release leaves 4, while
// holding still leaves 0 and the slider stays put.
void RunSliderDrag(const PixelPoint& press) {
  SliderStateBlock block;
  double value = 0;
  if (!ReadCurrentSlider(&block) || !GetSliderValue(&value)) return;
  const int64_t spacing = std::max<int64_t>(block.scale.pixelStep, 1);
  double base = 0;
  int64_t offset = 0;
  SliderDragStart(value, block.scale.valueStep, spacing, &base, &offset);
  // Read once, at the press. ClickSliderContent takes Control without the right button as a zoom,
  // so a drag that rounds has the right button down too.
  const bool toInterval = ToInterval();
  const bool rightButton = GetEventModifiers().rightButtonModifier;
  int64_t previous = 0;
  int64_t speed = 0;
  bool changedAny = false;
  PixelPoint point = press;
  uint32_t stepTick = NowTick();
  bool down = true;
  while (down) {
    down = MouseStillDownLocal(&point);
    const uint32_t now = NowTick();
    // The release skips this wait, so the mouse's last position is still stepped to.
    if (now - stepTick < kStepTicks && down) {
      os::WaitMouseEventOrTimeout(kTickMs);
      continue;
    }
    stepTick = now;
    const int64_t movement = int64_t{point.h} - press.h;
    speed = movement - previous;
    previous = movement;
    if (speed == 0) continue;
    if (!ReadCurrentSlider(&block)) return;
    if (StepTo(block, base, offset, movement, toInterval)) {
      changedAny = true;
      // Dependent windows follow the drag, unless the right button holds them back.
      if (!rightButton) RunDeferredRefresh();
    }
  }
  StoreSpeed(SaturatingToInt16(static_cast<double>(speed)));
  if (speed != 0) {
    moving = MovingOn{GetCurrentWindow(), base, offset, previous, NowTick()};
  }
  // With the right button held this is the only refresh, bringing the dependents to the final
  // value.
  if (changedAny) RunDeferredRefresh();
}

// Multiplying by 3 avoids the rounding of a division: at a width of 100, h from 34 (102) to 66
// (198) is inside. Both directions must hold.
bool InMiddleThird(const PixelRect& content, const PixelPoint& point) {
  const int32_t width = int32_t{content.right} - content.left;
  const int32_t height = int32_t{content.bottom} - content.top;
  const int32_t h = int32_t{point.h} - content.left;
  const int32_t v = int32_t{point.v} - content.top;
  return h * 3 >= width && h * 3 <= width * 2 && v * 3 >= height && v * 3 <= height * 2;
}

// Tool 11: the scale takes the band's horizontal range; the value moves to its middle.
void RescaleToBand(const PixelRect& content, const PixelPoint& press) {
  PixelRect band{press.v, press.h, press.v, press.h};
  TrackRectResize(content, &band, false);
  SliderStateBlock block;
  if (!ReadCurrentSlider(&block)) return;
  AxisScale scale = block.scale;
  ZoomAxisToPixels(&scale, band.left, band.right);
  if (scale.low == block.scale.low && scale.high == block.scale.high) return;
  const double low = std::min(scale.low, scale.high);
  const double high = std::max(scale.low, scale.high);
  block.scale.low = low;
  block.scale.high = high;
  // Kept in step with the ends: a range from 2 to 6 gives 2, and the value is then set to 4.
  block.halfRange = (high - low) / 2;
  WriteCurrentSlider(block);
  bool clamped = false;
  bool changed = false;
  SetSliderValue((low + high) / 2, &clamped, &changed);
  LayoutSlider();
  InvalidateCurrentWindowContent();
  if (changed) RunDeferredRefresh();
}

}  // namespace

// Splits the value into the nearest multiple of the interval and whole pixels from it. With
// interval 0.5 and spacing 45, 0.37 gives base 0.5 and offset -12, as -0.13 / 0.0111 is -11.7.
// Neither the interval nor the spacing may be 0.
void SliderDragStart(double value, double interval, int64_t spacing, double* base,
                     int64_t* offset) {
  *base = RoundedHalfUp(value / interval) * interval;
  *offset = SaturatingToInt64(
      RoundedHalfUp((value - *base) / (interval / static_cast<double>(spacing))));
}

double SliderDragValue(double base, int64_t offset, int64_t movement, double interval,
                       int64_t spacing, bool toInterval) {
  const int64_t d = offset - movement;
  const int64_t k = SaturatingToInt64(
      RoundedHalfUp(static_cast<double>(d) / static_cast<double>(spacing)));
  const int64_t r = d - k * spacing;
  double value = static_cast<double>(r) * (interval / static_cast<double>(spacing)) +
                 static_cast<double>(k) * interval + base;
  if (toInterval) value = RoundedHalfUp(value / interval) * interval;
  return value;
}

namespace {

void DrawSliderInRender() {
  SliderStateBlock block;
  if (!ReadCurrentSlider(&block)) return;
  PixelRect content;
  GetCurrentWindowLocalRect(&content);
  EraseRectToBackground(content);
  const SavedFillColour saved;
  SetFillColour(ForegroundColour());
  double value = 0;
  if (block.value >= 0 && GetSliderValue(&value)) {
    DrawVerticalLine(content.top, int32_t{content.bottom} - 15, block.pointerH);
    // For a value that is not a number the axis is left out, but the text is still drawn.
    if (!std::isnan(value)) DrawHorizontalAxis(block.scale);
    CountedString text;
    FormatNumberDefault(&value, &text);
    DrawPascalText(text, int32_t{block.pointerH} - MeasurePascalText(text) / 2,
                   int32_t{content.bottom} - 2);
  } else {
    DrawCannotPlotMessage();
  }
  if ((block.flags & kSliderFramedBit) != 0 && !GetGraphicsState().drawingForPicture) {
    DrawPlotCornerGlyph();
  }
}

}  // namespace

void DrawSliderContent() {
  PixelRect content;
  GetCurrentWindowLocalRect(&content);
  DrawViaOffscreenBuffer(content, DrawSliderInRender);
}

void ClickSliderContent() {
  SliderStateBlock block;
  if (!ReadCurrentSlider(&block)) return;
  PixelRect content;
  GetCurrentWindowLocalRect(&content);
  const PixelPoint point = LocalMousePoint();
  const bool corner =
      point.h >= content.right - kGrowCorner && point.v >= content.bottom - kGrowCorner;
  const EventModifiers& modifiers = GetEventModifiers();
  const bool zoom = GetPreferenceOptions().selectedTool == kZoomTool ||
                    (modifiers.yModifier && !modifiers.rightButtonModifier);
  const bool middle = InMiddleThird(content, point);
  if (GetClickPhase() == kCursorPhase) {
    if (corner) {
      SelectCursor(kArrowCursor);
    } else {
      SetCursorForPart(zoom ? (middle ? kZoomOutPart : kZoomInPart) : kHandPart);
    }
    return;
  }
  if (GetClickPhase() != kMouseDownPhase) return;
  // A press ends the motion held here, but the block keeps its speed until a drag stores a new
  // one. After a zoom the next idle tick therefore starts again from the value of that moment.
  moving = MovingOn{};
  if (corner) {
    DragOrGrowFromContent();
  } else if (GetPreferenceOptions().selectedTool == kRectangleTool) {
    RescaleToBand(content, point);
  } else if (zoom) {
    // The middle third widens the range, the rest narrows it.
    if (middle) {
      DoubleSliderRange();
    } else {
      HalveSliderRange();
    }
  } else {
    SetCursorForPart(kHandPart);
    RunSliderDrag(point);
  }
}

void SliderContentResized(const PixelRect&) {
  LayoutSlider();
  InvalidateCurrentWindowContent();
}

void SliderKeyPressed() {
  SliderStateBlock block;
  if (!ReadCurrentSlider(&block) || block.head.status != 0) return;
  const EventModifiers& modifiers = GetEventModifiers();
  if (modifiers.keyRepeat) return;
  switch (modifiers.keyCharacter) {
    case ' ':
      // Both must go: with only moving cleared, SliderIdleTick would start again from the stored
      // speed.
      block.speed = 0;
      WriteCurrentSlider(block);
      moving = MovingOn{};
      break;
    case 'v': DoubleSliderRange(); break;
    case 'x': HalveSliderRange(); break;
    default: break;
  }
}

void SliderIdleTick() {
  SliderStateBlock block;
  if (!ReadCurrentSlider(&block) || block.speed == 0) return;
  // No motion is held for this slider, as after a zoom click or another slider's drag, so base and
  // offset come from its present value and the movement starts at 0.
  if (moving.slider != GetCurrentWindow()) {
    double value = 0;
    if (!GetSliderValue(&value)) return;
    const int64_t spacing = std::max<int64_t>(block.scale.pixelStep, 1);
    moving = MovingOn{GetCurrentWindow(), 0, 0, 0, NowTick()};
    SliderDragStart(value, block.scale.valueStep, spacing, &moving.base, &moving.offset);
  }
  bool changed = false;
  // Until an event waits; the next idle tick goes on.
  while (!PollTaskPreemption()) {
    const uint32_t now = NowTick();
    if (now - moving.tick < kStepTicks) {
      if (os::WaitMouseEventOrTimeout(kTickMs)) break;
      continue;
    }
    moving.tick = now;
    // The speed is added as if the mouse went on: after 30 pixels at speed 4 the steps are at 34,
    // 38 and so on.
    moving.movement += block.speed;
    if (StepTo(block, moving.base, moving.offset, moving.movement, false)) {
      changed = true;
      RunDeferredRefresh();
    }
    if (!ReadCurrentSlider(&block) || block.speed == 0) break;
  }
  if (changed) RunDeferredRefresh();
}

// The flag tells whether the window is open: an opening is accepted by setting it.
void SliderOpenClose(uint8_t* open) {
  if (*open != 0) {
    *open = 0;
    // Another slider's motion is left alone.
    if (moving.slider == GetCurrentWindow()) moving = MovingOn{};
    return;
  }
  *open = 1;
  SliderStateBlock block;
  if (!ReadCurrentSlider(&block)) return;
  block.changed = 0;
  WriteCurrentSlider(block);
  LayoutSlider();
  ApplyWhiteOnBlack();
}

void ActivateSliderWindow() {
  const int16_t tool = CurrentTool();
  if (GetFlagPreference(kAutoSetPlotToolFlag) && (tool == kZoomTool || tool == kRectangleTool)) {
    ClosePalette(kSymbolsPalette);
  }
}

void ScaleSliderCommand() {
  SliderStateBlock block;
  if (!ReadCurrentSlider(&block)) return;
  const CellId slider = GetCurrentWindow();
  double lower = -std::numeric_limits<double>::infinity();
  double upper = std::numeric_limits<double>::infinity();
  if (block.limitsOn != 0) {
    double low = 0;
    double high = 0;
    if (GetSliderLimits(slider, &low, &high)) {
      lower = low;
      upper = high;
    }
  }
  AxisScale axis = block.scale;
  if (!RunScaleSliderDialog(&lower, &upper, &axis)) return;
  // The block is read again because the limits have just been stored and the dialog may have
  // resized the window; writing the older copy could undo either.
  if (!StoreSliderLimits(lower, upper) || !ReadCurrentSlider(&block)) return;
  block.scale.valueStep = axis.valueStep;
  block.scale.digits = axis.digits;
  block.scale.fixedNotation = axis.fixedNotation;
  block.scale.tickCount = kSliderScaleWord;
  // The range becomes four intervals with the value in the middle: an interval of 0.5 and a value
  // of 3 give 2 to 4.
  block.halfRange = 2 * axis.valueStep;
  double value = 0;
  if (GetSliderValue(&value) && (value < lower || value > upper)) {
    // A value outside two finite bounds goes to their middle, not to the nearer one: 12 with
    // bounds 0 and 10 becomes 5. With a single bound it goes to that bound.
    value = std::isinf(lower)   ? upper
            : std::isinf(upper) ? lower
                                : (lower + upper) / 2;
  }
  block.scale.low = value - block.halfRange;
  block.scale.high = value + block.halfRange;
  WriteCurrentSlider(block);
  bool clamped = false;
  bool changed = false;
  SetSliderValue(value, &clamped, &changed);
  LayoutSlider();
  InvalidateCurrentWindowContent();
  // Read afresh, so that setting the mark does not write back a copy from before the value was set
  // and the slider laid out.
  if (ReadCurrentSlider(&block)) {
    block.changed = 1;
    WriteCurrentSlider(block);
  }
  MarkDocumentDirty();
  RunDeferredRefresh();
}

namespace {

constexpr int16_t kSliderPopupList = 90;
constexpr int16_t kSetValueItem = 74;

void BuildSliderPopup() {
  AddUpdatePopupItems();
  AppendPopupListItem(kSliderPopupList, kSetValueItem, SetValueCommand);
}

}  // namespace

void SliderFrameClick() { ShowFramePopup(BuildSliderPopup); }

void ResetSliderWindowState() { moving = MovingOn{}; }

}  // namespace korvel
