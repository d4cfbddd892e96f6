// Paste with no window to take it: the clipboard's text as new variables.

#include "desktop/paste_as_new_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/icon_window_passes.h"
#include "desktop/variable_relations.h"
#include "foundation/error_state.h"
#include "foundation/scratch_file.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/kind_switchboard.h"
#include "platform/main_window.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/role_slots.h"
#include "testing/object_store.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

class PasteAsNewDataTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetAllModulesForTest();
    ASSERT_TRUE(CreateScratchFile());
    CreateMainWindow();
    ASSERT_TRUE(NewDocument());
    ASSERT_FALSE(ErrorPending());
  }
  void TearDown() override {
    CloseDocument();
    ClearError();
    CloseScratchFile();
    ResetAllModulesForTest();
  }
  static os::HeadlessBackend& headless() { return os::Headless(); }
};

// Cells copied from a spreadsheet arrive as UTF-8 text with tabs and LF line ends.
TEST_F(PasteAsNewDataTest, ClipboardTextReachesTheImportDialogAsClipBoard) {
  headless().OtherProgramTakesClipboard("K\xC3\xB6ln\tn\n1\t2\n");
  headless().Dialogs().Script(kImportVariablesTemplate, {os::DialogAction::Click(1)});
  PasteAsNewData();
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  const os::DialogRunRecord* run = headless().Dialogs().LastRun(kImportVariablesTemplate);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->snapshots.front().Item(8).text, "K\xC3\xB6ln\tn");
  CellId root = kNoCell;
  ASSERT_TRUE(GetRoleObject(kRootFolderRole, &root));
  const std::vector<int32_t> relations = IdsInProperty(root, -75);
  ASSERT_EQ(relations.size(), 1u);
  EXPECT_EQ(NameOfObjectForTest(relations[0]), "ClipBoard");
  std::vector<std::string> names;
  for (CellId member : RelationMembers(relations[0])) names.push_back(NameOfObjectForTest(member));
  EXPECT_EQ(names, (std::vector<std::string>{"K\x9Aln", "n"}));
}

// With a folder in front and no name being edited, Paste (named "Paste Variables" there)
// takes the clipboard's text as new variables, as with no window in front.
TEST_F(PasteAsNewDataTest, PasteInAnIconWindowWithoutNameEditingPastesNewData) {
  headless().OtherProgramTakesClipboard("x\ty\n1\t2\n");
  headless().Dialogs().Script(kImportVariablesTemplate, {os::DialogAction::Click(1)});
  IconWindowEditCommand(5);
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  ASSERT_NE(headless().Dialogs().LastRun(kImportVariablesTemplate), nullptr);
  CellId root = kNoCell;
  ASSERT_TRUE(GetRoleObject(kRootFolderRole, &root));
  const std::vector<int32_t> relations = IdsInProperty(root, -75);
  ASSERT_EQ(relations.size(), 1u);
  std::vector<std::string> names;
  for (CellId member : RelationMembers(relations[0])) names.push_back(NameOfObjectForTest(member));
  EXPECT_EQ(names, (std::vector<std::string>{"x", "y"}));
}

}  // namespace
}  // namespace korvel
