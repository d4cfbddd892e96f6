// What the typing and palettes scenarios, which their GTK twins follow, do beyond their
// pictures: the clipboard's text after the copy and the cases after the paste; the palettes
// open after each Modify > Palettes, the tool clicked and the value set.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "desktop/sliders.h"
#include "os/clipboard.h"
#include "platform/floating_palettes.h"
#include "platform/palette_records.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "store/relation_finding.h"
#include "store/variable_relations.h"
#include "testing/desktop_program_scenario.h"
#include "testing/palettes_program_scenario.h"
#include "testing/scratch_folder.h"
#include "testing/slider_scenario.h"
#include "testing/test_support.h"
#include "testing/typing_program_scenario.h"

namespace korvel {
namespace {

// Replays the typing and palettes scenarios up to a given act and reads program state that
// pictures do not show. The readings are taken in a callback passed to the scenario and stored in
// locals, which are checked after the run has returned. A longer replay starts again from the
// first act, with the modules reset in between, so results from different lengths can be compared
// side by side.
constexpr size_t kTypingActsThroughCopy = 9;

// Returns -1 if the variable has no relation or the relation has no cell, a value that no real
// case count can have.
int32_t CasesOfTheRelationOf(const char* variable) {
  CellId relationObject = kNoCell;
  CellId relation = kNoCell;
  if (!GetVariableRelation(DocumentObjectNamed(variable), &relationObject) ||
      !RelationCellOf(relationObject, &relation)) {
    return -1;
  }
  return RelationCaseCount(relation);
}

class HandRunScenarios : public testing::Test {
 protected:
  void SetUp() override { ResetAllModulesForTest(); }
  void TearDown() override { ResetAllModulesForTest(); }
  ScratchFolderForTest documents_;
};

// Cases 4 to 6 of x (4, 5, 6) and y (104, "caf" e acute, 106), by hand from the datafile.
TEST_F(HandRunScenarios, TheCopyPutsTheSequencesRowsAndThePasteReplacesThreeCasesByTwo) {
  const std::string datafile = documents_.PathOf("typing.kvl");
  ASSERT_TRUE(WriteTypingProgramDatafile(datafile));
  // The optional keeps a clipboard without text apart from one holding an empty string.
  std::optional<std::string> copied;
  int32_t casesBefore = -1;
  ResetAllModulesForTest();
  RunTypingProgramScenario(datafile, kTypingActsThroughCopy, nullptr, [&] {
    copied = os::ClipboardText();
    casesBefore = CasesOfTheRelationOf("x");
  });
  EXPECT_EQ(copied, std::optional<std::string>(kTypingProgramCopied));
  EXPECT_EQ(casesBefore, 12);

  int32_t casesAfter = -1;
  ResetAllModulesForTest();
  RunTypingProgramScenario(datafile, TypingProgramActCount(), nullptr,
                           [&] { casesAfter = CasesOfTheRelationOf("x"); });
  // The paste takes out three cases and puts in two: 12 - 3 + 2 = 11.
  EXPECT_EQ(casesAfter, 11);
}

struct PalettesSeen {
  std::array<bool, 4> grid{};
  int16_t tool = -1;
  double value = 0;
  bool clipboard = false;
};

TEST_F(HandRunScenarios, PalettesCloseAndOpenTheToolIsThreeAndTheSliderReadsTheValueSet) {
  const std::string datafile = documents_.PathOf("slider.kvl");
  ASSERT_TRUE(WriteSliderDatafile(datafile));
  std::vector<PalettesSeen> seen;
  // Replays 1 act, then 2, and so on, so seen[n - 1] is the state after n acts.
  for (size_t acts = 1; acts <= PalettesProgramActCount(); ++acts) {
    ResetAllModulesForTest();
    PalettesSeen after;
    RunPalettesProgramScenario(datafile, acts, nullptr, [&] {
      for (int32_t palette = 0; palette < 4; ++palette) {
        after.grid[static_cast<size_t>(palette)] = IsPaletteOpen(palette);
      }
      after.tool = CurrentTool();
      SavedWindowState saved;
      // GetSliderValue takes no object, so the slider's window has to be entered first.
      EnterWindowPort(DocumentObjectNamed("s"));
      // A failed read is stored as -1, which matches neither of the expected values, 1.0 and 7.25.
      if (!GetSliderValue(&after.value)) after.value = -1;
      after.clipboard = IsPaletteOpen(kClipboardPalette);
    });
    seen.push_back(after);
  }
  // This has to be a fatal check, because the lines below index up to seen[6].
  ASSERT_EQ(seen.size(), 7u);
  const std::array<bool, 4> open{true, true, true, true};
  EXPECT_EQ(seen[0].grid, open);
  // The value-initialised array is all false: the second act closes the four palettes that the
  // third opens again.
  EXPECT_EQ(seen[1].grid, (std::array<bool, 4>{}));
  EXPECT_EQ(seen[2].grid, open);
  EXPECT_EQ(seen[2].tool, kDefaultTool);
  EXPECT_EQ(seen[3].tool, 3);
  EXPECT_EQ(seen[3].value, 1.0);  // a new slider's value
  EXPECT_EQ(seen[4].value, 7.25);
  EXPECT_FALSE(seen[5].clipboard);
  EXPECT_TRUE(seen[6].clipboard);
  EXPECT_EQ(seen[6].value, 7.25);
}

}  // namespace
}  // namespace korvel
