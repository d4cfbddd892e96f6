/*
 * Lets the user choose the cleaning steps in a short or a full dialog, runs them and reports the
 * result. The handlers write the chosen steps straight into the store's shared clean-datafile
 * state and leave only the way the dialog ended in its record. The command therefore resets that
 * state before the first dialog and reads it afterwards to decide between cleaning the open
 * document and cleaning into a copy. The report is built from the damage flags, which are cleared
 * before the steps run.
 */
#include "desktop/clean_datafile_dialogs.h"

#include "desktop/clean_datafile_copy.h"
#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "foundation/string_lists.h"
#include "platform/dialog_templates.h"
#include "platform/message_boxes.h"
#include "platform/modal_dialogs.h"
#include "store/clean_datafile.h"
#include "store/damage_flags.h"

namespace korvel {

namespace {

// The short dialog's buttons.
constexpr int16_t kCompleteCheckButton = 1;
constexpr int16_t kCancelButton = 2;
constexpr int16_t kArchivedCopyButton = 3;
constexpr int16_t kMoreChoicesButton = 4;
constexpr int16_t kTemplateFileButton = 8;
constexpr int16_t kShortHelpButton = 9;
// The full dialog's.
constexpr int16_t kOkButton = 1;
// Item numbers mean different things in the two dialogs: 3 is the archived copy in the short one
// and 8 its template button, while here 8 is the first step box. Only Cancel is shared.
constexpr int16_t kFewerChoicesButton = 3;
// The boxes are numbered without gaps in the order of CleanStep, so item 10 is the step with value
// 2. They must end before the help button at 20, because the handler tests for a box first.
constexpr int16_t kFirstStepBox = 8;
constexpr int16_t kFullHelpButton = 20;

constexpr int16_t kReportList = 90;
constexpr int16_t kReportHead = 223;
constexpr int16_t kNotRepairedReport = 220;
constexpr int16_t kRepairedReport = 221;
constexpr int16_t kSoundReport = 222;

enum class Choice : uint8_t { Run, Cancel, Switch };

// Both handlers cast the descriptor they get down to this type, so they may be set only on a
// CleanDialogRecord.
struct CleanDialogRecord : DialogDescriptor {
  // A dialog that ends without a button setting this counts as cancelled.
  Choice choice = Choice::Cancel;
};

// Turns on the steps listed and switches none off itself.
void Choose(std::initializer_list<CleanStep> steps) {
  for (CleanStep step : steps) SetCleanStep(step, true);
}

void ShortDialogHandler(DialogDescriptor& descriptor) {
  auto& dialog = static_cast<CleanDialogRecord&>(descriptor);
  if (dialog.message == 0) return;
  using enum CleanStep;
  switch (dialog.item) {
    case kCompleteCheckButton:
      Choose({CheckIndices, FindOrphans, CheckRefcounts});
      dialog.choice = Choice::Run;
      break;
    case kArchivedCopyButton:
      // SaveInCopy does no cleaning here; it is what sends the command to CleanIntoCopy.
      Choose({CheckIndices, FindOrphans, CheckRefcounts, RemoveAllComputations,
              ClearActionVariables, RemoveUnusedSpace, SaveInCopy});
      dialog.choice = Choice::Run;
      break;
    case kTemplateFileButton:
      // AsStationery makes the copy's suggested name take the template suffix and the ending
      // ".opl".
      Choose({CheckIndices, FindOrphans, CheckRefcounts, RemoveAllComputations,
              ClearActionVariables, CleanUpTemplate, RemoveUnusedSpace, SaveInCopy, AsStationery});
      dialog.choice = Choice::Run;
      break;
    case kMoreChoicesButton:
      dialog.choice = Choice::Switch;
      break;
    case kCancelButton:
      dialog.choice = Choice::Cancel;
      break;
    case kShortHelpButton:
      OpenHelpIndex(0, 0);
      return;
    default:
      return;
  }
  // Reached only by the buttons that set a choice; help and unknown items return earlier and leave
  // the dialog open.
  dialog.end = true;
}

void FullDialogHandler(DialogDescriptor& descriptor) {
  auto& dialog = static_cast<CleanDialogRecord&>(descriptor);
  if (dialog.message == 0) {
    // The boxes are filled from the shared state, so ticks made before a switch to the short
    // dialog show again on return.
    for (int i = 0; i < kCleanStepCount; ++i) {
      SetCheckBox(static_cast<int16_t>(kFirstStepBox + i), GetCleanDatafileState().steps[i]);
    }
    return;
  }
  const int32_t item = dialog.item;
  if (item >= kFirstStepBox && item < kFirstStepBox + kCleanStepCount) {
    const auto step = static_cast<CleanStep>(item - kFirstStepBox);
    bool on = GetCleanDatafileState().steps[static_cast<size_t>(step)];
    ToggleCheckBox(static_cast<int16_t>(item), &on);
    // Stored at once rather than on OK. Cancel does not undo it, but the next command starts with
    // a reset.
    SetCleanStep(step, on);
    return;
  }
  switch (item) {
    case kOkButton:
      dialog.choice = Choice::Run;
      break;
    case kCancelButton:
      dialog.choice = Choice::Cancel;
      break;
    case kFewerChoicesButton:
      dialog.choice = Choice::Switch;
      break;
    case kFullHelpButton:
      OpenHelpIndex(0, 0);
      return;
    default:
      return;
  }
  dialog.end = true;
}

// The two dialogs alternate until one ends with a run or a cancel.
bool ChooseCleanSteps() {
  bool full = false;
  for (;;) {
    // A new record for each round, so neither the end mark nor the choice of the previous dialog
    // carries over.
    CleanDialogRecord dialog;
    dialog.templateId = full ? kCleanDatafileTemplate : kCleanDatafileShortTemplate;
    dialog.handler = full ? FullDialogHandler : ShortDialogHandler;
    // A negative result is treated like Cancel, and no step runs.
    if (RunModalDialog(dialog) < 0) return false;
    if (dialog.choice == Choice::Run) return true;
    if (dialog.choice == Choice::Cancel) return false;
    full = !full;
  }
}

}  // namespace

void CleanDatafileCommand() {
  ResetCleanDatafileState();
  if (!ChooseCleanSteps()) return;
  ClearDamageFlags();
  if (GetCleanDatafileState().steps[static_cast<size_t>(CleanStep::SaveInCopy)]) {
    // CleanIntoCopy shows the report itself, hence the return before the one below.
    CleanIntoCopy();
    return;
  }
  RunCleanSteps();
  ShowCleanReport();
}

void ShowCleanReport() {
  if (ErrorPending()) return;
  const DamageFlags& damage = GetDamageFlags();
  // The notRepaired flag counts only together with damaged: both set give 220, damaged alone 221,
  // and damaged off gives 222.
  const int16_t verdict = damage.damaged && damage.notRepaired ? kNotRepairedReport
                          : damage.damaged                     ? kRepairedReport
                                                               : kSoundReport;
  ShowAlertWithHelp(ListStringText(kReportList, kReportHead) +
                        ListStringText(kReportList, verdict),
                    -1);
}

}  // namespace korvel
