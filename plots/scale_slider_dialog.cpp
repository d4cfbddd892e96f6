/*
 * Runs the modal dialog that edits a slider's bounds, interval, number format and window size.
 * Open fills the items from the record, ScaleSliderHandler keeps them in step while the user
 * edits, and Accept checks the fields when OK is chosen. An infinite bound stands for no bound,
 * shown as an unchecked box. The axis is edited in a working copy that RunScaleSliderDialog copies
 * back with the bounds after an accepted run, while the window is resized directly by Accept.
 */
#include "plots/scale_slider_dialog.h"

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "foundation/counted_strings.h"
#include "foundation/number_text.h"
#include "platform/dialog_templates.h"
#include "platform/field_checks.h"
#include "platform/modal_dialogs.h"
#include "platform/window_geometry.h"
#include "platform/window_port.h"

namespace korvel {

namespace {

constexpr int16_t kOk = 1;
constexpr int16_t kCancel = 2;
constexpr int16_t kLowerField = 3;
constexpr int16_t kUpperField = 4;
constexpr int16_t kIntervalField = 5;
constexpr int16_t kPrecisionField = 6;
constexpr int16_t kSampleItem = 7;
constexpr int16_t kNotationCombo = 8;
constexpr int16_t kWidthField = 9;
constexpr int16_t kHeightField = 10;
constexpr int16_t kWidthUnits = 11;
constexpr int16_t kHeightUnits = 12;
constexpr int16_t kLowerBox = 13;
constexpr int16_t kUpperBox = 14;

// Field names of string list 34.
constexpr int16_t kLowerBoundName = 42;
constexpr int16_t kUpperBoundName = 43;
// Names the complaint about the two bounds taken together, when the upper is not above the lower.
constexpr int16_t kRangeName = 44;
constexpr int16_t kIntervalName = 45;
constexpr int16_t kPrecisionName = 46;
constexpr int16_t kHeightName = 47;
constexpr int16_t kWidthName = 48;
constexpr int16_t kComplainAbove12 = 15;  // "^0 must be less than 13."

constexpr int32_t kMaxShownDigits = 8;
constexpr uint8_t kEllipsis = 201;
constexpr double kPixelsPerInch = 74;
// An inch is 2.54 cm, so a centimetre is about 29.13 pixels.
constexpr double kPixelsPerCentimetre = 74 / 2.54;
// The plot windows' height counts 12 pixels fewer than their content.
constexpr int32_t kHeightAllowance = 12;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The dialog's state between handler calls. It extends the descriptor so that the handler can get
// back to it from the base reference.
struct ScaleSliderRecord : DialogDescriptor {
  double low = 0;
  double high = 0;
  // Not owned: points at the working copy in RunScaleSliderDialog, which outlives the modal run.
  AxisScale* axis = nullptr;
  bool lowerOn = false;
  bool upperOn = false;
  int16_t notation = 0;  // 0 "Yes" (scientific), 1 "No"
  int16_t widthUnits = 0;
  int16_t heightUnits = 0;
  // The last valid precision, which the sample is drawn from; Accept reads the field again for the
  // value it stores.
  int32_t digits = 0;
  bool accepted = false;
};

void SetText(CountedString* text, std::string_view literal) {
  CountedFromBytes(std::span(reinterpret_cast<const uint8_t*>(literal.data()), literal.size()),
                   text);
}

void NotationText(int16_t index, CountedString* text) { SetText(text, index == 0 ? "Yes" : "No"); }

void UnitsText(int16_t index, CountedString* text) { SetText(text, index == 0 ? "inches" : "cm"); }

double PixelsPerUnit(int16_t units) { return units == 0 ? kPixelsPerInch : kPixelsPerCentimetre; }

// Shows a pixel size in the given unit with three decimals: 370 pixels are 5 inches (370 / 74) or
// 12.7 cm.
void PutSize(int16_t item, double pixels, int16_t units) {
  const double size = pixels / PixelsPerUnit(units);
  CountedString text;
  FormatFixedLocalized(3, &size, &text);
  PutItemText(item, text);
}

void PutSample(const ScaleSliderRecord& record) {
  CountedString sample;
  PrecisionSampleText(record.digits, record.notation == 1, &sample);
  PutItemText(kSampleItem, sample);
}

// The precision field, when it holds a whole number below 13.
bool ReadPrecision(int32_t* digits) {
  double number = 0;
  if (!ReadNumberField(kPrecisionField, kPrecisionName, &number)) return false;
  // Finiteness and wholeness are settled before the cast to an integer. Both 2.5 and -1 get the
  // not-integer complaint, while 13 goes on to the one below.
  if (!std::isfinite(number) || number != std::floor(number) || number < 0) {
    ComplainAboutField(kPrecisionField, kPrecisionName, kComplainNotInteger);
    return false;
  }
  if (number > 12) {
    ComplainAboutField(kPrecisionField, kPrecisionName, kComplainAbove12);
    return false;
  }
  *digits = static_cast<int32_t>(number);
  return true;
}

// A units combo changed: its size field read in the old unit is shown in the new one.
void ConvertSize(int16_t field, int16_t combo, int16_t* units, int16_t fieldName) {
  int16_t chosen = *units;
  GetComboSelection(combo, &chosen);
  if (chosen == *units) return;
  double size = 0;
  if (!ReadPositiveNumberField(field, fieldName, &size)) return;
  // Pixels are the common measure, so the old unit must be used before it is overwritten: 5 inches
  // become 370 pixels, then 12.7 cm.
  const double pixels = size * PixelsPerUnit(*units);
  *units = chosen;
  PutSize(field, pixels, chosen);
}

// A bound's box follows its field: on with text, off when emptied.
void FollowBoundField(int16_t field, int16_t box, bool* on) {
  CountedString text;
  ReadItemText(field, &text);
  *on = CountedLength(text) > 0;
  SetCheckBox(box, *on);
}

void Open(ScaleSliderRecord& record) {
  // An infinite bound leaves its box off and its field unfilled.
  record.lowerOn = record.low != -kInfinity;
  record.upperOn = record.high != kInfinity;
  SetCheckBox(kLowerBox, record.lowerOn);
  SetCheckBox(kUpperBox, record.upperOn);
  if (record.lowerOn) PutItemNumber(kLowerField, record.low);
  if (record.upperOn) PutItemNumber(kUpperField, record.high);
  PutItemNumber(kIntervalField, record.axis->valueStep);
  record.digits = record.axis->digits;
  PutItemLong(kPrecisionField, record.digits);
  FillComboBox(kNotationCombo, 2, NotationText, &record.notation,
               record.axis->fixedNotation == 1 ? 1 : 0);
  PutSample(record);
  FillComboBox(kWidthUnits, 2, UnitsText, &record.widthUnits, 0);
  FillComboBox(kHeightUnits, 2, UnitsText, &record.heightUnits, 0);
  PixelRect content;
  GetCurrentWindowLocalRect(&content);
  PutSize(kWidthField, int32_t{content.right} - content.left, 0);
  // Accept adds the allowance back, so an untouched height keeps the window's size: content 382
  // pixels high shows as 370 / 74 = 5 inches.
  PutSize(kHeightField, int32_t{content.bottom} - content.top - kHeightAllowance, 0);
  // Focus goes to the first bound in use, or to the interval when neither is.
  FocusItemSelectAll(record.lowerOn ? kLowerField : record.upperOn ? kUpperField : kIntervalField);
}

// Reads and checks all the fields before it stores anything, so a refused value leaves the bounds,
// the axis and the window as they were. False keeps the dialog open.
bool Accept(ScaleSliderRecord& record) {
  double width = 0;
  double height = 0;
  if (!ReadPositiveNumberField(kWidthField, kWidthName, &width) ||
      !ReadPositiveNumberField(kHeightField, kHeightName, &height)) {
    return false;
  }
  int32_t digits = 0;
  if (!ReadPrecision(&digits)) return false;
  // A bound whose box is off keeps its infinity and its field is not read.
  double lower = -kInfinity;
  double upper = kInfinity;
  if (record.lowerOn && !ReadNumberField(kLowerField, kLowerBoundName, &lower)) return false;
  if (record.upperOn && !ReadNumberField(kUpperField, kUpperBoundName, &upper)) return false;
  double interval = 0;
  if (!ReadPositiveNumberField(kIntervalField, kIntervalName, &interval)) return false;
  // Equal bounds are refused too. Written as a negation, the test also refuses a NaN, for which
  // every comparison is false.
  if (record.lowerOn && record.upperOn && !(upper > lower)) {
    ComplainAboutField(kUpperField, kRangeName, kComplainNotPositive);
    return false;
  }
  GetComboSelection(kNotationCombo, &record.notation);
  record.low = lower;
  record.high = upper;
  record.axis->valueStep = interval;
  record.axis->digits = static_cast<uint16_t>(digits);
  record.axis->fixedNotation = record.notation == 1 ? 1 : 0;
  const auto pixels = [](double size, int16_t units) {
    // Adding 0.5 before truncating rounds a positive size to the nearest pixel: 2.33 inches are
    // 172.42 pixels and give 172.
    return static_cast<int32_t>(std::trunc(size * PixelsPerUnit(units) + 0.5));
  };
  ResizeCurrentWindow(pixels(width, record.widthUnits),
                      pixels(height, record.heightUnits) + kHeightAllowance);
  return true;
}

// Message 0 fills the dialog; any other message is handled by the item it concerns. The downcast
// needs the descriptor to be a ScaleSliderRecord, so this handler must not be installed on another
// kind of dialog.
void ScaleSliderHandler(DialogDescriptor& descriptor) {
  auto& record = static_cast<ScaleSliderRecord&>(descriptor);
  if (record.message == 0) {
    Open(record);
    return;
  }
  switch (record.item) {
    case kLowerBox:
      ToggleCheckBox(kLowerBox, &record.lowerOn);
      // Turning a bound on leads straight to its number; turning it off leaves the focus alone.
      if (record.lowerOn) FocusItemSelectAll(kLowerField);
      break;
    case kUpperBox:
      ToggleCheckBox(kUpperBox, &record.upperOn);
      if (record.upperOn) FocusItemSelectAll(kUpperField);
      break;
    case kLowerField: FollowBoundField(kLowerField, kLowerBox, &record.lowerOn); break;
    case kUpperField: FollowBoundField(kUpperField, kUpperBox, &record.upperOn); break;
    case kPrecisionField: {
      CountedString text;
      ReadItemText(kPrecisionField, &text);
      double number = 0;
      ParseDouble(text, &number);
      // The same limits as ReadPrecision but without complaints, since the user may still be
      // typing. Other numbers leave the last sample standing.
      if (std::isfinite(number) && number == std::floor(number) && number >= 0 && number <= 12) {
        record.digits = static_cast<int32_t>(number);
        PutSample(record);
      }
      break;
    }
    case kNotationCombo:
      GetComboSelection(kNotationCombo, &record.notation);
      PutSample(record);
      break;
    case kWidthUnits: ConvertSize(kWidthField, kWidthUnits, &record.widthUnits, kWidthName); break;
    case kHeightUnits:
      ConvertSize(kHeightField, kHeightUnits, &record.heightUnits, kHeightName);
      break;
    case kOk:
      // A refused field leaves end unset, so the user can correct it and choose OK again.
      if (Accept(record)) {
        record.accepted = true;
        record.end = true;
      }
      break;
    // accepted stays false, which makes RunScaleSliderDialog drop the edits.
    case kCancel: record.end = true; break;
    default: break;
  }
}

}  // namespace

// Draws the format as a pattern. Three digits give "0.###" when fixed and "#.##" in scientific
// form, where the digit before the point counts as one of them. Ten digits when fixed show eight
// marks and an ellipsis. Zero digits in scientific form make the count -1, so the loop adds
// nothing.
void PrecisionSampleText(int32_t digits, bool fixed, CountedString* out) {
  std::string text = fixed ? "0." : "#.";
  const int32_t shown = std::min(kMaxShownDigits, digits) - (fixed ? 0 : 1);
  for (int32_t i = 0; i < shown; ++i) text += '#';
  SetText(out, text);
  if (digits > kMaxShownDigits) AppendCharToCountedString(out, kEllipsis);
}

bool RunScaleSliderDialog(double* low, double* high, AxisScale* axis) {
  ScaleSliderRecord record;
  record.templateId = kScaleSliderTemplate;
  record.handler = ScaleSliderHandler;
  record.low = *low;
  record.high = *high;
  // Edits go to this copy, so the caller's axis is untouched unless the dialog is accepted.
  AxisScale working = *axis;
  record.axis = &working;
  RunModalDialog(record);
  if (!record.accepted) return false;
  *low = record.low;
  *high = record.high;
  *axis = working;
  return true;
}

}  // namespace korvel
