/*
 * Runs the modal form that collects a from/to/step sequence and two repeat factors, then generates
 * the variable from them. One PatternRequest carries the data through: the command fills in the
 * default end value, the handler puts up the defaults and answers clicks, and Accept writes the
 * typed values back into it. Generation waits until the dialog has closed and happens only if the
 * handler set accepted.
 */
#include "desktop/patterned_data_dialog.h"

#include <cstdint>
#include <string>

#include "desktop/random_data.h"
#include "foundation/counted_strings.h"
#include "foundation/file_specs.h"
#include "platform/dialog_templates.h"
#include "platform/field_checks.h"
#include "platform/message_boxes.h"
#include "platform/modal_dialogs.h"

namespace korvel {

namespace {

constexpr int16_t kOk = 1;
constexpr int16_t kCancel = 2;
constexpr int16_t kFromField = 5;
constexpr int16_t kToField = 7;
constexpr int16_t kStepField = 9;
constexpr int16_t kEachField = 11;
constexpr int16_t kWholeField = 14;
constexpr int16_t kHelpButton = 17;
constexpr int16_t kHelpTopic = 15;

// Field names of string list 34.
constexpr int16_t kInitialValueName = 2;
constexpr int16_t kFinalValueName = 3;
constexpr int16_t kStepValueName = 4;
// Both repeat fields complain under this one name; the field number passed along tells them apart.
constexpr int16_t kRepeatFactorName = 5;
constexpr int16_t kComplainZero = 11;  // "^0 cannot be zero." of list 35
constexpr int kTotalAlertList = 24;
constexpr int kTotalAlertItem = 2;  // "The total number of values generated may not exceed ^0."

struct PatternRequest : DialogDescriptor {
  double from = 0;
  double to = 0;
  double step = 0;
  int32_t each = 1;
  int32_t whole = 1;
  int32_t defaultTo = 0;
  bool accepted = false;
};

// Checks stop at the first complaint. Values read before a refusal stay in the request but go
// unused, since accepted remains false and the next OK reads them again.
bool Accept(PatternRequest& request) {
  if (!ReadFiniteNumberField(kFromField, kInitialValueName, &request.from) ||
      !ReadFiniteNumberField(kToField, kFinalValueName, &request.to) ||
      !ReadFiniteNumberField(kStepField, kStepValueName, &request.step)) {
    return false;
  }
  if (request.step == 0) {
    ComplainAboutField(kStepField, kStepValueName, kComplainZero);
    return false;
  }
  if (!ReadPositiveIntegerField(kEachField, kRepeatFactorName, &request.each) ||
      !ReadPositiveIntegerField(kWholeField, kRepeatFactorName, &request.whole)) {
    return false;
  }
  // The sign of the step follows the direction of the range, whatever was typed: for 10 to 1 by 3
  // the two tests differ, so the step becomes -3 and the values are 10, 7, 4, 1.
  if ((request.from < request.to) != (request.step > 0)) request.step = -request.step;
  // The count the sequence is generated with, so that what passes here fits.
  const int64_t total = PatternTotal(PatternValueCount(request.from, request.to, request.step),
                                     request.each, request.whole);
  // Compared in 64 bits, since a total just past the limit, such as 65536 x 32768 = 2147483648,
  // does not fit in int32_t.
  if (total > kLargestValueCount) {
    std::string text = ListedText(kTotalAlertList, kTotalAlertItem);
    text.replace(text.find("^0"), 2, std::to_string(kLargestValueCount));
    ShowStopMessage(text);
    return false;
  }
  return true;
}

void PatternHandler(DialogDescriptor& descriptor) {
  // The cast holds because GeneratePatternedDataCommand installs this handler on a PatternRequest
  // and nothing else uses it.
  auto& request = static_cast<PatternRequest&>(descriptor);
  if (descriptor.message == 0) {
    PutItemLong(kFromField, 1);
    PutItemLong(kToField, request.defaultTo);
    PutItemLong(kStepField, 1);
    PutItemLong(kEachField, 1);
    PutItemLong(kWholeField, 1);
    FocusItemSelectAll(kFromField);
    return;
  }
  switch (descriptor.item) {
    case kOk:
      // A refused entry leaves end unset, so the dialog stays up for correction.
      if (Accept(request)) {
        request.accepted = true;
        request.end = true;
      }
      break;
    case kCancel: request.end = true; break;
    case kHelpButton: OpenHelpIndex(kHelpTopic, 0); break;
    default: break;
  }
}

}  // namespace

void GeneratePatternedDataCommand() {
  PatternRequest request;
  request.templateId = kPatternedDataTemplate;
  request.handler = PatternHandler;
  request.defaultTo = DefaultNewDataCaseCount();
  RunModalDialog(request);
  if (!request.accepted) return;
  GeneratePatternedVariable(request.from, request.to, request.step, request.each,
                            request.whole);
}

}  // namespace korvel
