/*
 * Reads numbers typed into dialog edit items, building the stricter checks from looser ones. A
 * reader calls the check before it on a local number, tests one more condition and writes to the
 * caller's value only once everything has passed. The real-number chain runs from not empty
 * through not NaN and not infinite to a range; the integer readers then hand the result to
 * IntegerOf, and the bounded count adds its maximum last. A refusal goes through Complain, which
 * shows the alert, focuses the item and gives back the false that ends the whole chain, so one
 * call shows at most one complaint.
 */
#include "platform/field_checks.h"

#include <cmath>
#include <limits>

#include "foundation/list_messages.h"
#include "foundation/number_text.h"
#include "foundation/string_lists.h"
#include "platform/message_boxes.h"
#include "platform/modal_dialogs.h"

namespace korvel {

namespace {

constexpr int16_t kFieldNames = 34;
constexpr int16_t kComplaints = 35;
// Serves both as the bound that IntegerOf tests and as the number printed in complaint 6, so the
// two cannot drift apart.
constexpr int32_t kLargestInteger = std::numeric_limits<int32_t>::max();

void ShowComplaint(int16_t fieldName, int16_t complaint, int32_t limit) {
  CountedString text;
  FieldComplaintText(fieldName, complaint, limit, &text);
  auto chars = CountedText(text);
  // The help argument -1 means that the alert has no help topic and shows no Help.
  ShowAlertWithHelp(std::string(chars.begin(), chars.end()), -1);
}

// Answers false in every case, so that a check can complain and refuse in one return statement.
// The focus is set after the alert, which leaves the field selected for retyping when the check
// returns.
bool Complain(int16_t item, int16_t fieldName, int16_t complaint, int32_t limit = 0) {
  ShowComplaint(fieldName, complaint, limit);
  FocusItemSelectAll(item);
  return false;
}

// The chain below the integer checks: the number must equal its integer part and fit.
bool IntegerOf(int16_t item, int16_t fieldName, double number, int32_t* value) {
  if (number != std::trunc(number)) return Complain(item, fieldName, kComplainNotInteger);
  // Only the upper end needs a test, because both callers have already refused negative numbers.
  // 2147483647 passes; 2147483648 is held exactly by a double, equals its integer part and is
  // stopped here, before a cast that could not represent it.
  if (number > kLargestInteger) {
    return Complain(item, fieldName, kComplainTooLargeInteger, kLargestInteger);
  }
  *value = static_cast<int32_t>(number);
  return true;
}

}  // namespace

void FieldComplaintText(int16_t fieldName, int16_t complaint, int32_t limit,
                        CountedString* text) {
  CountedString name;
  CopyListString(&name, kFieldNames, fieldName);
  CountedString limitText;
  // Complaint 6 ignores the limit passed in, so a caller may leave it at 0 and the text still
  // names the largest integer.
  FormatInteger(complaint == kComplainTooLargeInteger ? kLargestInteger : limit, &limitText);
  ComposeListMessage2(kComplaints, complaint, name, limitText, text);
  // Capitalising waits until the message is composed, because the field's name may open the
  // sentence: "k" gives "K must be positive."
  CapitaliseFirstLetter(text);
}

void ComposeFieldComplaint(int16_t fieldName, int16_t complaint) {
  ShowComplaint(fieldName, complaint, 0);
}

void ComplainAboutField(int16_t item, int16_t fieldName, int16_t complaint, int32_t limit) {
  Complain(item, fieldName, complaint, limit);
}

// Refuses only an empty item. Text that is not a number is still accepted here and leaves NaN in
// value, so a caller that needs a real number must use ReadNumberField or a stricter check.
bool ReadNumberFieldText(int16_t item, int16_t fieldName, double* value) {
  CountedString text;
  ReadItemText(item, &text);
  if (CountedLength(text) == 0) return Complain(item, fieldName, kComplainEmpty);
  ParseDouble(text, value);
  return true;
}

bool ReadNumberField(int16_t item, int16_t fieldName, double* value) {
  double number = 0;
  if (!ReadNumberFieldText(item, fieldName, &number)) return false;
  // NaN is how unparsable text such as "2.5x" arrives from the parse; infinities still pass at
  // this stage.
  if (std::isnan(number)) return Complain(item, fieldName, kComplainTrailingText);
  *value = number;
  return true;
}

bool ReadFiniteNumberField(int16_t item, int16_t fieldName, double* value) {
  double number = 0;
  if (!ReadNumberField(item, fieldName, &number)) return false;
  if (std::isinf(number)) return Complain(item, fieldName, kComplainInfinite);
  if (!std::isfinite(number)) return Complain(item, fieldName, kComplainTrailingText);
  *value = number;
  return true;
}

bool ReadPositiveNumberField(int16_t item, int16_t fieldName, double* value) {
  double number = 0;
  if (!ReadFiniteNumberField(item, fieldName, &number)) return false;
  // Negative zero compares equal to 0, so "-0" is refused here just like "0".
  if (!(number > 0)) return Complain(item, fieldName, kComplainNotPositive);
  *value = number;
  return true;
}

bool ReadNonNegativeNumberField(int16_t item, int16_t fieldName, double* value) {
  double number = 0;
  if (!ReadFiniteNumberField(item, fieldName, &number)) return false;
  if (!(number >= 0)) return Complain(item, fieldName, kComplainNegative);
  *value = number;
  return true;
}

bool ReadOpenUnitField(int16_t item, int16_t fieldName, double* value) {
  double number = 0;
  // Starting from the positive check means that 0 and below get complaint 4; only numbers from 1
  // upwards get complaint 7.
  if (!ReadPositiveNumberField(item, fieldName, &number)) return false;
  if (!(number < 1)) return Complain(item, fieldName, kComplainNotOpenUnit);
  *value = number;
  return true;
}

bool ReadOpenPercentField(int16_t item, int16_t fieldName, double* value) {
  double number = 0;
  if (!ReadPositiveNumberField(item, fieldName, &number)) return false;
  if (!(number < 100)) return Complain(item, fieldName, kComplainNotOpenPercent);
  *value = number;
  return true;
}

bool ReadPercentField(int16_t item, int16_t fieldName, double* value) {
  double number = 0;
  if (!ReadFiniteNumberField(item, fieldName, &number)) return false;
  if (!(number >= 0 && number <= 100)) return Complain(item, fieldName, kComplainNotPercent);
  *value = number;
  return true;
}

bool ReadPositivePercentField(int16_t item, int16_t fieldName, double* value) {
  double number = 0;
  // Builds on the finite check rather than the positive one, so 0 and negative numbers get the
  // percent complaint instead of complaint 4.
  if (!ReadFiniteNumberField(item, fieldName, &number)) return false;
  if (!(number > 0 && number <= 100)) return Complain(item, fieldName, kComplainNotPercent);
  *value = number;
  return true;
}

bool ReadPositiveIntegerField(int16_t item, int16_t fieldName, int32_t* value) {
  double number = 0;
  // The sign is tested before wholeness, so "-2.5" is reported as not positive rather than as not
  // an integer.
  if (!ReadPositiveNumberField(item, fieldName, &number)) return false;
  return IntegerOf(item, fieldName, number, value);
}

bool ReadNonNegativeIntegerField(int16_t item, int16_t fieldName, int32_t* value) {
  double number = 0;
  if (!ReadNonNegativeNumberField(item, fieldName, &number)) return false;
  return IntegerOf(item, fieldName, number, value);
}

bool ReadPositiveCountField(int16_t item, int16_t fieldName, int32_t* value) {
  return ReadPositiveIntegerField(item, fieldName, value);
}

bool ReadBoundedCountField(int16_t item, int16_t fieldName, int32_t* value, int32_t maximum) {
  // The count is held locally until the maximum has been tested, so an entry of 13 with a maximum
  // of 12 leaves the caller's value as it was.
  int32_t count = 0;
  if (!ReadPositiveIntegerField(item, fieldName, &count)) return false;
  if (count > maximum) return Complain(item, fieldName, kComplainAboveMaximum, maximum);
  *value = count;
  return true;
}

}  // namespace korvel
