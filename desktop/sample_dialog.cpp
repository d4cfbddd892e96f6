/*
 * Runs the modal sampling dialog and keeps a SamplingRequest in step with its items. The handler
 * fills the request with defaults on message 0, then acts on the item each later call names,
 * sending changes of kind through SampleModeSwitch. Number fields stay as text until OK, which
 * checks the count first and then the fields of the kind in force; the percent is also taken when
 * the random button or the replacement box is clicked in random mode. The caller's request is
 * written after an accepted run and left alone by a cancelled one.
 */
#include "desktop/sample_dialog.h"

#include <cmath>
#include <cstdint>

#include "foundation/counted_strings.h"
#include "foundation/file_specs.h"
#include "foundation/number_text.h"
#include "platform/dialog_templates.h"
#include "platform/field_checks.h"
#include "platform/modal_dialogs.h"

namespace korvel {

namespace {

constexpr int16_t kOk = 1;
constexpr int16_t kCancel = 2;
constexpr int16_t kRandomButton = 3;
constexpr int16_t kSystematicButton = 4;
constexpr int16_t kPercentField = 5;
constexpr int16_t kReplacementBox = 6;
constexpr int16_t kStartField = 7;
constexpr int16_t kPeriodField = 8;
constexpr int16_t kCountField = 9;
constexpr int16_t kIndicesBox = 10;
constexpr int16_t kHelpButton = 18;
constexpr int16_t kHelpTopic = 12;

// Field names of string list 34.
constexpr int16_t kPercentName = 36;
constexpr int16_t kStartName = 37;
constexpr int16_t kPeriodName = 38;
constexpr int16_t kCountName = 39;

// The kDefault values equal SamplingRequest's initial ones: opening takes those, a switch of kind
// takes these, so both must change together.
constexpr double kDefaultPercent = 10.0;
constexpr double kLargestPercentWithout = 100.0;
constexpr int32_t kDefaultStart = 1;
constexpr int32_t kDefaultPeriod = 2;

struct SamplingDialog : DialogDescriptor {
  SamplingRequest request;
  bool accepted = false;
};

void ShowPercent(double percent) { PutItemNumber(kPercentField, percent); }

// The percent the field holds, when it reads as a number: what the stored percent is kept in
// range from when replacement is turned off. Typing alone leaves it, so that a percent
// above 100 typed without replacement is refused on OK rather than changed under the
// typing.
void TakeTypedPercent(SamplingRequest& request) {
  CountedString text;
  ReadItemText(kPercentField, &text);
  double percent = 0;
  ParseDouble(text, &percent);
  // An infinite or NaN result is dropped and the stored percent stands, so the later comparison
  // with 100 has a real number to work on.
  if (std::isfinite(percent)) request.percent = percent;
}

bool Accept(SamplingRequest& request) {
  if (!ReadPositiveIntegerField(kCountField, kCountName, &request.sampleCount)) return false;
  if (request.random == 0) {
    // The period is checked before the start, and a refused period leaves the start unread.
    return ReadPositiveIntegerField(kPeriodField, kPeriodName, &request.period) &&
           ReadPositiveIntegerField(kStartField, kStartName, &request.startCase);
  }
  if (request.withReplacement != 0) {
    // Cases may repeat here, so 100 is no limit: 150 percent of 10 cases asks for 15.
    return ReadPositiveNumberField(kPercentField, kPercentName, &request.percent);
  }
  return ReadPositivePercentField(kPercentField, kPercentName, &request.percent);
}

void Open(SamplingRequest& request) {
  request = SamplingRequest{};
  // The buttons and boxes are set from constants, not from the request just reset, so a changed
  // default in SamplingRequest needs the same change here.
  SetCheckBox(kIndicesBox, true);
  SetCheckPair(kRandomButton, kSystematicButton, true);
  SetCheckBox(kReplacementBox, false);
  ShowPercent(request.percent);
  // Blank although the request holds 1 and 2; Accept does not read them for a random sample.
  ClearItemText(kStartField);
  ClearItemText(kPeriodField);
  PutItemLong(kCountField, request.sampleCount);
  FocusItemSelectAll(kPercentField);
}

void SamplingHandler(DialogDescriptor& descriptor) {
  // The cast needs a SamplingDialog, which AskForSamplingRequest provides by setting this handler
  // on one.
  auto& dialog = static_cast<SamplingDialog&>(descriptor);
  SamplingRequest& request = dialog.request;
  if (descriptor.message == 0) {
    Open(request);
    return;
  }
  switch (descriptor.item) {
    case kOk:
      if (Accept(request)) {
        dialog.accepted = true;
        descriptor.end = true;
      }
      break;
    case kCancel: descriptor.end = true; break;
    case kRandomButton:
      // Stored first so that the switch can limit it: 150 typed without replacement becomes 100.
      // Coming from systematic, the switch sets 10 whatever the field holds.
      if (request.random != 0) TakeTypedPercent(request);
      SampleModeSwitch(request, true);
      break;
    case kSystematicButton:
    // The first typing here in random mode switches the kind and is overwritten by 1 and 2; later
    // typing stands because the switch returns early.
    case kStartField:
    case kPeriodField: SampleModeSwitch(request, false); break;
    case kPercentField: SampleModeSwitch(request, true); break;
    case kReplacementBox:
      // In systematic mode the click goes back to random with the box off; a second click turns
      // replacement on.
      if (request.random == 0) {
        SampleModeSwitch(request, true);
        break;
      }
      // The flag is flipped and the typed percent stored before the switch runs, because its limit
      // of 100 depends on both.
      request.withReplacement = request.withReplacement != 0 ? 0 : 1;
      SetCheckBox(kReplacementBox, request.withReplacement != 0);
      TakeTypedPercent(request);
      SampleModeSwitch(request, true);
      break;
    case kIndicesBox:
      request.makeIndices = request.makeIndices != 0 ? 0 : 1;
      SetCheckBox(kIndicesBox, request.makeIndices != 0);
      break;
    case kHelpButton: OpenHelpIndex(kHelpTopic, 0); break;
    default: break;
  }
}

}  // namespace

void SampleModeSwitch(SamplingRequest& request, bool wantRandom) {
  if (wantRandom && request.random != 0) {
    if (request.withReplacement == 0 && request.percent > kLargestPercentWithout) {
      request.percent = kLargestPercentWithout;
      ShowPercent(request.percent);
    }
    return;
  }
  if (!wantRandom && request.random == 0) return;
  request.random = wantRandom ? 1 : 0;
  request.withReplacement = 0;
  SetCheckBox(kReplacementBox, false);
  SetCheckPair(kRandomButton, kSystematicButton, wantRandom);
  if (wantRandom) {
    request.percent = kDefaultPercent;
    ShowPercent(request.percent);
    ClearItemText(kStartField);
    ClearItemText(kPeriodField);
    FocusItemSelectAll(kPercentField);
    return;
  }
  request.startCase = kDefaultStart;
  request.period = kDefaultPeriod;
  PutItemLong(kStartField, request.startCase);
  PutItemLong(kPeriodField, request.period);
  ClearItemText(kPercentField);
  FocusItemSelectAll(kStartField);
}

bool AskForSamplingRequest(SamplingRequest* request) {
  SamplingDialog dialog;
  dialog.templateId = kSamplingTemplate;
  dialog.handler = SamplingHandler;
  RunModalDialog(dialog);
  if (!dialog.accepted) return false;
  *request = dialog.request;
  return true;
}

}  // namespace korvel
