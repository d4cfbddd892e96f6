// What the desktop's scenario does beyond its pictures: where the new folder and the dragged
// one are held, which window is active and what is selected after each step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/icon_selection.h"
#include "foundation/error_state.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/desktop_program_scenario.h"
#include "testing/object_store.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

// Replays a scripted desktop session up to a chosen step and compares what it left behind with a
// table. After resets the modules, runs the first steps on the datafile written by SetUp and fills
// a Seen from inside the scenario's callback. Objects are reported as text, by role for the trash
// and the desktop and by name otherwise, so the table needs no cell ids. A row describes the state
// after all steps up to its number, not the effect of one step alone.
struct Seen {
  std::string resultsHolder;
  std::string notesHolder;
  std::string active;
  std::vector<std::string> selected;
};

// The trash and the desktop by their roles, other objects by their names.
std::string NameOf(CellId object) {
  CellId role = kNoCell;
  if (object == kNoCell) return "(none)";
  if (GetRoleObject(kTrashRole, &role) && role == object) return "(trash)";
  if (GetRoleObject(kRootFolderRole, &role) && role == object) return "(desktop)";
  return NameOfObjectForTest(object);
}

// Gives "(none)" both when no object has the name and when the object has no holder. The first
// table row relies on this for the results folder.
std::string HolderName(const std::string& name) {
  int32_t holder = kNoCell;
  const CellId object = DocumentObjectNamed(name);
  if (object == kNoCell || !GetProperty(object, kShownInFolderKey, &holder)) return "(none)";
  return NameOf(holder);
}

class DesktopProgramScenario : public testing::Test {
 protected:
  void SetUp() override {
    ResetAllModulesForTest();
    datafile_ = documents_.PathOf("desktop.kvl");
    ASSERT_TRUE(WriteDesktopProgramDatafile(datafile_));
  }

  // Each call replays the session from the start, so a row does not depend on the rows before it.
  Seen After(size_t steps) {
    ResetAllModulesForTest();
    Seen seen;
    RunDesktopProgramScenario(datafile_, steps, nullptr, [&] {
      seen.resultsHolder = HolderName(kDesktopProgramFolderName);
      seen.notesHolder = HolderName("Notes");
      // With no active window the record is null, and the text "(none)" is stored instead of
      // reading an owner from it.
      const OpenWindowRecord* active = WindowRecordOf(ActiveWindowRecord());
      seen.active = active != nullptr ? NameOf(active->owner) : "(none)";
      for (const CellId icon : SelectedIcons()) seen.selected.push_back(NameOf(icon));
      EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
    });
    return seen;
  }

  ScratchFolderForTest documents_;
  std::string datafile_;
};

TEST_F(DesktopProgramScenario, EachStepMovesTheFoldersItShows) {
  struct Case {
    size_t steps;
    const char* resultsHolder;
    const char* notesHolder;
    const char* active;
    std::vector<std::string> selected;
  };
  // Between steps 4 and 5 the holder of "Notes" changes from the desktop to the results folder,
  // and in step 6 to the trash; step 7 changes only the active window.
  const Case cases[] = {
      {1, "(none)", "(desktop)", "File", {}},
      {2, "File", "(desktop)", kDesktopProgramFolderName, {}},
      {3, "File", "(desktop)", "File", {}},
      {4, "File", "(desktop)", kDesktopProgramFolderName, {kDesktopProgramFolderName}},
      {5, "File", kDesktopProgramFolderName, "(desktop)", {"Notes"}},
      // The dropped icon stays selected where it went.
      {6, "File", "(trash)", "(desktop)", {"Notes"}},
      {7, "File", "(trash)", "(trash)", {"Notes"}},
  };
  for (const Case& c : cases) {
    const Seen seen = After(c.steps);
    // The step count is added to each message because all rows share these four checks.
    EXPECT_EQ(seen.resultsHolder, c.resultsHolder) << c.steps;
    EXPECT_EQ(seen.notesHolder, c.notesHolder) << c.steps;
    EXPECT_EQ(seen.active, c.active) << c.steps;
    EXPECT_EQ(seen.selected, c.selected) << c.steps;
  }
}

}  // namespace
}  // namespace korvel
