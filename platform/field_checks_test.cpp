/*
 * Runs the field checks inside a real modal dialog on the headless system and compares the
 * complaint, the answer and the value left behind. Check puts an entry in a FieldDialog,
 * FieldHandler types it into item 4 and calls the check while the dialog is open, and the alert
 * and dialog logs are read once the dialog has ended. Two table tests cover the real-number and
 * integer chains, and a last test looks at the complaint text without any dialog.
 */
#include "platform/field_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/modal_dialogs.h"
#include "testing/counted_text.h"
#include "testing/dialog_log.h"

namespace korvel {
namespace {

using fixtures::Counted;
using fixtures::TextOf;

// Carries the entry and the check into the handler and the answer back out. It derives from the
// descriptor because the handler is given only that base type.
struct FieldDialog : DialogDescriptor {
  std::string entry;
  std::function<bool()> check;
  bool accepted = false;
};

// The downcast holds only for dialogs started with a FieldDialog, as Check does. The work is done
// on message 0, and setting end there closes the dialog after a single check.
void FieldHandler(DialogDescriptor& descriptor) {
  auto& dialog = static_cast<FieldDialog&>(descriptor);
  if (dialog.message != 0) return;
  // The text must be in the item before the check runs, because the readers take it from the open
  // dialog and not from the entry.
  PutItemText(4, Counted(dialog.entry));
  dialog.accepted = dialog.check();
  dialog.end = true;
}

// Runs the check on an edit item holding the entry; answers whether it accepted, and the
// complaint shown ("" for none).
bool Check(const std::string& entry, std::function<bool()> check, std::string* complaint) {
  // The complaint is read from the alert log after the run, so a text left by an earlier case
  // would be mistaken for this one's.
  ClearAlertLogs();
  FieldDialog dialog;
  dialog.templateId = kEntryPromptTemplate;
  dialog.handler = FieldHandler;
  dialog.entry = entry;
  dialog.check = std::move(check);
  // The check is called during this run and not later, which is why the callers' lambdas may
  // capture their local variables by reference.
  RunModalDialog(dialog);
  *complaint = LastProblemAlertText();
  if (!complaint->empty()) {
    // The field is focused with its text selected for correction, and the alert has no Help.
    const os::DialogSnapshot& field =
        os::Headless().Dialogs().LastRun(kEntryPromptTemplate)->Last();
    EXPECT_EQ(field.focusedItem, 4) << entry;
    EXPECT_TRUE(field.textSelected) << entry;
    EXPECT_FALSE(os::Headless().Dialogs().LastRun(kProblemAlertTemplate)->snapshots.front()
                     .Item(2).shown);
    // The alert must belong to the entry dialog, which shows that it was raised while that dialog
    // was still open.
    EXPECT_EQ(os::Headless().Dialogs().LastRun(kProblemAlertTemplate)->ownerTemplateId,
              kEntryPromptTemplate);
  }
  return dialog.accepted;
}

enum class Field {
  Text, Number, Finite, Positive, NonNegative, OpenUnit, OpenPercent, Percent,
  PositivePercent,
};

// Maps a table row to its reader, with the same item and field name for all of them, so the rows
// differ only in the entry and the check applied.
bool ReadReal(Field field, double* value) {
  constexpr int16_t kItem = 4;
  constexpr int16_t kPercentile = 1;  // "the percentile"
  switch (field) {
    case Field::Text: return ReadNumberFieldText(kItem, kPercentile, value);
    case Field::Number: return ReadNumberField(kItem, kPercentile, value);
    case Field::Finite: return ReadFiniteNumberField(kItem, kPercentile, value);
    case Field::Positive: return ReadPositiveNumberField(kItem, kPercentile, value);
    case Field::NonNegative: return ReadNonNegativeNumberField(kItem, kPercentile, value);
    case Field::OpenUnit: return ReadOpenUnitField(kItem, kPercentile, value);
    case Field::OpenPercent: return ReadOpenPercentField(kItem, kPercentile, value);
    case Field::Percent: return ReadPercentField(kItem, kPercentile, value);
    case Field::PositivePercent: return ReadPositivePercentField(kItem, kPercentile, value);
  }
  // Reached only for a value outside the enumerators, since each named case returns.
  return false;
}

TEST(FieldChecks, NumbersAreAcceptedOrRefusedWithTheFirstComplaintOfTheirChain) {
  struct Case {
    Field field;
    const char* entry;
    const char* complaint;  // "" when accepted
    double value;
  };
  // The rows sit on the edges of the chains. "-1e999" overflows to minus infinity and gets the
  // infinite complaint, "-0" counts as zero, and OpenUnit with "0" gets the complaint of the
  // positive check it builds on, not its own. "1e-300" shows that a tiny positive number is not
  // rounded down to zero.
  const Case cases[] = {
      {Field::Text, "", "Please enter the percentile.", 0},
      {Field::Text, "abc", "", NAN},
      {Field::Number, "abc", "The percentile must be a number without trailing text.", 0},
      {Field::Number, "2.5x", "The percentile must be a number without trailing text.", 0},
      {Field::Number, "-inf", "", -INFINITY},
      {Field::Finite, "inf", "The percentile must not be infinite.", 0},
      {Field::Finite, "-1e999", "The percentile must not be infinite.", 0},
      {Field::Finite, " 12 ", "", 12},
      {Field::Positive, "0", "The percentile must be positive.", 0},
      {Field::Positive, "-0", "The percentile must be positive.", 0},
      {Field::Positive, "1e-300", "", 1e-300},
      {Field::NonNegative, "-0.001", "The percentile must be greater than or equal to 0.", 0},
      {Field::NonNegative, "0", "", 0},
      {Field::OpenUnit, "1", "The percentile must be strictly between 0 and 1.", 0},
      {Field::OpenUnit, "0", "The percentile must be positive.", 0},
      {Field::OpenUnit, "0.999", "", 0.999},
      {Field::OpenPercent, "100", "The percentile must be strictly between 0 and 100.", 0},
      {Field::OpenPercent, "99.5", "", 99.5},
      {Field::Percent, "100", "", 100},
      {Field::Percent, "0", "", 0},
      {Field::Percent, "100.01",
       "The percentile must be greater than 0 and less than or equal to 100.", 0},
      {Field::PositivePercent, "100", "", 100},
      {Field::PositivePercent, "0",
       "The percentile must be greater than 0 and less than or equal to 100.", 0},
      {Field::PositivePercent, "", "Please enter the percentile.", 0},
  };
  for (const Case& c : cases) {
    // No row expects 7, so finding it afterwards proves that a refused check did not write to the
    // value.
    double value = 7;
    std::string complaint;
    bool accepted = Check(c.entry, [&] { return ReadReal(c.field, &value); }, &complaint);
    EXPECT_EQ(complaint, c.complaint) << c.entry;
    // A check must refuse exactly when it complains: neither a silent refusal nor an alert
    // followed by acceptance is allowed.
    EXPECT_EQ(accepted, complaint.empty()) << c.entry;
    if (!accepted) {
      EXPECT_EQ(value, 7) << c.entry;
    } else if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(value)) << c.entry;
    } else {
      EXPECT_EQ(value, c.value) << c.entry;
    }
  }
}

TEST(FieldChecks, IntegersAndBoundedCounts) {
  struct Case {
    const char* entry;
    int32_t maximum;  // 0: ReadPositiveIntegerField; -1: ReadNonNegativeIntegerField
    const char* complaint;
    int32_t value;
  };
  // Neighbouring rows pin both sides of a limit: 2147483647 and 2147483648, or 12 and 13 with a
  // maximum of 12. The row "1.5" with maximum 12 shows that wholeness is judged for bounded counts
  // too.
  const Case cases[] = {
      {"2.5", 0, "The case number must be an integer.", 0},
      {"3", 0, "", 3},
      {"0", 0, "The case number must be positive.", 0},
      {"0", -1, "", 0},
      {"-2", -1, "The case number must be greater than or equal to 0.", 0},
      {"2147483647", 0, "", 2147483647},
      // Past the largest 32-bit integer there is no value to give.
      {"2147483648", 0, "The case number must be less than 2147483647.", 0},
      {"1e20", -1, "The case number must be less than 2147483647.", 0},
      {"12", 12, "", 12},
      {"13", 12, "The case number must be less than or equal to 12.", 0},
      {"1.5", 12, "The case number must be an integer.", 0},
  };
  constexpr int16_t kCaseNumber = 19;
  for (const Case& c : cases) {
    // No row yields a negative number, so -7 can only mean that the value was left alone.
    int32_t value = -7;
    std::string complaint;
    bool accepted = Check(c.entry, [&] {
      // The sign of maximum picks the reader, so a bounded row needs a maximum of at least 1.
      if (c.maximum > 0) return ReadBoundedCountField(4, kCaseNumber, &value, c.maximum);
      if (c.maximum < 0) return ReadNonNegativeIntegerField(4, kCaseNumber, &value);
      // This reader only forwards to ReadPositiveIntegerField, so the rows with maximum 0 exercise
      // both.
      return ReadPositiveCountField(4, kCaseNumber, &value);
    }, &complaint);
    EXPECT_EQ(complaint, c.complaint) << c.entry;
    EXPECT_EQ(accepted, complaint.empty()) << c.entry;
    EXPECT_EQ(value, accepted ? c.value : -7) << c.entry;
  }
}

// Calls the composer directly, with field names and complaints given as list item numbers. The
// limit matters only where the message prints it, as 31 does for complaint 18; the other two texts
// show no number.
TEST(FieldComplaints, NameTheFieldAndTheLimit) {
  CountedString text;
  FieldComplaintText(49, 10, 0, &text);
  EXPECT_EQ(TextOf(text), "Please enter the category warning level.");
  FieldComplaintText(50, 18, 31, &text);
  EXPECT_EQ(TextOf(text), "The slide number must be less than or equal to 31.");
  FieldComplaintText(7, 4, 0, &text);  // "k": capitalised as the sentence's first letter
  EXPECT_EQ(TextOf(text), "K must be positive.");
  ClearAlertLogs();
  // This path takes no item, so it can raise the alert with no dialog open and no field to focus.
  ComposeFieldComplaint(1, 3);
  EXPECT_EQ(LastProblemAlertText(), "The percentile must be an integer.");
}

}  // namespace
}  // namespace korvel
