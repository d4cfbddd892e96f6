// A button through the main loop: Ctrl+K, its name entered in the naming dialog, the button
// in a new corkboard; the variable's icon dropped on it, the button pressed, the variable's
// window open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action/statement_nodes.h"
#include "desktop/buttons.h"
#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/window_records.h"
#include "store/cell_space.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/object_kinds.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/button_scenario.h"
#include "testing/object_store.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

// What one run of the scenario left behind, copied out as plain values so that the tests can
// compare them after the run is over. The defaults stand for nothing found, and ran tells a run
// that never reached its end from one that found nothing.
struct Seen {
  bool ran = false;
  CellId button = kNoCell;
  CellId variable = kNoCell;
  CellId board = kNoCell;
  std::vector<int32_t> members;
  bool buttonOpen = false;
  bool variableOpen = false;
  bool hasAction = false;
  uint16_t actionKind = 0;
  CellId actionObject = kNoCell;
  bool error = false;
  std::string entered;  // the name field when the naming dialog ended
};

// Runs a fresh datafile through the given number of steps and reads the state in the callback.
// Each call starts over in its own scratch folder, so a test can call it twice with different step
// counts and compare two moments of the same story.
Seen Look(size_t steps) {
  Seen seen;
  ScratchFolderForTest folder;
  const std::string datafile = folder.PathOf("buttons.kvl");
  // A datafile that cannot be written returns ran as false, which the ASSERT_TRUE on ran in the
  // tests reports.
  if (!WriteButtonDatafile(datafile)) return seen;
  RunButtonScenario(datafile, steps, nullptr, [&seen] {
    seen.ran = true;
    seen.button = ButtonOfScenario();
    seen.variable = VariableOfScenario();
    seen.board = GetPropertyOr(seen.button, kWindowParentKey, kNoCell);
    seen.members = IdsInProperty(seen.board, kCorkboardMembersKey);
    seen.buttonOpen = ObjectHasWindow(seen.button);
    seen.variableOpen = ObjectHasWindow(seen.variable);
    seen.hasAction = HasProperty(seen.button, kButtonActionKey);
    const CellId action = GetPropertyOr(seen.button, kButtonActionKey, kNoCell);
    // Without a statement node the kind stays 0 and the object kNoCell, so neither is read from a
    // cell of another sort.
    if (IsStatementNode(action)) {
      seen.actionKind = GetCellCode(action);
      seen.actionObject = GetPropertyOr(action, kFirstArgumentKey, kNoCell);
    }
    seen.error = ErrorPending();
    const os::DialogRunRecord* asked = os::Headless().Dialogs().LastRun(kTextPromptTemplate);
    if (asked != nullptr) seen.entered = asked->Last().Item(5).text;
  });
  return seen;
}

// Three steps end after the naming and before the drop, hence a button window but no action.
TEST(ButtonRun, ControlKAndANameMakeTheButtonInANewCorkboard) {
  const Seen seen = Look(3);
  ASSERT_TRUE(seen.ran);
  ASSERT_NE(seen.button, kNoCell);
  EXPECT_NE(seen.board, kNoCell);
  EXPECT_EQ(seen.members, std::vector<int32_t>{seen.button});
  EXPECT_TRUE(seen.buttonOpen);
  EXPECT_FALSE(seen.hasAction);
  EXPECT_FALSE(seen.variableOpen);
  EXPECT_FALSE(seen.error);
  EXPECT_EQ(seen.entered, kButtonSceneName);
}

// Five steps stop between the drop and the press: the action is there but the window is still
// closed. The full run then shows that it is the press that opens it.
TEST(ButtonRun, TheDroppedIconGivesTheActionAndThePressOpensTheVariablesWindow) {
  const Seen dropped = Look(5);
  ASSERT_TRUE(dropped.ran);
  ASSERT_NE(dropped.variable, kNoCell);
  EXPECT_EQ(dropped.actionKind, kOpenStatement);
  EXPECT_EQ(dropped.actionObject, dropped.variable);
  EXPECT_FALSE(dropped.variableOpen);
  const Seen pressed = Look(kButtonSceneSteps);
  ASSERT_TRUE(pressed.ran);
  EXPECT_TRUE(pressed.variableOpen);
  EXPECT_TRUE(pressed.buttonOpen);
  EXPECT_FALSE(pressed.error);
}

}  // namespace
}  // namespace korvel
