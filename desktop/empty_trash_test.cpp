#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "desktop/computed_object_queue.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_drops.h"
#include "desktop/icon_redraw_queue.h"
#include "desktop/icon_selection.h"
#include "desktop/relation_finding_folders.h"
#include "desktop/text_windows.h"
#include "desktop/trash.h"
#include "desktop/variable_relations.h"
#include "desktop/window_popups.h"
#include "foundation/error_state.h"
#include "foundation/nesting_bound.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/event_queue.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/damage_flags.h"
#include "store/document.h"
#include "store/expression_nodes.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/object_references.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/relation_finding.h"
#include "store/role_slots.h"
#include "store/store_passes.h"
#include "testing/counted_text.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using os::DialogAction;

constexpr PropertyKey kRelationVariablesKey = -61;

os::HeadlessBackend& headless() { return os::Headless(); }

class EmptyTrashTest : public DocumentTestBase {
 protected:
  void SetUp() override {
    DocumentTestBase::SetUp();
    ASSERT_TRUE(NewDocument());
    Roles();
  }
  void Roles() {
    ASSERT_TRUE(GetRoleObject(kRootFolderRole, &desktop_));
    ASSERT_TRUE(GetRoleObject(kTrashRole, &trash_));
  }
  CellId Folder(const char* name, CellId in) {
    CellId folder = kNoCell;
    EXPECT_TRUE(MakeFolder(fixtures::Counted(name), &folder));
    MoveObjectToFolder(folder, in);
    return folder;
  }
  // A relation of three cases with its variables, filed where new objects go.
  CellId Relation(std::vector<CellId>* variables, std::vector<const char*> names) {
    NewObjectFolderScope scope;
    RelationCriteria criteria;
    criteria.caseCount = 3;
    CellId previous = kNoCell;
    CellId relation = kNoCell;
    EXPECT_TRUE(FindOrMakeRelationForCases(criteria, &previous, &relation));
    for (const char* name : names) {
      CellId variable = kNoCell;
      EXPECT_TRUE(NewMemberVariable(relation, kNoCell, fixtures::Counted(name), &variable));
      PlaceNewObject(variable);
      variables->push_back(variable);
    }
    return relation;
  }
  CellId Derived(CellId variable, const char* name) {
    CellId node = kNoCell;
    EXPECT_TRUE(NewNodeWithArgument(120, variable, &node));
    CellId derived = kNoCell;
    EXPECT_TRUE(MakeDerivedVariable(node, fixtures::Counted(name), &derived));
    return derived;
  }
  // An icon of the kind that uses the object, filed in the folder.
  CellId UserIcon(const char* name, uint16_t kind, CellId used, CellId in) {
    const CellId icon = NamedObjectForTest(name, kind);
    EXPECT_TRUE(LinkReference(icon, used, kFirstArgumentKey));
    MoveObjectToFolder(icon, in);
    return icon;
  }
  void Trash(CellId object) { ASSERT_TRUE(DropObjectOnTarget(object, trash_)); }
  std::vector<int32_t> TrashContents() const { return IdsInProperty(trash_, kFolderContentsKey); }
  // The objects the trash's folders hold, through folders and relations, the trash itself
  // left out.
  std::set<CellId> HeldByTrash() const {
    std::set<CellId> seen;
    std::vector<CellId> stack = {trash_};
    while (!stack.empty()) {
      const CellId at = stack.back();
      stack.pop_back();
      for (PropertyKey key : {kFolderContentsKey, kRelationVariablesKey}) {
        for (int32_t id : IdsInProperty(at, key)) {
          if (IsObjectCell(id) && seen.insert(id).second) stack.push_back(id);
        }
      }
    }
    return seen;
  }
  static std::vector<uint16_t> Counts() {
    std::vector<uint16_t> counts;
    for (CellId id : LiveCells()) counts.push_back(GetCellRefCount(id));
    return counts;
  }
  static std::string Item(int16_t templateId, int16_t item) {
    const os::DialogRunRecord* run = headless().Dialogs().LastRun(templateId);
    return run == nullptr ? "" : run->snapshots.front().Item(item).text;
  }

  CellId desktop_ = kNoCell;
  CellId trash_ = kNoCell;
};

// A trash of folders, a relation with its variables and case-edit record, derived
// variables, a formula node and a plot, saved and read back, empties to nothing: no cell of
// it is left, the store's checks find nothing amiss, a recount changes no count, a sweep
// frees nothing more, and no queue or mark names what went.
TEST_F(EmptyTrashTest, ATrashReadFromAFileEmptiesToNothing) {
  const CellId outer = Folder("outer", desktop_);
  const CellId inner = Folder("inner", outer);
  std::vector<CellId> variables;
  const CellId relation = Relation(&variables, {"height", "weight"});
  const CellId derived = Derived(variables[0], "bmi");
  MoveObjectToFolder(derived, inner);
  UserIcon("plot", 22, derived, inner);
  const CellId kept = Folder("kept", desktop_);
  Trash(outer);
  Trash(relation);
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  ASSERT_TRUE(SaveAsAndReopenForTest(folder_.PathOf("trash.kvl")));
  Roles();
  const std::set<CellId> held = HeldByTrash();
  ASSERT_GE(held.size(), 7u);

  EmptyTrash();
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  EXPECT_TRUE(TrashContents().empty());
  EXPECT_FALSE(TrashHoldsSomething());
  for (CellId id : held) EXPECT_FALSE(IsLiveCell(id)) << id;
  EXPECT_TRUE(IsObjectCell(kept));
  EXPECT_EQ(GetTrashState().queueCount, 0);
  EXPECT_TRUE(GetComputedObjectQueueState().queue.empty());
  for (CellId id : GetIconRedrawQueueState().queue) EXPECT_EQ(held.count(id), 0u) << id;
  for (CellId id : LiveCells()) {
    for (PropertyKey key : {kFolderContentsKey, kRelationVariablesKey, kUsersListKey}) {
      for (int32_t named : IdsInProperty(id, key)) EXPECT_EQ(held.count(named), 0u) << id;
    }
  }

  const std::vector<CellId> live = LiveCells();
  ClearDamageFlags();
  CheckStoreContents();
  EXPECT_FALSE(GetDamageFlags().damaged);
  const std::vector<uint16_t> counts = Counts();
  ASSERT_TRUE(RecountStoreReferences());
  EXPECT_EQ(Counts(), counts);
  EXPECT_FALSE(GetDamageFlags().damaged);
  ASSERT_TRUE(FindStoreOrphans());
  EXPECT_EQ(LiveCells(), live);
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
}

// The first refusal ends the emptying: an icon whose window is open says so, what went
// before it stays gone, and what lies before it in the trash stays in place.
TEST_F(EmptyTrashTest, TheFirstRefusalStopsTheEmptying) {
  const CellId first = Folder("first", desktop_);
  const CellId open = Folder("open", desktop_);
  const CellId last = Folder("last", desktop_);
  for (CellId folder : {first, open, last}) Trash(folder);
  ASSERT_TRUE(AddRuntimeAttribute(open, kOpenWindowAttribute, 1));
  EmptyTrash();
  EXPECT_EQ(GetErrorState().errorCode, kTrashIconOpenError);
  ClearError();
  EXPECT_FALSE(IsLiveCell(last));
  EXPECT_EQ(TrashContents(), (std::vector<int32_t>{first, open}));
  EXPECT_FALSE(GetTrashState().emptying);
}

// A derived variable in the trash that a plot outside it uses is explained by dialog 630,
// naming it; Cancel ends the emptying (once, not for ever), and Locate selects and locates
// the plot.
TEST_F(EmptyTrashTest, AUsedIconAsksOnceAndLocatesItsUsers) {
  std::vector<CellId> variables;
  Relation(&variables, {"x"});
  const CellId derived = Derived(variables[0], "d");
  const CellId plot = UserIcon("scatter", 22, derived, desktop_);
  const CellId other = Folder("other", desktop_);
  Trash(other);
  Trash(derived);
  headless().Dialogs().Script(kIconInUseTemplate, {DialogAction::Escape()});
  EmptyTrash();
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(headless().Dialogs().RunCount(kIconInUseTemplate), 1);
  EXPECT_EQ(Item(kIconInUseTemplate, 3),
            "The icon \u201Cd\u201D cannot be discarded because it is still being used.  You "
            "must discard all icons that use it before discarding it.");
  EXPECT_EQ(Item(kIconInUseTemplate, 4),
            "Locate all icons that use d.  (They will be selected so you can drag them to the "
            "Trash if you wish.)");
  EXPECT_EQ(TrashContents(), (std::vector<int32_t>{other, derived}));
  EXPECT_TRUE(IsObjectCell(plot));
  EXPECT_EQ(CountSelectedIcons(), 0);

  headless().Dialogs().Script(kIconInUseTemplate, {DialogAction::Click(2)});
  EmptyTrash();
  EXPECT_EQ(SelectedIcons(), std::vector<CellId>{plot});
  EXPECT_TRUE(TaskIsPending(10));  // the locate request
  EXPECT_EQ(TrashContents(), (std::vector<int32_t>{other, derived}));
  DropAllQueuedEvents();
}

// A relation in the trash with a variable outside it is explained by dialog 631; Locate
// selects the variable outside, not the one in the trash.
TEST_F(EmptyTrashTest, ARelationWithVariablesOutsideAsksAndLocatesThem) {
  std::vector<CellId> variables;
  const CellId relation = Relation(&variables, {"inside", "outside"});
  ASSERT_TRUE(DropObjectOnTarget(variables[1], desktop_));
  Trash(relation);
  NameNewObject(relation, fixtures::Counted("cases"));
  headless().Dialogs().Script(kRelationInUseTemplate, {DialogAction::Click(2)});
  EmptyTrash();
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  EXPECT_EQ(headless().Dialogs().RunCount(kRelationInUseTemplate), 1);
  EXPECT_EQ(Item(kRelationInUseTemplate, 3),
            "The relation \u201Ccases\u201D cannot be discarded because there are variables of "
            "this relation which are not in the Trash.");
  EXPECT_EQ(Item(kRelationInUseTemplate, 5),
            "You must discard these variables before discarding \u201Ccases.\u201D");
  EXPECT_EQ(Item(kRelationInUseTemplate, 4),
            "Locate all variables of cases.  (They will be selected so you can drag them to "
            "the Trash if you wish.)");
  EXPECT_EQ(SelectedIcons(), std::vector<CellId>{variables[1]});
  EXPECT_TRUE(IsObjectCell(relation));
  EXPECT_TRUE(IsObjectCell(variables[1]));
  DropAllQueuedEvents();
}

// A variable in the trash whose only user is a plot also in the trash goes with the plot.
TEST_F(EmptyTrashTest, AVariableGoesWithItsPlotInTheTrash) {
  std::vector<CellId> variables;
  Relation(&variables, {"x"});
  const CellId derived = Derived(variables[0], "d");
  const CellId plot = UserIcon("scatter", 22, derived, desktop_);
  Trash(plot);
  Trash(derived);
  EmptyTrash();
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  EXPECT_FALSE(IsLiveCell(plot));
  EXPECT_FALSE(IsLiveCell(derived));
  EXPECT_TRUE(IsObjectCell(variables[0]));
  EXPECT_TRUE(TrashContents().empty());
}

// Each icon in the trash used by the next, 100,000 of them, the first discarded first: the
// discard nests past the bound, fails with 708 and leaves the trash as it can.
TEST_F(EmptyTrashTest, AChainOfAHundredThousandUsersEndsWithTheNestingBound) {
  constexpr int32_t kChain = 100000;
  std::vector<CellId> chain;
  chain.reserve(kChain);
  for (int32_t i = 0; i < kChain; ++i) {
    CellId icon = kNoCell;
    ASSERT_TRUE(NewIconObjectCell(25, &icon));
    RemoveFromDiscardQueue(icon);
    ASSERT_TRUE(AddProperty(icon, kShownInFolderKey, trash_));
    if (!chain.empty()) {
      ASSERT_TRUE(AddIdToProperty(chain.back(), kUsersListKey, icon));
    }
    chain.push_back(icon);
  }
  // The first of the chain is the trash's last content, the first discarded; the list is
  // written in one block.
  BlockId contents = kNoBlock;
  ASSERT_TRUE(NewBlock(kChain * 4, &contents));
  for (int32_t i = 0; i < kChain; ++i) {
    ASSERT_TRUE(WriteBlockLong(contents, i, chain[static_cast<size_t>(kChain - 1 - i)]));
  }
  ASSERT_FALSE(HasProperty(trash_, kFolderContentsKey));
  ASSERT_TRUE(AddProperty(trash_, kFolderContentsKey, contents));
  EmptyTrash();
  EXPECT_EQ(GetErrorState().errorCode, kStackSpaceError);
  ClearError();
  EXPECT_EQ(GetNestingState().depth, 0);
  EXPECT_TRUE(GetTrashState().discardStack.empty());
  EXPECT_FALSE(GetTrashState().emptying);
  EXPECT_TRUE(IsObjectCell(chain.front()));
}

// Throw away moves a window's object from its folder into the trash and asks for the
// trashed windows to close; the trash's own window is refused.
TEST_F(EmptyTrashTest, ThrowAwayMovesIntoTheTrashButNotTheTrashItself) {
  const CellId outer = Folder("outer", desktop_);
  const CellId inner = Folder("inner", outer);
  ClearTask(21);
  ThrowAwayObject(inner);
  EXPECT_EQ(TrashContents(), std::vector<int32_t>{inner});
  EXPECT_TRUE(IdsInProperty(outer, kFolderContentsKey).empty());
  EXPECT_TRUE(TaskIsPending(21));
  ClearTask(21);
  ThrowAwayObject(trash_);
  EXPECT_EQ(GetPropertyOr(trash_, kShownInFolderKey, kNoCell), desktop_);
  EXPECT_EQ(TrashContents(), std::vector<int32_t>{inner});
  EXPECT_FALSE(TaskIsPending(21));
}

}  // namespace
}  // namespace korvel
