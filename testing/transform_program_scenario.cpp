/*
 * Replays a session that generates data and transforms variables, starting from a new document
 * instead of a datafile. The table kSteps drives it: an entry may name a selection function, a
 * menu command and a typed key, and Act carries out those that are set, in that order. Commands
 * that open a dialog get their answers scripted just before they are queued. Icons are selected by
 * direct calls, not by mouse clicks, so there are no pressed points to report.
 */
#include "testing/transform_program_scenario.h"

#include <iterator>

#include "desktop/icon_selection.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "testing/desktop_program_scenario.h"
#include "testing/program_scenario.h"

namespace korvel {

namespace {

// These numbers count only within their own dialog: 5, 7 and 11 are used again for the pattern
// dialog's fields below.
constexpr int16_t kRandomVariablesField = 5;
constexpr int16_t kRandomCasesField = 7;
constexpr int16_t kRandomMuField = 11;
constexpr int16_t kRandomSigmaField = 13;
constexpr int16_t kRandomSeedField = 21;
constexpr int16_t kRandomNormalButton = 24;
constexpr int16_t kPatternFromField = 5;
constexpr int16_t kPatternToField = 7;
constexpr int16_t kPatternStepField = 9;
constexpr int16_t kPatternEachField = 11;
constexpr int16_t kPatternWholeField = 14;

void SelectNorm1() {
  // Earlier steps leave icons selected, and the command would work on those as well.
  DeselectAllIcons();
  SelectIconAsY(DocumentObjectNamed("Norm1"));
}
// The roles decide the direction: Y is put in place of X, so LNr1, made from Norm1, comes to read
// Norm3.
void SelectNorm3ForNorm1() {
  DeselectAllIcons();
  SelectIconAsY(DocumentObjectNamed("Norm3"));
  SelectIconAsX(DocumentObjectNamed("Norm1"));
}
// Prepares a step that has no menu command; the typed l then acts on Norm2.
void SelectNorm2() {
  DeselectAllIcons();
  SelectIconAsY(DocumentObjectNamed("Norm2"));
}

constexpr TransformProgramStep kSteps[] = {
    {"transform_program_01_started",
     "Korvel started on a new document, then Modify > Palettes puts the palettes away",
     nullptr, kPalettesCommand, 0},
    {"transform_program_02_random",
     "Manip > Generate Random Numbers...: 3 variables, 50 cases, Normal with mu 10 and sigma 2, "
     "seed 4242: the relation Ran Data's window opens with Norm1 (Y), Norm2 and Norm3 (X)",
     nullptr, kRandomNumbersCommand, 0},
    {"transform_program_03_patterned",
     "Manip > Generate Patterned Data...: from 10 to 1 by 3, each twice, the whole twice: "
     "the relation Data's window opens over Ran Data's with Pattern selected",
     nullptr, kPatternedDataCommand, 0},
    {"transform_program_04_log",
     "Norm1 selected as Y, then Manip > Transform > Log(y): LNr1 made beside it, selected "
     "alone, Ran Data's window in front again",
     SelectNorm1, kLogCommand, 0},
    {"transform_program_05_substitute",
     "Norm3 selected as Y and Norm1 as X, then Data > Substitute Y for X: LNr1 now takes the "
     "log of Norm3, which stays selected with Norm1",
     SelectNorm3ForNorm1, kSubstituteCommand, 0},
    {"transform_program_06_l_typed",
     "Norm2 selected as Y and l typed into its folder's window: LNr2 made beside it and "
     "selected",
     SelectNorm2, 0, U'l'},
    {"transform_program_07_new_derived",
     "Manip > Transform > New Derived Variable, its name Derived1 taken as offered: its "
     "formula window opens in front and its icon joins Ran Data's",
     nullptr, kNewDerivedVariableCommand, 0},
};
static_assert(std::size(kSteps) == kTransformProgramStepCount);

// Commands not listed here open no scripted dialog and pass through unchanged.
void ScriptDialogOf(uint16_t command) {
  using os::DialogAction;
  switch (command) {
    case kRandomNumbersCommand:
      // The fixed seed makes the 3 variables of 50 cases come out the same in each run, which the
      // pictures depend on.
      os::Headless().Dialogs().Script(
          kRandomDataTemplate,
          {DialogAction::Type(kRandomVariablesField, kRandomVariables),
           DialogAction::Type(kRandomCasesField, kRandomCases),
           DialogAction::Click(kRandomNormalButton), DialogAction::Type(kRandomMuField, kRandomMu),
           DialogAction::Type(kRandomSigmaField, kRandomSigma),
           DialogAction::Type(kRandomSeedField, kRandomSeed), DialogAction::Enter()});
      break;
    case kPatternedDataCommand:
      // From 10 to 1 by 3, each twice, gives 10 10 7 7 4 4 1 1; the whole twice makes 16 cases.
      os::Headless().Dialogs().Script(
          kPatternedDataTemplate,
          {DialogAction::Type(kPatternFromField, kPatternFrom),
           DialogAction::Type(kPatternToField, kPatternTo),
           DialogAction::Type(kPatternStepField, kPatternStep),
           DialogAction::Type(kPatternEachField, kPatternEach),
           DialogAction::Type(kPatternWholeField, kPatternWhole), DialogAction::Enter()});
      break;
    case kNewDerivedVariableCommand:
      // Enter alone accepts the name the prompt offers, Derived1.
      os::Headless().Dialogs().Script(kTextPromptTemplate, {DialogAction::Enter()});
      break;
    default:
      break;
  }
}

// A ScenarioStep takes no argument, so the step's index is a template parameter and each entry of
// kSteps gets a function of its own.
template <size_t n>
void Act() {
  const TransformProgramStep& step = kSteps[n];
  // The selection is made at once, while the command and key are only queued, so both find it in
  // place.
  if (step.select != nullptr) step.select();
  if (step.command != 0) {
    // The script must be there before the command can open its dialog.
    ScriptDialogOf(step.command);
    QueueMenuCommand(step.command);
  }
  if (step.typed != 0) QueueTypedKey(step.typed);
}

// Written out by hand: a new entry in kSteps needs its Act here too, and the assert below stops
// the build when the count is off.
constexpr ScenarioStep kActs[] = {Act<0>, Act<1>, Act<2>, Act<3>, Act<4>, Act<5>, Act<6>};
static_assert(std::size(kActs) == kTransformProgramStepCount);

}  // namespace

std::span<const TransformProgramStep> TransformProgramSteps() { return kSteps; }

os::Surface RunTransformProgramScenario(size_t steps) {
  // No datafile is passed, so the program starts on a new document.
  return RunProgramScenario(kTransformProgramWidth, kTransformProgramHeight, kActs, steps);
}

}  // namespace korvel
