/*
 * Keeps a slider's number, its limits and the scale drawn under its pointer. The state block lives
 * as bytes in the current window, so an operation copies it out with ReadCurrentSlider, alters the
 * copy and stores it with WriteCurrentSlider; the slider's window has to be current first. The
 * block holds only the id of the value cell, and the limits sit apart in a float pair property.
 * Typed and delivered numbers both go through SetSliderValue, which clamps, propagates, stores and
 * places the ticks again.
 */
#include "desktop/sliders.h"

#include <cmath>
#include <cstring>

#include "desktop/deferred_refresh.h"
#include "desktop/folder_windows.h"
#include "desktop/new_object_commands.h"
#include "foundation/clamps.h"
#include "lang/cached_values.h"
#include "lang/result_variables.h"
#include "lang/value_readers.h"
#include "numeric/double_kernels.h"
#include "numeric/special_values.h"
#include "platform/shell_dialogs.h"
#include "platform/window_invalidation.h"
#include "platform/window_port.h"
#include "store/cell_constructors.h"
#include "store/change_propagation.h"
#include "store/constant_cells.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/object_names.h"
#include "store/object_types.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/record_walker.h"
#include "store/value_delivery.h"

namespace korvel {

namespace {

constexpr int16_t kSliderDefaultNameItem = 16;
constexpr int16_t kSliderKindWord = 6;  // "sliding variable"
constexpr int16_t kSliderValueField = 51;  // "the slider value"
constexpr int16_t kNewValuePrompt = 2;     // "Please enter new value:"


bool ReadValueCell(const SliderStateBlock& block, double* out) {
  if (block.value < 0 || !CheckCell(block.value)) return false;
  return ValueAsNumber(block.value, out);
}

// The limits in -131, when the block has them on and the pair is still there.
bool ReadLimits(CellId object, double* lower, double* upper) {
  int32_t pair = kNoCell;
  if (!GetProperty(object, kSliderLimitsKey, &pair) || pair < 0 || !CheckCell(pair) ||
      GetCellKind(pair) != CellKind::KindFloatPair) {
    return false;
  }
  *lower = GetFloatPairFirst(pair);
  *upper = GetFloatPairSecond(pair);
  return true;
}

bool SetLimits(CellId slider, double lower, double upper) {
  CellId pair = kNoCell;
  if (!NewFloatPairCell(&lower, &upper, &pair)) return false;
  int32_t previous = kNoCell;
  const bool had = GetProperty(slider, kSliderLimitsKey, &previous);
  if (!SetProperty(slider, kSliderLimitsKey, pair)) {
    ReleaseCell(pair);
    return false;
  }
  // The old pair is released only once the property names the new one; released earlier, it would
  // leave the property on a dead cell if SetProperty failed.
  if (had && previous >= 0) ReleaseCellIfAny(previous);
  return true;
}

// Fills the block's limits-on byte of a slider whose window is not current.
bool TurnLimitsOn(CellId slider) {
  SavedWindowState saved;
  EnterWindowPort(slider);
  SliderStateBlock block;
  if (!ReadCurrentSlider(&block)) return false;
  block.limitsOn = 1;
  WriteCurrentSlider(block);
  return true;
}

// A value cell this slider alone holds takes the number; any other gets replaced, the old
// one released.
bool WriteValue(SliderStateBlock* block, double value) {
  // A count of 1 means nobody else holds the cell. A new slider holds the shared constant 1, and
  // writing 3.5 into that would change it for every holder, so such a slider gets a cell of its
  // own.
  if (block->value >= 0 && CheckCell(block->value) && GetCellRefCount(block->value) == 1 &&
      GetCellKind(block->value) == CellKind::KindNumber) {
    SetCellNumber(block->value, &value);
    return true;
  }
  CellId cell = kNoCell;
  // The new cell comes first: if it can't be made, the block still names its old value.
  if (!NewNumberCell(&value, &cell)) return false;
  ReleaseCellIfAny(block->value);
  block->value = cell;
  return true;
}

}  // namespace

bool CreateSliderWindow(CellId object, int32_t) {
  SliderStateBlock block;
  block.head.kind = kSliderKind;
  if (!RetainConstantCell(kConstantOne, &block.value)) return false;
  block.scale.tickCount = kSliderScaleWord;
  block.scale.valueStep = 0.5;
  block.scale.firstValue = -1.0;
  block.scale.fixedNotation = 1;
  block.scale.digits = 2;
  std::array<uint8_t, sizeof(SliderStateBlock)> bytes{};
  std::memcpy(bytes.data(), &block, sizeof block);
  if (!CreateObjectWindow(object, kSliderKind, bytes)) {
    ReleaseCell(block.value);
    return false;
  }
  return true;
}

// The steps must follow the block's layout exactly: 2 + 8 + 2 and four single bytes make 16, where
// the first cell id lies. A missed or extra skip would make the walker take other bytes for cell
// ids.
void SliderStateVisitor() {
  WalkSkipWord();   // kind
  WalkSkipEight();  // rect
  WalkSkipWord();   // status
  WalkSkipByte();   // update state
  WalkSkipByte();   // automatic update
  WalkSkipByte();   // flags
  WalkSkipByte();   // limits on
  WalkCellField();  // 16 the value
  WalkCellField();  // 20 unused by sliders
}

bool MakeSlider(const CountedString& name, CellId* out) {
  CellId slider = kNoCell;
  if (!NewObjectOfType(kSliderTypeCode, &slider)) return false;
  NameNewObject(slider, name);
  PlaceAndQueueNewObject(slider);
  *out = slider;
  return true;
}

bool MakeSliderWithLimits(const CountedString& name, double lower, double upper, CellId* out) {
  CellId slider = kNoCell;
  if (!MakeSlider(name, &slider)) return false;
  *out = slider;
  return SetLimits(slider, lower, upper) && TurnLimitsOn(slider);
}

bool MakeSliderWithLimitsAndInterval(const CountedString& name, double lower, double upper,
                                     double interval, CellId* out) {
  if (!MakeSliderWithLimits(name, lower, upper, out)) return false;
  SavedWindowState saved;
  EnterWindowPort(*out);
  SliderStateBlock block;
  if (!ReadCurrentSlider(&block)) return false;
  block.scale.valueStep = interval;
  // The scale spans four intervals in all: an interval of 0.25 gives a half range of 0.5.
  block.halfRange = 2 * interval;
  WriteCurrentSlider(block);
  return true;
}

bool ReadCurrentSlider(SliderStateBlock* out) {
  const std::span<uint8_t> bytes = GetCurrentWindowState();
  if (bytes.size() < sizeof(SliderStateBlock)) return false;
  std::memcpy(out, bytes.data(), sizeof *out);
  return out->head.kind == kSliderKind;
}

void WriteCurrentSlider(const SliderStateBlock& block) {
  const std::span<uint8_t> bytes = GetCurrentWindowState();
  if (bytes.size() < sizeof block) return;
  std::memcpy(bytes.data(), &block, sizeof block);
}

bool GetSliderValue(double* out) {
  SliderStateBlock block;
  return ReadCurrentSlider(&block) && ReadValueCell(block, out);
}

bool GetFiniteSliderValue(double* out) {
  return GetSliderValue(out) && !IsNonFinite(*out);
}

bool GetSliderLimits(CellId object, double* lower, double* upper) {
  return ReadLimits(object, lower, upper);
}

bool StoreSliderLimits(double lower, double upper) {
  SliderStateBlock block;
  if (!ReadCurrentSlider(&block)) return false;
  const CellId slider = GetCurrentWindow();
  // Only minus and plus infinity together mean no limits. A one-sided range such as 0 to plus
  // infinity is stored as a pair and still clamps at 0.
  if (std::isinf(lower) && lower < 0 && std::isinf(upper) && upper > 0) {
    int32_t pair = kNoCell;
    if (GetProperty(slider, kSliderLimitsKey, &pair)) {
      RemoveProperty(slider, kSliderLimitsKey);
      if (pair >= 0) ReleaseCellIfAny(pair);
    }
    block.limitsOn = 0;
    WriteCurrentSlider(block);
    return true;
  }
  int32_t pair = kNoCell;
  // A pair with another holder is not written in place, since that holder would see the new bounds
  // too.
  if (GetProperty(slider, kSliderLimitsKey, &pair) && pair >= 0 && CheckCell(pair) &&
      GetCellKind(pair) == CellKind::KindFloatPair && GetCellRefCount(pair) == 1) {
    SetFloatPairFirst(pair, &lower);
    SetFloatPairSecond(pair, &upper);
  } else if (!SetLimits(slider, lower, upper)) {
    return false;
  }
  block.limitsOn = 1;
  WriteCurrentSlider(block);
  return true;
}

void SetSliderValue(double value, bool* clamped, bool* changed) {
  *clamped = false;
  *changed = false;
  SliderStateBlock block;
  if (!ReadCurrentSlider(&block)) return;
  const CellId slider = GetCurrentWindow();
  if (block.limitsOn != 0) {
    double lower = 0;
    double upper = 0;
    if (!ReadLimits(slider, &lower, &upper)) {
      block.limitsOn = 0;
    } else if (!std::isnan(value)) {
      if (value < lower) {
        value = lower;
        *clamped = true;
      } else if (value > upper) {
        value = upper;
        *clamped = true;
      }
    }
  }
  double current = 0;
  if (block.value < 0 || !CheckCell(block.value)) {
    WriteCurrentSlider(block);
    return;
  }
  const bool readable = ValueAsNumber(block.value, &current);
  // With limits 0 to 10 and a present value of 10, asking for 12 ends here: *clamped is true,
  // *changed false. Missing or infinite values are never treated as equal, so setting one again
  // counts as a change.
  if (readable && value == current && !IsNonFinite(value) && !IsNonFinite(current)) {
    WriteCurrentSlider(block);
    return;
  }
  if (IsCompanionVariable(slider)) return;
  MarkDocumentDirty();
  // The mark is stored before propagation, and the dependents are told while the value cell still
  // has its old number.
  block.changed = 1;
  WriteCurrentSlider(block);
  FlushCachedValues(slider);
  PropagateValueChange(slider);
  // What the propagation ran may have used the cache: the block is read again.
  if (!ReadCurrentSlider(&block) || !WriteValue(&block, value)) return;
  PlaceSliderTicks(&block);
  block.changed = 1;
  WriteCurrentSlider(block);
  if (ObjectHasWindow(slider)) InvalidateCurrentWindowContent();
  *changed = true;
}

void DeliverValueToSlider() {
  CellId value = kNoCell;
  int32_t extra = 0;
  double number = 0;
  if (!GetDeliveredValue(&value, &extra) || !ValueAsNumber(value, &number)) return;
  bool clamped = false;
  bool changed = false;
  SetSliderValue(number, &clamped, &changed);
}

// Finds the multiple of the interval at or below the value, puts it left of the pointer in
// proportion, then steps back by whole spacings toward the track's left end. For value 1.3,
// interval 0.5, spacing 45, pointer 100 and track start 10, the tick 1.0 lies 27 pixels left, at
// 73; one step back fits in the 63 pixels to the start, so origin is 28 and firstValue 0.5.
void PlaceSliderTicks(SliderStateBlock* block) {
  double value = 0;
  if (!ReadValueCell(*block, &value)) return;
  AxisScale& scale = block->scale;
  const double interval = scale.valueStep;
  const int64_t spacing = std::max<int64_t>(scale.pixelStep, 1);
  const double tick = std::floor(value / interval) * interval;
  const int64_t pixel =
      int64_t{block->pointerH} -
      SaturatingToInt64(RoundedHalfUp((value - tick) / interval * static_cast<double>(spacing)));
  // The division truncates toward zero: a tick less than one spacing left of the start gives 0
  // steps and stays there, so origin can be smaller than startPixel.
  const int64_t back = (pixel - int64_t{scale.startPixel}) / spacing;
  scale.origin = static_cast<uint16_t>(
      std::clamp<int64_t>(pixel - back * spacing, 0, UINT16_MAX));
  scale.firstValue = tick - static_cast<double>(back) * interval;
}

// PlaceSliderTicks comes last because it reads the pointer, pixelStep and startPixel computed
// here. A content 311 wide leaves a track from 10 to 300; a range of 6 with interval 1 gives 290 /
// 6 = 48.3, so 48 pixels per tick.
void LayoutSliderIn(SliderStateBlock* block, const PixelRect& content) {
  AxisScale& scale = block->scale;
  block->pointerH = static_cast<int16_t>((int32_t{content.left} + content.right) / 2);
  double value = 0;
  if (ReadValueCell(*block, &value)) {
    scale.low = value - block->halfRange;
    scale.high = value + block->halfRange;
  }
  const int32_t labels = int32_t{content.bottom} - 2 - 21;
  scale.labelPos = static_cast<uint16_t>(std::clamp<int32_t>(labels, 0, UINT16_MAX));
  scale.linePos = static_cast<uint16_t>(std::clamp<int32_t>(labels - 9 - 8, 0, UINT16_MAX));
  const int32_t left = int32_t{content.left} + 10;
  const int32_t right = int32_t{content.right} - 11;
  scale.startPixel = static_cast<uint16_t>(std::clamp<int32_t>(left, 0, UINT16_MAX));
  scale.endPixel = static_cast<uint16_t>(std::clamp<int32_t>(right, 0, UINT16_MAX));
  const double spacing =
      RoundedHalfUp(static_cast<double>(right - left) / (scale.high - scale.low) * scale.valueStep);
  // A NaN (a missing value, a zero interval or range) counts as too narrow.
  scale.pixelStep =
      !(spacing >= 1) || spacing >= 32767 ? int16_t{1} : static_cast<int16_t>(spacing);
  PlaceSliderTicks(block);
}

void LayoutSlider() {
  SliderStateBlock block;
  if (!ReadCurrentSlider(&block)) return;
  PixelRect content;
  GetCurrentWindowLocalRect(&content);
  LayoutSliderIn(&block, content);
  WriteCurrentSlider(block);
}

namespace {

void ScaleSliderRange(double factor) {
  SliderStateBlock block;
  if (!ReadCurrentSlider(&block)) return;
  // Both change by the same factor, so the tick spacing in pixels stays: steps of 0.5 over a range
  // of 2 and steps of 1 over a range of 4 both give 45 on a 179-pixel track.
  block.scale.valueStep *= factor;
  block.halfRange *= factor;
  // LayoutSlider reads the block afresh from the window, so the scaled copy must be stored first.
  WriteCurrentSlider(block);
  LayoutSlider();
  InvalidateCurrentWindowContent();
}

}  // namespace

void DoubleSliderRange() { ScaleSliderRange(2); }
void HalveSliderRange() { ScaleSliderRange(0.5); }

// InvalidateObject runs only if SetSliderValue has marked the block since the last commit; a
// window that holds no slider also answers true.
bool CommitSlider() {
  SliderStateBlock block;
  if (!ReadCurrentSlider(&block) || block.changed == 0) return true;
  block.changed = 0;
  WriteCurrentSlider(block);
  InvalidateObject(GetCurrentWindow());
  return true;
}

void SetValueCommand() {
  double value = 0;
  // The prompt starts from the present value, or from 0 when that is missing or infinite.
  if (!GetSliderValue(&value) || IsNonFinite(value)) value = 0;
  if (!AskForNumber(kSliderValueField, kNewValuePrompt, &value)) return;
  bool clamped = false;
  bool changed = false;
  SetSliderValue(value, &clamped, &changed);
  // A number outside the limits has been pulled in by now; if that left the old value standing,
  // there is nothing to refresh.
  if (changed) RunDeferredRefresh();
}

void NewSliderCommand() {
  CountedString name;
  if (!AskNewObjectName(kSliderDefaultNameItem, kSliderKindWord, &name)) return;
  CellId slider = kNoCell;
  MakeSlider(name, &slider);
}

}  // namespace korvel
