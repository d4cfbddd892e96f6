// Data > New > Blank Variable and New Action Variable, with dialog 601 scripted.

#include "desktop/variable_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/relation_finding_variables.h"
#include "desktop/variable_relations.h"
#include "desktop/variable_window_state.h"
#include "foundation/error_state.h"
#include "foundation/scratch_file.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/main_window.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/cell_space.h"
#include "store/document.h"
#include "store/icon_flags.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/property_table.h"
#include "store/relation_case_records.h"
#include "store/relation_finding.h"
#include "store/role_slots.h"
#include "store/variable_relations.h"
#include "testing/object_store.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

// Item numbers in the scripted name dialog: the field that is typed into and the button that
// cancels.
constexpr int16_t kNameField = 5;
constexpr int16_t kCancel = 2;

// Each test starts from reset modules, a scratch file, a main window and a new document, built in
// that order and closed in reverse. The error state is cleared on the way out, so a test that
// leaves an error pending does not affect the next one.
class VariableCommands : public testing::Test {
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
  // Reads the relation list kept as property -75 of the root folder object, the list that a new
  // case-edit record adds its relation to. A missing root object or property gives an empty
  // vector, which is how a document without relations looks.
  static std::vector<CellId> Relations() {
    std::vector<CellId> out;
    CellId root = kNoCell;
    BlockId list = kNoBlock;
    if (!GetRoleObject(kRootFolderRole, &root) || !GetProperty(root, -75, &list)) return out;
    for (int32_t i = 0; i < BlockLongCount(list); ++i) {
      int32_t id = kNoCell;
      if (IdAt(list, i, &id)) out.push_back(id);
    }
    return out;
  }
};

// Follows the whole path in a document without relations: the typed name replaces the proposed
// one, a relation is made, and the link is checked from both sides, as the relation's member list
// and as the variable's own relation.
TEST_F(VariableCommands, ABlankVariableIsNamedAndJoinsANewDataRelation) {
  headless().Dialogs().Script(kTextPromptTemplate, {os::DialogAction::Type(kNameField, "height"),
                                                    os::DialogAction::Enter()});
  NewBlankVariable();
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  const std::vector<CellId> relations = Relations();
  ASSERT_EQ(relations.size(), 1u);
  const std::vector<CellId> members = RelationMembers(relations[0]);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(NameOfObjectForTest(members[0]), "height");
  EXPECT_EQ(NameOfObjectForTest(relations[0]), "Data");
  CellId relationObject = kNoCell;
  ASSERT_TRUE(GetVariableRelation(members[0], &relationObject));
  EXPECT_EQ(relationObject, relations[0]);
}

TEST_F(VariableCommands, TypingInsertsIntoAnEmptyRelationAndReplacesFromCaseZeroOtherwise) {
  // Enter alone accepts the proposed name.
  headless().Dialogs().Script(kTextPromptTemplate, {os::DialogAction::Enter()});
  NewBlankVariable();
  EXPECT_EQ(GetVariableWindowState().returnKeyAction, ReturnKeyAction::InsertRow);
  ASSERT_EQ(Relations().size(), 1u);
  const CellId object = Relations()[0];
  CellId relation = kNoCell;
  ASSERT_TRUE(RelationCellOf(object, &relation));
  RelationCaseRecord record;
  int32_t count = 0;
  // Two cases typed, the window scrolled down and the last one marked.
  for (int32_t at = 0; at < 2; ++at) {
    // The relation cell is looked up anew on each pass, so that no id is carried over from before
    // a case edit.
    ASSERT_TRUE(RelationCellOf(object, &relation));
    ASSERT_TRUE(ReadRelationCaseRecord(relation, &count, &record));
    // Start equal to end is an empty selection, here before case 0 and then before case 1, so each
    // edit works at the end of what exists. The count of 2 is asserted after the loop.
    record.selectionStart = record.selectionEnd = at;
    ASSERT_TRUE(WriteRelationCaseRecord(relation, record));
    ASSERT_TRUE(ApplyCaseEdit(object, -2));
  }
  ASSERT_TRUE(RelationCellOf(object, &relation));
  ASSERT_TRUE(ReadRelationCaseRecord(relation, &count, &record));
  ASSERT_EQ(count, 2);
  // These values differ from the 0, 0 and 1 expected at the end, so the final checks can only pass
  // if the command itself reset the record.
  record.firstVisibleCase = 1;
  record.selectionStart = 1;
  record.selectionEnd = 2;
  ASSERT_TRUE(WriteRelationCaseRecord(relation, record));
  headless().Dialogs().Script(kTextPromptTemplate, {os::DialogAction::Enter()});
  // The second variable must reuse the relation, leaving one relation with two members. As that
  // relation now holds cases, the Return action has to change from inserting to replacing.
  NewBlankVariable();
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  ASSERT_EQ(Relations().size(), 1u);
  EXPECT_EQ(RelationMembers(object).size(), 2u);
  EXPECT_EQ(GetVariableWindowState().returnKeyAction, ReturnKeyAction::ReplaceNextRow);
  ASSERT_TRUE(RelationCellOf(object, &relation));
  ASSERT_TRUE(ReadRelationCaseRecord(relation, &count, &record));
  EXPECT_EQ(record.firstVisibleCase, 0);
  EXPECT_EQ(record.selectionStart, 0);
  EXPECT_EQ(record.selectionEnd, 1);
}

// Three passes share one flag: "a" finds it set and becomes the sole selection, "b" finds it
// cleared and is added as X, and the empty string stands for a cancelled dialog.
TEST_F(VariableCommands, NamedVariablesFromVectorsSelectTheFirstAloneAndAddTheRestAsX) {
  const CellId object = RelationObjectForTest(2);
  ASSERT_NE(object, kNoCell);
  bool first = true;
  bool cancelled = false;
  std::vector<CellId> made;
  for (const char* typed : {"a", "b", ""}) {
    SCOPED_TRACE(typed);
    if (*typed != 0) {
      headless().Dialogs().Script(kTextPromptTemplate, {os::DialogAction::Type(kNameField, typed),
                                                        os::DialogAction::Enter()});
    } else {
      headless().Dialogs().Script(kTextPromptTemplate, {os::DialogAction::Click(kCancel)});
    }
    BlockId doubles = kNoBlock;
    // Two doubles match the two cases of the relation; another length would have to be accepted by
    // the relation first. The call below takes the block, so the test does not free it, even on
    // the cancelled pass.
    ASSERT_TRUE(NewBlockOfDoubles(2, &doubles));
    CountedString name;
    const bool ok = MakeNamedVariableFromVector(object, doubles, &name, 36, 4, 0, &first, &cancelled);
    EXPECT_EQ(ok, *typed != 0);
    EXPECT_EQ(cancelled, *typed == 0);
    // Holds on every pass: the first one clears the flag, and neither a later variable nor a
    // cancel sets it again.
    EXPECT_FALSE(first);
    // The cancelled pass ends here, before it could record the previous member a second time.
    if (!ok) break;
    const std::vector<CellId> members = RelationMembers(object);
    // Relies on a new member being last in the relation's list; the name check that follows
    // confirms it is the one just made.
    made.push_back(members.back());
    EXPECT_EQ(NameOfObjectForTest(made.back()), typed);
  }
  // Compares order as well as content, so the icons must be selected in the order they were made.
  EXPECT_EQ(SelectedIcons(), made);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_NE(GetIconFlags(made[1]) & kIconXRoleBit, 0);
  EXPECT_EQ(GetIconFlags(made[0]) & kIconXRoleBit, 0);
  // The cancelled pass added no third member.
  EXPECT_EQ(RelationMembers(object).size(), 2u);
}

// Cancelling must also prevent the relation from being made, not just the variable, which holds
// because the name is asked before a relation is looked for.
TEST_F(VariableCommands, CancelMakesNothing) {
  headless().Dialogs().Script(kTextPromptTemplate, {os::DialogAction::Click(kCancel)});
  NewBlankVariable();
  EXPECT_TRUE(Relations().empty());
  headless().Dialogs().Script(kTextPromptTemplate, {os::DialogAction::Click(kCancel)});
  CellId action = kNoCell;
  EXPECT_FALSE(NewActionVariable(&action));
  EXPECT_EQ(action, kNoCell);
}

// Accepting the proposal in a new document gives the plain name without a number. Property -2 of
// the variable has to hold the object that has the results role.
TEST_F(VariableCommands, AnActionVariableIsFiledInResults) {
  headless().Dialogs().Script(kTextPromptTemplate, {os::DialogAction::Enter()});
  CellId action = kNoCell;
  ASSERT_TRUE(NewActionVariable(&action));
  EXPECT_EQ(NameOfObjectForTest(action), "Var");
  CellId results = kNoCell;
  ASSERT_TRUE(GetRoleObject(kResultsFolderRole, &results));
  int32_t holder = kNoCell;
  ASSERT_TRUE(GetProperty(action, -2, &holder));
  EXPECT_EQ(holder, results);
}

}  // namespace
}  // namespace korvel
