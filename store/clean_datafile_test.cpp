/*
 * Runs the Clean Datafile steps on a small test store and checks what they leave behind. Each test
 * builds objects, hangs those to be kept on the single-case relation, then either sets a step and
 * calls RunCleanSteps or scripts the headless dialogs and calls CleanDatafileCommand. Results are
 * read back from properties, object flags, links, the document's changed flag and the text of the
 * closing alert. Dialog scripts and message box answers have to be queued before the call, since
 * the whole conversation runs inside it.
 */
#include "store/clean_datafile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/clean_datafile_dialogs.h"
#include "desktop/folder_windows.h"
#include "desktop/trash.h"
#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/damage_flags.h"
#include "store/dependency_links.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/link_table.h"
#include "store/property_table.h"
#include "store/property_table_passes.h"
#include "store/role_slots.h"
#include "store/slot_lists.h"
#include "store/store_passes.h"
#include "testing/object_store.h"
#include "testing/random_store.h"

namespace korvel {
namespace {

using enum CellKind;

// Item numbers belong to their own dialog, so the two equal to 1 do not clash: kCompleteCheck and
// kMoreChoices are clicked in the short dialog, kOk and kLockBox in the full one, and kAlertText
// is read from the alert.
constexpr int16_t kAlertText = 3;
constexpr int16_t kCompleteCheck = 1;
constexpr int16_t kMoreChoices = 4;
constexpr int16_t kOk = 1;
constexpr int16_t kLockBox = 15;

class CleanDatafileTest : public ObjectStoreTest {
 protected:
  // Dialog scripts, chosen steps and document state outlive a single test, so each is reset here.
  // The document is then marked open, without which GetConstantCell, for one, refuses every
  // request.
  void SetUp() override {
    ObjectStoreTest::SetUp();
    os::Headless().Dialogs().Reset();
    ResetCleanDatafileState();
    ResetDocumentState();
    SetDocumentOpen(true);
  }
  // An error left pending by a failed test would otherwise reach the next one.
  void TearDown() override {
    ClearError();
    ResetDocumentState();
    ObjectStoreTest::TearDown();
  }
  // A kept object: the single-case relation holds it, as a document's roots would.
  static CellId KeptObject() {
    // The failure check below is EXPECT because ASSERT returns without a value and cannot be used
    // in a function that returns one.
    const CellId object = ObjectCellForTest();
    EXPECT_TRUE(AddIdToProperty(SingleCaseRelation(), kRootsKey, object));
    return object;
  }
  // Scripts a click on Complete Check and on the alert's button, runs the command, and returns the
  // alert text from its first snapshot. A run that never showed the alert gives "no report", which
  // matches neither expected text.
  static std::string CompleteCheckReport() {
    os::Headless().Dialogs().Script(kCleanDatafileShortTemplate,
                                    {os::DialogAction::Click(kCompleteCheck)});
    os::Headless().Dialogs().Script(kProblemAlertTemplate, {os::DialogAction::Click(1)});
    CleanDatafileCommand();
    const os::DialogRunRecord* alert = os::Headless().Dialogs().LastRun(kProblemAlertTemplate);
    if (alert == nullptr) return "no report";
    std::string text = alert->snapshots.front().Item(kAlertText).text;
    // With the log cleared, a second call in the same test cannot read the alert of the first.
    os::Headless().Dialogs().ClearLog();
    return text;
  }
};

// kHead has to stay above the two strings built from it: objects at namespace scope in one source
// file are initialised in the order they are declared.
const std::string kHead = "Clean data file has completed. ";
const std::string kSound = kHead + "No problems were found.";
const std::string kRepaired =
    kHead + "Some damage was found. Damaged parts of the file were either repaired or removed.";

TEST_F(CleanDatafileTest, CompleteCheckOfASoundDocumentFindsNothingAndChangesNothing) {
  const CellId object = KeptObject();
  const CellId other = KeptObject();
  ASSERT_NE(AddDependencyLink(object, other, kDataContextKey, kValueLinkKey), kNoLink);
  ASSERT_TRUE(AddProperty(object, -5, 12));
  // The test's own references are not the document's.
  ASSERT_TRUE(RecountStoreReferences());
  // Flags raised while the test built its store are dropped, so that the report speaks of what the
  // command's own checks find.
  ClearDamageFlags();
  // Taken after the recount, so that counts it corrected are already in the image and do not show
  // up as a change made by the command.
  const StoreImageForTest before = ImageOfStoreForTest();
  EXPECT_EQ(CompleteCheckReport(), kSound);
  EXPECT_EQ(ImageOfStoreForTest(), before);
  EXPECT_FALSE(GetDocumentState().changed);
  EXPECT_FALSE(ErrorPending());
}

// Each damage a file may bring: Complete Check repairs it, reports so, marks the document
// changed, and a second check finds nothing more. The checks' 712 and 713 do not stop the
// later steps or replace the report.
TEST_F(CleanDatafileTest, CompleteCheckRepairsEachDamageAndASecondCheckFindsNothing) {
  // The faults are lambdas without captures, which convert to this plain function pointer. A
  // failed ASSERT inside one leaves just the lambda; the loop still goes on to run the checks for
  // that case.
  struct Case {
    const char* fault;
    void (*make)(CellId object);
  };
  const Case cases[] = {
      {"a link to a freed cell",
       [](CellId object) {
         const CellId other = ObjectCellForTest();
         ASSERT_NE(AddDependencyLink(object, other, kDataContextKey, kValueLinkKey), kNoLink);
         // The kind is overwritten by hand instead of releasing the cell, so the link from the
         // object stays and now names a free cell.
         RemoveAllProperties(other);
         SetCellKind(other, KindFree);
       }},
      {"a free list that loops",
       [](CellId) {
         const CellId a = IntegerCellForTest(1);
         const CellId b = IntegerCellForTest(2);
         ReleaseCell(a);
         ReleaseCell(b);
         // Both cells are on the free list by now. If the last one released is at the head, b
         // leads to a, and this write leads a back to b, so a walk would never end.
         SetCellFcar(a, b);
       }},
      {"a list longer than its block",
       [](CellId object) {
         BlockId block = kNoBlock;
         CellId list = kNoCell;
         ASSERT_TRUE(NewEmptyListCell(3, &block, &list));
         // The block was made for 3 entries and the cell now claims 4, one more than it was built
         // to hold.
         SetCellFcar(list, 4);
         ASSERT_TRUE(AddProperty(object, -8, list));
       }},
      {"an unknown key", [](CellId object) { ASSERT_TRUE(AddProperty(object, -85, 3)); }},
      {"a bad id in a list", [](CellId object) { ASSERT_TRUE(AddIdToProperty(object, -6, 9999)); }},
      {"an orphan", [](CellId) { ObjectCellForTest(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // Every case gets a new store and a reset document, because the case before it left repaired
    // cells and a set changed flag, which would let the check below pass without any repair.
    FreeTestObjectStore();
    ASSERT_TRUE(NewTestObjectStore());
    ResetDocumentState();
    SetDocumentOpen(true);
    const CellId object = KeptObject();
    // Sound before the damage: the test's own references are not the document's.
    ASSERT_TRUE(RecountStoreReferences());
    ClearDamageFlags();
    c.make(object);
    EXPECT_EQ(CompleteCheckReport(), kRepaired);
    EXPECT_TRUE(GetDocumentState().changed);
    EXPECT_FALSE(ErrorPending());
    EXPECT_EQ(CompleteCheckReport(), kSound);
    // The repair must not take the damaged object with it: being held by the relation, it has to
    // survive both checks.
    EXPECT_TRUE(IsLiveCell(object));
  }
}

TEST_F(CleanDatafileTest, RemoveAllComputationsLeavesNoLinksOrCachedValuesAndMarksTheDocument) {
  const CellId derived = KeptObject();
  const CellId source = KeptObject();
  ASSERT_NE(AddDependencyLink(derived, source, kDataContextKey, kValueLinkKey), kNoLink);
  ASSERT_TRUE(AddProperty(derived, -12, 4));
  ASSERT_TRUE(AddProperty(derived, -55, 5));
  ASSERT_TRUE(AddProperty(derived, -5, 6));  // the formula stays
  // Setting the step directly passes by the dialogs, so this test depends on the step alone.
  SetCleanStep(CleanStep::RemoveAllComputations, true);
  RunCleanSteps();
  EXPECT_EQ(LiveLinkCount(), 0);
  EXPECT_FALSE(HasProperty(derived, -12));
  EXPECT_FALSE(HasProperty(derived, -55));
  EXPECT_TRUE(HasProperty(derived, -5));
  EXPECT_TRUE(GetDocumentState().changed);
}

// A built-in call node and a folder window, each holding what the other's part of the step
// drops: the node loses its cached value (-96) and its cached relation (-30) and keeps the
// short name (-59) that only windows drop; the folder loses its short name and keeps what it
// holds under -96 and -30, which only call nodes drop.
TEST_F(CleanDatafileTest, RemoveAllComputationsDropsEachKindsOwnCaches) {
  CellId call = kNoCell;
  ASSERT_TRUE(NewFunctionCallCell(10, &call));
  ASSERT_TRUE(AddIdToProperty(SingleCaseRelation(), kRootsKey, call));
  const CellId folder = WindowObjectForTest(11, 28);
  ASSERT_TRUE(AddIdToProperty(SingleCaseRelation(), kRootsKey, folder));
  // Both objects receive all three keys, so a key that stays on one shows that the step chose by
  // kind and did not merely find nothing to drop.
  for (CellId object : {call, folder}) {
    CellId relation = kNoCell;
    ASSERT_TRUE(NewRelationCell(3, &relation));
    ASSERT_TRUE(AddProperty(object, kCachedRelationKey, relation));
    ASSERT_TRUE(AddProperty(object, kCachedDataKey, NumberCellForTest(2.5)));
    ASSERT_TRUE(AddProperty(object, kShortNameKey, 7));
  }
  SetCleanStep(CleanStep::RemoveAllComputations, true);
  RunCleanSteps();
  EXPECT_FALSE(HasProperty(call, kCachedRelationKey));
  EXPECT_FALSE(HasProperty(call, kCachedDataKey));
  // Reading the value back, with -1 for an absent key, shows that the name is still 7 and not just
  // that some entry is left.
  EXPECT_EQ(GetPropertyOr(call, kShortNameKey, -1), 7);
  EXPECT_FALSE(HasProperty(folder, kShortNameKey));
  EXPECT_TRUE(HasProperty(folder, kCachedRelationKey));
  EXPECT_TRUE(HasProperty(folder, kCachedDataKey));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(CleanDatafileTest, LockPermanentlyAnsweredNoChangesNothingAndYesLocksTheLocked) {
  const CellId note = WindowObjectForTest(13, 28);
  ASSERT_TRUE(AddIdToProperty(SingleCaseRelation(), -105, note));
  // Flag 0 marks the note as locked. Answering Yes later is expected to set flag 2 on it, while No
  // must leave the store image as it was.
  SetObjectFlagOf(note, 0, true);
  const StoreImageForTest before = ImageOfStoreForTest();
  os::Headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::No);
  SetCleanStep(CleanStep::LockPermanently, true);
  RunCleanSteps();
  EXPECT_EQ(ImageOfStoreForTest(), before);
  EXPECT_FALSE(GetDocumentState().changed);

  // Through the full dialog: More Choices, then the lock box and OK.
  ResetCleanDatafileState();
  // The reset above drops the step set directly in the first half, so from here the click on the
  // lock box is what asks for it. More Choices leads from the short dialog to the full one, and
  // all three dialogs are scripted ahead of the single command call.
  os::Headless().Dialogs().Script(kCleanDatafileShortTemplate,
                                  {os::DialogAction::Click(kMoreChoices)});
  os::Headless().Dialogs().Script(
      kCleanDatafileTemplate, {os::DialogAction::Click(kLockBox), os::DialogAction::Click(kOk)});
  os::Headless().Dialogs().Script(kProblemAlertTemplate, {os::DialogAction::Click(1)});
  os::Headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::Yes);
  CleanDatafileCommand();
  EXPECT_TRUE(TestObjectFlagOf(note, 2));
  EXPECT_TRUE(GetDocumentState().changed);
}

TEST_F(CleanDatafileTest, CleanUpTemplateUnfilesEmptyFoldersAndUnusedVariablesAndLocksNotes) {
  const CellId root = NamedObjectForTest("desktop", 10);
  const CellId trash = NamedObjectForTest("Trash", 11);
  SetRoleObject(kRootFolderRole, root);
  SetRoleObject(kTrashRole, trash);
  ASSERT_TRUE(AddProperty(trash, kShownInFolderKey, root));
  const CellId fileFolder = NamedObjectForTest("File", 11);
  SetRoleObject(kFileFolderRole, fileFolder);
  MoveObjectToFolder(fileFolder, root);
  const CellId emptyFolder = NamedObjectForTest("empty", 11);
  MoveObjectToFolder(emptyFolder, fileFolder);
  // The two kind 25 windows are filed alike and differ in the users list that the second one gets,
  // so that list is what decides which of them stays.
  const CellId unused = WindowObjectForTest(25, 28);
  MoveObjectToFolder(unused, fileFolder);
  const CellId used = WindowObjectForTest(25, 28);
  MoveObjectToFolder(used, fileFolder);
  ASSERT_TRUE(AddIdToProperty(used, kUsersListKey, fileFolder));
  const CellId note = WindowObjectForTest(13, 28);
  MoveObjectToFolder(note, fileFolder);
  SetCleanStep(CleanStep::CleanUpTemplate, true);
  RunCleanSteps();
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  // Comparing vectors checks the order too: the entries left must keep the order in which they
  // were filed.
  const std::vector<int32_t> contents = IdsInProperty(fileFolder, -6);
  EXPECT_EQ(contents, (std::vector<int32_t>{used, note}));
  // Unfiled and left to the orphan check, which keeps windows until their kinds say how
  // their state goes.
  for (CellId gone : {emptyFolder, unused}) {
    EXPECT_FALSE(HasProperty(gone, kShownInFolderKey));
    // The live test comes first, so the discard mark is looked up just on a cell that still
    // exists.
    EXPECT_TRUE(!IsLiveCell(gone) || HasProperty(gone, kDiscardMarkKey));
  }
  // The note was never locked by the test, so flag 0 can only have been set by the step.
  EXPECT_TRUE(TestObjectFlagOf(note, 0));
  EXPECT_TRUE(GetDocumentState().changed);
}

}  // namespace
}  // namespace korvel
