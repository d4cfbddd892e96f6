// Data > New > Folder and Relation, with the naming dialog scripted.

#include "desktop/new_object_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "desktop/folder_windows.h"
#include "desktop/relation_finding_folders.h"
#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/event_queue.h"
#include "store/cell_space.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/window_kinds.h"
#include "store/variable_relations.h"
#include "testing/counted_text.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

using fixtures::Counted;

constexpr int16_t kPromptItem = 3;
constexpr int16_t kNameField = 5;
constexpr int16_t kCancel = 2;

// The dialog's answers are scripted, so a test calls Name or Script before the command and looks
// at the recorded run and the store afterwards.
class NewObjectCommands : public NewDocumentTest {
 protected:
  static os::HeadlessDialogs& dialogs() { return os::Headless().Dialogs(); }
  // An empty argument scripts Enter alone, which accepts the default name. Other text is typed
  // into the name field first and replaces the default, which opens selected.
  static void Name(const std::string& typed) {
    if (typed.empty()) {
      dialogs().Script(kTextPromptTemplate, {os::DialogAction::Enter()});
    } else {
      dialogs().Script(kTextPromptTemplate,
                       {os::DialogAction::Type(kNameField, typed), os::DialogAction::Enter()});
    }
  }
  static CellId HolderOf(CellId object) {
    int32_t holder = kNoCell;
    return GetProperty(object, kShownInFolderKey, &holder) ? holder : kNoCell;
  }
  // A newly filed object is at the end of its folder's contents, so right after a command the last
  // id is the object it made.
  static CellId LastContentOf(CellId folder) {
    int32_t last = kNoCell;
    return LastIdInProperty(folder, kFolderContentsKey, &last) ? last : kNoCell;
  }
  // The dialog as it opened: the prompt and the default name, selected for typing over.
  static void ExpectOpenedWith(const std::string& prompt, const std::string& name) {
    const os::DialogRunRecord* run = dialogs().LastRun(kTextPromptTemplate);
    ASSERT_NE(run, nullptr);
    // The first snapshot comes before the scripted typing, so it still shows the default name in a
    // test that types another.
    const os::DialogSnapshot& opened = run->snapshots.front();
    EXPECT_EQ(opened.step, "opened");
    EXPECT_EQ(opened.Item(kPromptItem).text, prompt);
    EXPECT_EQ(opened.Item(kNameField).text, name);
    EXPECT_EQ(opened.focusedItem, kNameField);
    EXPECT_TRUE(opened.textSelected);
  }
};

TEST_F(NewObjectCommands, ANewFolderIsNamedFiledInFileAndQueuedToOpen) {
  Name("Trials");
  NewFolderCommand();
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  ExpectOpenedWith("Please name the new folder.", "Empty Folder");
  CellId file = kNoCell;
  // With no folder window to be found, the command falls back on the folder of the File role.
  ASSERT_TRUE(GetRoleObject(kFileFolderRole, &file));
  const CellId folder = LastContentOf(file);
  ASSERT_TRUE(IsFolderObject(folder));
  EXPECT_EQ(NameOfObjectForTest(folder), "Trials");
  EXPECT_EQ(HolderOf(folder), file);
  EXPECT_TRUE(IsPendingUpdate(folder));
}

// The default is unique among the icons of the folder new objects go to: the desktop here.
TEST_F(NewObjectCommands, TheDefaultNameSkipsNamesOfTheDestination) {
  // Case does not tell names apart here: "EMPTY FOLDER" takes the plain default, "Empty Folder1"
  // takes the next, and 2 is the first number free.
  for (const char* name : {"EMPTY FOLDER", "Empty Folder1"}) {
    const CellId taken = NamedObjectForTest(name, kFolderKind);
    MoveObjectToFolder(taken, desktop_);
  }
  Name("");
  NewFolderCommand();
  ExpectOpenedWith("Please name the new folder.", "Empty Folder2");
  CellId file = kNoCell;
  ASSERT_TRUE(GetRoleObject(kFileFolderRole, &file));
  // The names were compared with those on the desktop, yet the folder itself is filed in "File":
  // the two folders are chosen separately.
  EXPECT_EQ(NameOfObjectForTest(LastContentOf(file)), "Empty Folder2");
}

TEST_F(NewObjectCommands, ANewFolderGoesIntoTheFrontmostFolderWindow) {
  const CellId back = NamedObjectForTest("back", kFolderKind);
  const CellId front = NamedObjectForTest("front", kFolderKind);
  MoveObjectToFolder(back, desktop_);
  MoveObjectToFolder(front, desktop_);
  // The order of opening matters: the window opened last is the frontmost, so "front" comes
  // second.
  ASSERT_NE(OpenWindowRecordForTest(back), kNoWindowRecord);
  ASSERT_NE(OpenWindowRecordForTest(front), kNoWindowRecord);
  Name("inner");
  NewFolderCommand();
  const CellId inner = LastContentOf(front);
  EXPECT_EQ(NameOfObjectForTest(inner), "inner");
  EXPECT_EQ(HolderOf(inner), front);
  CloseWindowRecordForTest(front);
  CloseWindowRecordForTest(back);
}

TEST_F(NewObjectCommands, CancelMakesNothing) {
  // Cancelling returns before the creation call, so the number of live cells must be the same
  // after each command.
  const size_t cells = LiveCells().size();
  for (void (*command)() : {NewFolderCommand, NewRelationCommand}) {
    // Each command runs the dialog once, so the script is set again on each pass.
    dialogs().Script(kTextPromptTemplate, {os::DialogAction::Click(kCancel)});
    command();
    EXPECT_FALSE(ErrorPending());
    EXPECT_EQ(LiveCells().size(), cells);
  }
}

TEST_F(NewObjectCommands, ANewRelationHasNoCasesAndIsFiledInData) {
  Name("");
  NewRelationCommand();
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  ExpectOpenedWith("Please name the new relation.", "Data");
  CellId data = kNoCell;
  ASSERT_TRUE(GetRoleObject(kDataFolderRole, &data));
  const CellId relation = LastContentOf(data);
  EXPECT_EQ(NameOfObjectForTest(relation), "Data");
  // Starts at -1 so that the 0 expected below must have been written by AcceptCaseCount.
  int32_t cases = -1;
  EXPECT_TRUE(AcceptCaseCount(relation, &cases));
  EXPECT_EQ(cases, 0);
  EXPECT_TRUE(IsPendingUpdate(relation));
}

// Calls the maker directly, past the command. Finding the relation in "Data" shows that the filing
// belongs to MakeNewRelation, and the 12 shows that the case count is passed on, where the command
// passes 0.
TEST_F(NewObjectCommands, MakeNewRelationGivesTheCasesWithoutADialog) {
  CellId relation = kNoCell;
  ASSERT_TRUE(MakeNewRelation(Counted("heights"), &relation, 12));
  EXPECT_EQ(dialogs().RunCount(kTextPromptTemplate), 0);
  EXPECT_EQ(NameOfObjectForTest(relation), "heights");
  int32_t cases = -1;
  EXPECT_TRUE(AcceptCaseCount(relation, &cases));
  EXPECT_EQ(cases, 12);
  CellId data = kNoCell;
  ASSERT_TRUE(GetRoleObject(kDataFolderRole, &data));
  EXPECT_EQ(HolderOf(relation), data);
}

}  // namespace
}  // namespace korvel
