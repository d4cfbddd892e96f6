// Generate Random Numbers run by script: the dialog as it opens, its buttons and fields,
// each complaint, and the variables a typed seed makes.

#include "desktop/random_numbers_dialog.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

#include "desktop/icon_selection.h"
#include "desktop/random_data.h"
#include "foundation/error_state.h"
#include "foundation/preferences_file.h"
#include "foundation/preferences_store.h"
#include "lang/object_answers.h"
#include "lang/value_coercions.h"
#include "numeric/random_deviates.h"
#include "numeric/random_generators.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/shell_state.h"
#include "store/document.h"
#include "store/owned_value.h"
#include "testing/block_fixtures.h"
#include "testing/dialog_log.h"
#include "testing/document_for_test.h"
#include "testing/evaluation_trees.h"
#include "testing/object_store.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

using os::DialogAction;

// These repeat the item numbers that the dialog keeps in its own unnamed namespace. A change to
// the numbers there has to be made here too.
constexpr int16_t kVariables = 5;
constexpr int16_t kCases = 7;
constexpr int16_t kMu = 11;
constexpr int16_t kSigma = 13;
constexpr int16_t kBernoulliP = 14;
constexpr int16_t kTrials = 16;
constexpr int16_t kBinomialP = 18;
constexpr int16_t kLambda = 19;
constexpr int16_t kSeed = 21;
constexpr int16_t kUniformButton = 23;
constexpr int16_t kNormalButton = 24;
constexpr int16_t kBernoulliButton = 25;
constexpr int16_t kBinomialButton = 26;
constexpr int16_t kPoissonButton = 27;
constexpr int16_t kGenerator = 29;
constexpr int16_t kHelp = 32;
constexpr int16_t kCancel = 2;

// Gives each test a new document, empty alert logs and the linear congruential generator as the
// preference. Tests drive the dialog through Run, which scripts the user's actions, and then look
// at the recorded snapshots, the preferences and the document.
class RandomNumbersDialog : public DocumentTestBase {
 protected:
  void SetUp() override {
    DocumentTestBase::SetUp();
    ASSERT_TRUE(NewDocument());
    // Several tests assert whether anything was seeded, so the flag must not carry over from an
    // earlier test.
    ResetRandomDataCommandState();
    ClearAlertLogs();
    os::Headless().ClearMessageBoxLog();
    // The preference outlives a single test, so it is set here and put back in TearDown after
    // tests that choose another generator.
    SetWordPreference(kGeneratorKindPreference, kLinearCongruentialGenerator);
  }
  void TearDown() override {
    // The modifier state is shared as well; left on, it would make later dialogs open with a seed
    // already shown.
    MutableEventModifiers().yModifier = false;
    SetWordPreference(kGeneratorKindPreference, kLinearCongruentialGenerator);
    DocumentTestBase::TearDown();
  }
  static os::HeadlessDialogs& dialogs() { return os::Headless().Dialogs(); }
  static const os::DialogRunRecord& Run(std::vector<DialogAction> actions) {
    // The script has to be in place before the command starts, since the dialog is modal and the
    // command returns only after it has ended.
    dialogs().Script(kRandomDataTemplate, std::move(actions));
    GenerateRandomNumbersCommand();
    const os::DialogRunRecord* run = dialogs().LastRun(kRandomDataTemplate);
    EXPECT_NE(run, nullptr);
    return *run;
  }
  // The five radio buttons in item order, so that position 0 is uniform and position 4 is Poisson.
  // Comparing the whole vector also catches a second button left marked.
  static std::vector<bool> Marks(const os::DialogSnapshot& snapshot) {
    std::vector<bool> marks;
    for (int16_t item = kUniformButton; item <= kPoissonButton; ++item) {
      marks.push_back(snapshot.Item(item).checked);
    }
    return marks;
  }
};

// Comparing bit patterns demands exact equality: it tells 0.0 from -0.0 and lets a NaN equal
// itself, which comparing doubles would not.
std::vector<uint64_t> Bits(const std::vector<double>& values) {
  std::vector<uint64_t> bits;
  for (double x : values) bits.push_back(std::bit_cast<uint64_t>(x));
  return bits;
}

TEST_F(RandomNumbersDialog, OpensWithItsDefaultsAndTheGeneratorOfThePreferences) {
  // Set to something other than the fixture's default, so that a dialog that ignored the
  // preference would fail the selection check below.
  SetWordPreference(kGeneratorKindPreference, kUltraGenerator);
  const os::DialogRunRecord& run = Run({DialogAction::Click(kCancel)});
  // The first snapshot is the dialog as it opened, before any scripted action.
  const os::DialogSnapshot& opened = run.snapshots.front();
  EXPECT_EQ(opened.Item(kVariables).text, "1");
  EXPECT_EQ(opened.focusedItem, kVariables);
  EXPECT_TRUE(opened.textSelected);
  EXPECT_EQ(opened.Item(kCases).text, "100");  // no window shows a relation
  EXPECT_EQ(Marks(opened), (std::vector<bool>{true, false, false, false, false}));
  EXPECT_EQ(opened.Item(kSeed).text, "");
  EXPECT_EQ(opened.Item(kGenerator).entries,
            (std::vector<std::string>{"Linear Congruential", "ULTRA", "Mother of All RNGs"}));
  EXPECT_EQ(opened.Item(kGenerator).selection, 1);
  // Without Ctrl nothing was seeded; Cancel makes nothing.
  EXPECT_FALSE(GetRandomDataCommandState().randomSeededSinceStart);
  EXPECT_TRUE(SelectedIcons().empty());
}

// With Ctrl down the seed in force is shown rounded to an integer, seeding first only when
// nothing was seeded since start-up.
TEST_F(RandomNumbersDialog, CtrlShowsTheSeedInForce) {
  MutableEventModifiers().yModifier = true;
  struct Case {
    double typed;
    const char* shown;
  };
  // The values sit on both sides of the rounding point: 4242.3 plus a half drops to 4242, while
  // 4242.5 plus a half reaches 4243. The last is the largest seed the dialog takes.
  for (const Case& c : {Case{4242.3, "4242"}, Case{4242.5, "4243"}, Case{1.0, "1"},
                        Case{2147483647.0, "2147483647"}}) {
    SetTypedRandomSeed(c.typed);
    const os::DialogRunRecord& run = Run({DialogAction::Click(kCancel)});
    EXPECT_EQ(run.snapshots.front().Item(kSeed).text, c.shown) << c.typed;
  }
  // With the flag cleared, opening with Ctrl has to seed the generator itself before it can show a
  // number.
  ResetRandomDataCommandState();
  const os::DialogRunRecord& run = Run({DialogAction::Click(kCancel)});
  EXPECT_TRUE(GetRandomDataCommandState().randomSeededSinceStart);
  double seed = 0;
  GetRandomSeed(&seed);  // the congruential generator's reading does not draw
  // The seed drawn is not known beforehand, so the expected text is built from the generator's
  // state with the same rounding the dialog uses.
  EXPECT_EQ(run.snapshots.front().Item(kSeed).text,
            std::to_string(static_cast<int64_t>(seed + 0.5)));
}

// Each button marks its distribution, clears the one before with its fields and focuses
// its first field; typing into a field chooses the distribution that owns it.
TEST_F(RandomNumbersDialog, ButtonsAndFieldsChooseTheirDistribution) {
  // One action with what must hold right after it: the marks, the focused item and the fields that
  // must have been emptied.
  struct Step {
    DialogAction action;
    std::vector<bool> marks;
    int16_t focused;  // 0: not checked
    std::vector<int16_t> emptied;
  };
  // The steps form one session, so each starts from the state the last one left. Clicking
  // Bernoulli, for instance, must empty the mu and sigma typed in the first two steps, and typing
  // trials must then empty the Bernoulli probability without any button being clicked.
  const std::vector<Step> steps = {
      {DialogAction::Type(kMu, "5"), {false, true, false, false, false}, 0, {}},
      {DialogAction::Type(kSigma, "2"), {false, true, false, false, false}, 0, {}},
      {DialogAction::Click(kBernoulliButton), {false, false, true, false, false}, kBernoulliP,
       {kMu, kSigma}},
      {DialogAction::Type(kBernoulliP, ".5"), {false, false, true, false, false}, 0, {}},
      {DialogAction::Type(kTrials, "3"), {false, false, false, true, false}, 0, {kBernoulliP}},
      {DialogAction::Type(kBinomialP, ".25"), {false, false, false, true, false}, 0, {}},
      {DialogAction::Click(kPoissonButton), {false, false, false, false, true}, kLambda,
       {kTrials, kBinomialP}},
      {DialogAction::Type(kLambda, "4"), {false, false, false, false, true}, 0, {}},
      {DialogAction::Click(kNormalButton), {false, true, false, false, false}, kMu, {kLambda}},
      {DialogAction::Type(kMu, "1"), {false, true, false, false, false}, 0, {}},
      {DialogAction::Click(kBinomialButton), {false, false, false, true, false}, kTrials,
       {kMu}},
      {DialogAction::Click(kUniformButton), {true, false, false, false, false}, 0, {}},
  };
  std::vector<DialogAction> actions;
  for (const Step& step : steps) actions.push_back(step.action);
  actions.push_back(DialogAction::Click(kCancel));
  const os::DialogRunRecord& run = Run(actions);
  // One snapshot for each step, plus one for the opening and one for the final Cancel.
  ASSERT_EQ(run.snapshots.size(), steps.size() + 2);
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(run.snapshots[i + 1].step);
    // Snapshot 0 is the opening, so the result of step i stands at i + 1.
    const os::DialogSnapshot& after = run.snapshots[i + 1];
    EXPECT_EQ(Marks(after), steps[i].marks);
    if (steps[i].focused != 0) {
      EXPECT_EQ(after.focusedItem, steps[i].focused);
    }
    for (const int16_t field : steps[i].emptied) EXPECT_EQ(after.Item(field).text, "") << field;
  }
  // Uniform after binomial: the binomial fields, never typed again, are empty.
  EXPECT_EQ(run.snapshots[steps.size()].Item(kTrials).text, "");
}

TEST_F(RandomNumbersDialog, HelpOpensTheHelpIndexAndKeepsTheDialogOpen) {
  ProgramFolderWithHelpForTest program;
  const os::DialogRunRecord& run = Run({DialogAction::Click(kHelp), DialogAction::Click(kCancel)});
  ASSERT_EQ(os::Headless().AssociatedOpenLog().size(), 1u);
  EXPECT_TRUE(os::Headless().AssociatedOpenLog()[0].ends_with("Help/index.htm"));
  // Opening, Help and Cancel make three snapshots; had Help ended the dialog, Cancel would have
  // found nothing to act on.
  EXPECT_EQ(run.snapshots.size(), 3u);
  EXPECT_FALSE(ErrorPending());
}

// Each bad entry keeps the dialog open with its complaint, focused on its field; Cancel
// then makes nothing.
TEST_F(RandomNumbersDialog, BadEntriesAreRefusedWithTheirComplaints) {
  // The entries to type, the field that must end up focused and the exact text of the complaint.
  struct Case {
    std::vector<DialogAction> typed;
    int16_t field;
    std::string complaint;
  };
  // Puts the click on the distribution's button ahead of the typing, as a user choosing by button
  // would do.
  const auto with = [](int16_t button, std::vector<DialogAction> fields) {
    fields.insert(fields.begin(), DialogAction::Click(button));
    return fields;
  };
  // Checking stops at the first bad entry, so each row leaves the fields checked earlier valid.
  // Both ends of the open unit range are tried and have different complaints: 0 is refused as not
  // positive, 1 as not strictly between. The seed rows include 2147483648, the first integer above
  // the limit.
  const Case cases[] = {
      {{DialogAction::Type(kCases, "0")}, kCases, "The number of obs/sample must be positive."},
      {{DialogAction::Type(kCases, "2.5")}, kCases, "The number of obs/sample must be an integer."},
      {{DialogAction::Type(kCases, "5"), DialogAction::Type(kVariables, "x")}, kVariables,
       "The number of samples must be a number without trailing text."},
      {{DialogAction::Type(kVariables, "")}, kVariables, "Please enter the number of samples."},
      {with(kNormalButton, {DialogAction::Type(kMu, "m"), DialogAction::Type(kSigma, "1")}),
       kMu, "\xc2\xb5 must be a number without trailing text."},
      {with(kNormalButton, {DialogAction::Type(kMu, "0"), DialogAction::Type(kSigma, "0")}),
       kSigma, "Sigma must be positive."},
      {with(kBernoulliButton, {DialogAction::Type(kBernoulliP, "1")}), kBernoulliP,
       "Prob must be strictly between 0 and 1."},
      {with(kBernoulliButton, {DialogAction::Type(kBernoulliP, "0")}), kBernoulliP,
       "Prob must be positive."},
      {with(kBinomialButton,
            {DialogAction::Type(kTrials, "2.5"), DialogAction::Type(kBinomialP, ".5")}),
       kTrials, "The number of trials/experiment must be an integer."},
      {with(kBinomialButton,
            {DialogAction::Type(kTrials, "2"), DialogAction::Type(kBinomialP, "1")}),
       kBinomialP, "Prob must be strictly between 0 and 1."},
      {with(kPoissonButton, {DialogAction::Type(kLambda, "0")}), kLambda,
       "Lambda must be positive."},
      {{DialogAction::Type(kSeed, "3000000000")}, kSeed,
       "The seed must be an integer between 0 and 2147483647."},
      {{DialogAction::Type(kSeed, "2147483648")}, kSeed,
       "The seed must be an integer between 0 and 2147483647."},
      {{DialogAction::Type(kSeed, "0")}, kSeed, "The seed must be positive."},
      {{DialogAction::Type(kSeed, "1e")}, kSeed,
       "The seed must be a number without trailing text."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.complaint);
    ClearAlertLogs();
    std::vector<DialogAction> actions = c.typed;
    actions.push_back(DialogAction::Enter());
    // A refusal leaves the dialog open, so the script needs Cancel to end it.
    actions.push_back(DialogAction::Click(kCancel));
    // Taken before the run, to show afterwards that neither the refusal nor Cancel added or
    // removed a cell.
    const std::vector<CellId> before = LiveCells();
    const os::DialogRunRecord& run = Run(actions);
    EXPECT_EQ(LastAlertText(), c.complaint);
    // The last snapshot belongs to Cancel, so the state after the refused Enter is the one before
    // it.
    const os::DialogSnapshot& refused = run.snapshots[run.snapshots.size() - 2];
    EXPECT_EQ(refused.step, "enter");
    EXPECT_EQ(refused.focusedItem, c.field);
    EXPECT_TRUE(refused.textSelected);
    EXPECT_EQ(LiveCells(), before);
    // This holds for the seed rows too, which get as far as ApplyGeneratorChoice: the generator is
    // still the preferred one, so that routine returns before seeding.
    EXPECT_FALSE(GetRandomDataCommandState().randomSeededSinceStart);
  }
}

// The deviates a plain loop draws from the generator seeded as typed.
std::vector<double> PlainDraws(int16_t generator, double seed, int16_t button, int32_t count) {
  // The preference picks the generator, so it is set before the seed is given to it.
  SetWordPreference(kGeneratorKindPreference, static_cast<uint16_t>(generator));
  SetRandomSeed(&seed);
  std::vector<double> values(static_cast<size_t>(count));
  const auto uniform = [] {
    double u = 0;
    UniformDeviate(&u);
    return u;
  };
  switch (button) {
    case kUniformButton:
      for (double& x : values) x = uniform();
      break;
    case kNormalButton:
      // Fills standard deviates, then multiplies by sigma 2 and adds mu 10, so a deviate of -0.5
      // becomes 9. The comparison is bit for bit, so the order of the arithmetic matters.
      FillNormalDeviates(values.data(), count);
      for (double& x : values) x *= 2.0;
      for (double& x : values) x += 10.0;
      break;
    case kBernoulliButton:
      // One uniform draw for each case; a draw of exactly 0.3 counts as a success.
      for (double& x : values) x = uniform() <= 0.3 ? 1.0 : 0.0;
      break;
    case kBinomialButton:
      for (double& x : values) {
        x = 0;
        // Each case sums seven trials with a draw for each, so 40 cases use 280 uniforms. Stopping
        // early or drawing once per case would shift all later values.
        for (int trial = 0; trial < 7; ++trial) x += uniform() <= 0.3 ? 1.0 : 0.0;
      }
      break;
    case kPoissonButton: {
      const double mean = 15.0;  // the rejection method
      PoissonDeviates(values.data(), &mean, count);
      break;
    }
    default: break;
  }
  return values;
}

// The numbers typed here must match those written into PlainDraws: mu 10 and sigma 2, probability
// 0.3, seven trials, lambda 15. Uniform has no parameters, so it just clicks the button that is
// already marked.
std::vector<DialogAction> ParametersOf(int16_t button) {
  switch (button) {
    case kNormalButton: return {DialogAction::Type(kMu, "10"), DialogAction::Type(kSigma, "2")};
    case kBernoulliButton: return {DialogAction::Type(kBernoulliP, "0.3")};
    case kBinomialButton:
      return {DialogAction::Type(kTrials, "7"), DialogAction::Type(kBinomialP, "0.3")};
    case kPoissonButton: return {DialogAction::Type(kLambda, "15")};
    default: return {DialogAction::Click(kUniformButton)};
  }
}

// For each generator and distribution: two variables of 20 cases hold the next 40 deviates
// a plain loop draws from the typed seed, the first variable's first; the same seed twice
// gives the same values. 2147483647 is the congruential generator's modulus, whose state
// stays 0: it is taken all the same.
TEST_F(RandomNumbersDialog, ATypedSeedGivesWhatAPlainLoopFromThatSeedGives) {
  constexpr int32_t kCasesEach = 20;
  // Three generators, five distributions and three seeds make 45 combinations, each run twice
  // through the dialog.
  for (const int16_t generator : {kLinearCongruentialGenerator, kUltraGenerator, kMotherGenerator}) {
    for (const int16_t button : {kUniformButton, kNormalButton, kBernoulliButton, kBinomialButton,
                                 kPoissonButton}) {
      for (const char* seed : {"1", "4242", "2147483647"}) {
        SCOPED_TRACE(std::to_string(generator) + " " + std::to_string(button) + " " + seed);
        // Seed and generator are given in the script itself, so a run does not depend on the state
        // that the previous combination or PlainDraws left behind.
        std::vector<DialogAction> actions = {DialogAction::Type(kVariables, "2"),
                                             DialogAction::Type(kCases, "20"),
                                             DialogAction::Choose(kGenerator, generator)};
        if (button != kUniformButton) actions.push_back(DialogAction::Click(button));
        for (const DialogAction& action : ParametersOf(button)) actions.push_back(action);
        actions.push_back(DialogAction::Type(kSeed, seed));
        actions.push_back(DialogAction::Enter());
        std::vector<std::vector<double>> made;
        for (int twice = 0; twice < 2; ++twice) {
          ClearAlertLogs();
          Run(actions);
          EXPECT_EQ(LastAlertText(), "");
          // The new variables are left selected, which is how the test finds them without knowing
          // their names.
          const std::vector<CellId> selected = SelectedIcons();
          ASSERT_EQ(selected.size(), 2u);
          std::vector<double> values = fixtures::NumbersOfObject(selected[0]);
          const std::vector<double> second = fixtures::NumbersOfObject(selected[1]);
          // Joined in order, the two variables form one sequence of 40 values: positions 0 to 19
          // are the first variable, 20 to 39 the second.
          values.insert(values.end(), second.begin(), second.end());
          made.push_back(values);
        }
        EXPECT_EQ(GetWordPreference(kGeneratorKindPreference), generator);
        EXPECT_EQ(Bits(made[0]), Bits(made[1]));
        // PlainDraws reseeds the generator, so it runs only after both dialog runs have been
        // collected.
        EXPECT_EQ(Bits(made[0]), Bits(PlainDraws(generator, std::stod(seed), button,
                                                 2 * kCasesEach)));
      }
    }
  }
  ClearError();
}

// A case count whose doubles no block holds is taken by the dialog and posts 710 before any
// relation is found or made.
TEST_F(RandomNumbersDialog, ACaseCountBeyondOneBlockPosts710AndMakesNothing) {
  const std::vector<CellId> before = LiveCells();
  // 300000000 fits an int32_t, so the field check passes, but as doubles it needs 2400000000
  // bytes.
  Run({DialogAction::Type(kCases, "300000000"), DialogAction::Enter()});
  EXPECT_EQ(GetErrorState().errorCode, 710);
  EXPECT_EQ(LiveCells(), before);
  ClearError();
}

// Choosing another generator hands it the seed of the one in force.
TEST_F(RandomNumbersDialog, AnotherGeneratorIsSeededWithTheSeedInForce) {
  SetTypedRandomSeed(777.0);
  // No seed is typed, so the empty field leaves in place the seed that the change of generator
  // handed over.
  Run({DialogAction::Choose(kGenerator, kUltraGenerator), DialogAction::Enter()});
  ASSERT_EQ(SelectedIcons().size(), 1u);
  const std::vector<double> made = fixtures::NumbersOfObject(SelectedIcons()[0]);
  EXPECT_EQ(GetWordPreference(kGeneratorKindPreference), kUltraGenerator);
  // The defaults are one variable of 100 cases, hence 100 uniform draws from seed 777.
  EXPECT_EQ(Bits(made), Bits(PlainDraws(kUltraGenerator, 777.0, kUniformButton, 100)));
}

// The generator chosen is word 5 of the preferences, written to "KVPref" and read back at
// the next start.
TEST_F(RandomNumbersDialog, TheGeneratorChosenComesBackFromThePreferencesFile) {
  const std::string folder = folder_.PathOf("");
  SetPreferencesFolder(folder);
  LoadPreferences();
  Run({DialogAction::Choose(kGenerator, kMotherGenerator), DialogAction::Enter()});
  EXPECT_EQ(GetWordPreference(kGeneratorKindPreference), kMotherGenerator);
  SavePreferences();
  EXPECT_TRUE(std::filesystem::exists(folder + "KVPref"));
  // Drops the values held in memory, so that what is found after loading can only have come from
  // the file. The next check confirms that the default is back.
  ResetPreferences();
  EXPECT_EQ(GetWordPreference(kGeneratorKindPreference), kLinearCongruentialGenerator);
  SetPreferencesFolder(folder);
  LoadPreferences();
  EXPECT_EQ(GetWordPreference(kGeneratorKindPreference), kMotherGenerator);
  // Cancel changes no preference, so this run just shows which generator the reloaded value
  // selects when the dialog opens.
  const os::DialogRunRecord& run = Run({DialogAction::Click(kCancel)});
  EXPECT_EQ(run.snapshots.front().Item(kGenerator).selection, kMotherGenerator);
}

}  // namespace
}  // namespace korvel
