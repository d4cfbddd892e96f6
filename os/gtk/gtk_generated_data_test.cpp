// Generate Random Numbers and Generate Patterned Data typed into their dialogs on the screen,
// through XTest, making the variables the headless runs make.

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "desktop/icon_selection.h"
#include "desktop/patterned_data_dialog.h"
#include "desktop/random_numbers_dialog.h"
#include "foundation/error_state.h"
#include "foundation/preferences_store.h"
#include "foundation/scratch_file.h"
#include "lang/object_answers.h"
#include "lang/value_coercions.h"
#include "numeric/random_generators.h"
#include "os/gtk/testing/generated_data_typing.h"
#include "os/gtk/testing/gtk_test_fixture.h"
#include "os/gtk/testing/screen_script.h"
#include "platform/window_manager.h"
#include "store/document.h"
#include "store/owned_value.h"
#include "testing/block_fixtures.h"
#include "testing/evaluation_trees.h"
#include "testing/object_store.h"

namespace korvel::os {
namespace {

using Shown = ScreenScript::Shown;

// Runs two data-generating commands against their real dialogs and checks the variables they leave
// behind. A test registers a handler for a dialog title with the ScreenScript and then calls the
// command; the handler types into the dialog when it is shown. Once the command returns, the new
// objects are read from the icon selection and compared with the expected numbers. The handler
// must be registered before the command is called.
class GtkGeneratedData : public ProgramOnGtkTest {
 protected:
  void SetUp() override {
    ProgramOnGtkTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(InitWindowManager());
    ASSERT_TRUE(CreateScratchFile());
    ASSERT_TRUE(NewDocument());
    // The generator is fixed because the expected numbers hold for one kind only; another would
    // draw a different sequence from the same seed.
    SetWordPreference(kGeneratorKindPreference, kLinearCongruentialGenerator);
    script_ = std::make_unique<ScreenScript>(x());
  }
  void TearDown() override {
    // The script was built on the fixture's X client, so it goes before the base class tears down.
    script_.reset();
    CloseDocument();
    CloseScratchFile();
    ProgramOnGtkTest::TearDown();
  }
  ScreenScript& Script() { return *script_; }

 private:
  std::unique_ptr<ScreenScript> script_;
};

// Three normal variables of 50 cases with mu 10, sigma 2 and the seed 4242: what a plain
// loop from that seed draws, times sigma, then plus mu.
TEST_F(GtkGeneratedData, RandomNumbersTypedInMakeWhatThePlainLoopDraws) {
  Script().When("Generate Random Data",
                [this](const Shown& shown) { TypeRandomNumbersDialog(Script(), shown); });
  GenerateRandomNumbersCommand();
  EXPECT_TRUE(Script().Finished());
  EXPECT_FALSE(Script().TimedOut());
  // Stops here on an error, so that a failed command is reported as such and not as wrong values.
  ASSERT_FALSE(ErrorPending());
  const std::vector<CellId> made = SelectedIcons();
  ASSERT_EQ(made.size(), 3u);
  const std::vector<double> plain = PlainLoopOfTypedRandomNumbers();
  ASSERT_EQ(plain.size(), 150u);
  for (size_t v = 0; v < 3; ++v) {
    EXPECT_EQ(NameOfObjectForTest(made[v]), "Norm" + std::to_string(v + 1));
    const std::vector<double> values = fixtures::NumbersOfObject(made[v]);
    ASSERT_EQ(values.size(), 50u);
    for (size_t i = 0; i < 50; ++i) {
      // The plain draws lie variable after variable, so the first case of the second variable is
      // plain[50]. Comparing bit patterns allows no rounding difference, so the arithmetic must
      // run in the same order on both sides.
      EXPECT_EQ(std::bit_cast<uint64_t>(values[i]), std::bit_cast<uint64_t>(plain[v * 50 + i]));
    }
  }
}

TEST_F(GtkGeneratedData, PatternedDataTypedInMakesItsSequence) {
  Script().When("Generate Patterned Data",
                [this](const Shown& shown) { TypePatternedDataDialog(Script(), shown); });
  GeneratePatternedDataCommand();
  EXPECT_TRUE(Script().Finished());
  ASSERT_FALSE(ErrorPending());
  const std::vector<CellId> made = SelectedIcons();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(NameOfObjectForTest(made[0]), "Pattern");
  // The values fall from 10 to 1 in steps of 3, which gives four. Each stands twice and the whole
  // run is repeated once, so 4 x 2 x 2 makes 16 cases.
  EXPECT_EQ(fixtures::NumbersOfObject(made[0]),
            (std::vector<double>{10, 10, 7, 7, 4, 4, 1, 1, 10, 10, 7, 7, 4, 4, 1, 1}));
}

}  // namespace
}  // namespace korvel::os
