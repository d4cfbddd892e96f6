// Where new objects are filed: by kind and subkind, with and without a destination folder,
// with "Put Derived With Relation" (preference 48) on and off; the role folders made on
// demand; the destination restored by every command that changes it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/relation_finding_folders.h"
#include "desktop/trash.h"
#include "desktop/variable_commands.h"
#include "desktop/window_state_blocks.h"
#include "foundation/error_state.h"
#include "foundation/preferences_store.h"
#include "lang/default_names.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/event_queue.h"
#include "platform/window_manager.h"
#include "platform/window_records.h"
#include "store/block_content.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/name_table.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/counted_text.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

constexpr PropertyKey kHolderKey = -2;
constexpr PropertyKey kRelationRecordKey = -63;
constexpr PropertyKey kVariableRelationKey = -62;
constexpr int16_t kPutDerivedWithRelation = 48;

class ObjectFiling : public DocumentTestBase {
 protected:
  void SetUp() override {
    DocumentTestBase::SetUp();
    ASSERT_TRUE(NewDocument());
    GetRoleObject(kRootFolderRole, &desktop_);
  }

  // The name of the folder the object was filed in ("" when none).
  static std::string FolderOf(CellId object) {
    int32_t folder = kNoCell;
    if (!GetProperty(object, kHolderKey, &folder)) return "";
    return NameOfObjectForTest(folder);
  }

  // A result window of the subkind (the word at offset 14 of its block).
  static CellId ResultWindow(uint16_t subkind) {
    const CellId object = WindowObjectForTest(20, WindowStateBlockSize(20));
    int32_t block = kNoBlock;
    EXPECT_TRUE(GetProperty(object, kWindowStateKey, &block));
    EXPECT_TRUE(WriteBlockWord(block, 7, subkind));
    return object;
  }

  CellId desktop_ = kNoCell;
};

struct FilingCase {
  const char* what;
  uint16_t kind;
  int32_t subkind;          // result windows only; -1 for the others
  const char* expected;     // without a destination
};

// The rules: formulas, and results that stand for values (subkinds 10 and 22), go where
// derived variables go, "Derived" when no relation of theirs is found; a variable without a
// relation likewise; sliders in "Data"; every other kind in "Results".
const std::vector<FilingCase>& FilingCases() {
  static const std::vector<FilingCase> cases = [] {
    std::vector<FilingCase> c;
    for (uint16_t kind = 12; kind <= 35; ++kind) {
      if (kind == 20 || kind == 25) continue;
      const char* folder = "Results";
      if (kind == 14 || kind == 15) folder = "Derived";
      if (kind == 34) folder = "Data";
      c.push_back({"kind", kind, -1, folder});
    }
    c.push_back({"crossed variable", 20, 10, "Derived"});
    c.push_back({"slide show", 20, 12, "Results"});
    c.push_back({"result variable list", 20, 22, "Derived"});
    c.push_back({"variable list", 20, 25, "Results"});
    c.push_back({"summary", 20, 5, "Results"});
    c.push_back({"variable without relation", 25, -1, "Derived"});
    c.push_back({"plain folder", 11, -1, "Results"});
    return c;
  }();
  return cases;
}

TEST_F(ObjectFiling, EveryKindIsFiledByTheRulesWithAndWithoutADestination) {
  for (const bool withRelation : {false, true}) {
    SetFlagPreference(kPutDerivedWithRelation, withRelation);
    for (const FilingCase& c : FilingCases()) {
      SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.kind) + " subkind " +
                   std::to_string(c.subkind) + (withRelation ? " preference 48 on" : ""));
      const CellId object = c.subkind >= 0 ? ResultWindow(static_cast<uint16_t>(c.subkind))
                                           : NamedObjectForTest("x", c.kind);
      PlaceNewObject(object);
      EXPECT_EQ(FolderOf(object), c.expected);

      const CellId destination = NamedObjectForTest("Here", kFolderKind);
      MoveObjectToFolder(destination, desktop_);
      {
        NewObjectFolderScope scope;
        SetNewObjectFolder(destination);
        const CellId captured = c.subkind >= 0
                                    ? ResultWindow(static_cast<uint16_t>(c.subkind))
                                    : NamedObjectForTest("y", c.kind);
        PlaceNewObject(captured);
        EXPECT_EQ(FolderOf(captured), "Here");
      }
      EXPECT_EQ(GetFolderWindowState().newObjectFolder, kNoCell);
    }
  }
}

// A variable goes into its relation; a relation into "Data"; role folders into "File", the
// File folder itself onto the desktop.
TEST_F(ObjectFiling, RelationsVariablesAndRoleFoldersHaveTheirOwnPlaces) {
  const CellId relation = NamedObjectForTest("Cases", kFolderKind);
  ASSERT_TRUE(SetProperty(relation, kRelationRecordKey, -1));
  PlaceNewObject(relation);
  EXPECT_EQ(FolderOf(relation), "Data");
  const CellId variable = NamedObjectForTest("v", 25);
  ASSERT_TRUE(SetProperty(variable, kVariableRelationKey, relation));
  PlaceNewObject(variable);
  EXPECT_EQ(FolderOf(variable), "Cases");

  CellId derived = kNoCell;
  ASSERT_TRUE(GetRoleFolder(kDerivedFolderRole, &derived));
  EXPECT_EQ(NameOfObjectForTest(derived), "Derived");
  EXPECT_EQ(FolderOf(derived), "File");
  CellId again = kNoCell;
  ASSERT_TRUE(GetRoleFolder(kDerivedFolderRole, &again));
  EXPECT_EQ(again, derived);
  CellId file = kNoCell;
  ASSERT_TRUE(GetRoleObject(kFileFolderRole, &file));
  EXPECT_EQ(GetPropertyOr(file, kHolderKey, kNoCell), desktop_);
  CellId results = kNoCell;
  ASSERT_TRUE(GetRoleFolder(kResultsFolderRole, &results));
  EXPECT_EQ(FolderOf(results), "File");
}

// Without a trash, nothing makes a second one: asked for, the trash and the desktop are
// missing, and what would be filed there stays unfiled for the orphan check.
TEST_F(ObjectFiling, TheTrashAndTheDesktopAreNeverMadeOnDemand) {
  SetRoleObject(kTrashRole, kNoCell);
  const int32_t before = IdCountInProperty(desktop_, -6);
  CellId folder = kNoCell;
  EXPECT_FALSE(GetRoleFolder(kTrashRole, &folder));
  const CellId object = NamedObjectForTest("x", 23);
  PlaceInRoleFolder(kTrashRole, object);
  EXPECT_EQ(FolderOf(object), "");
  EXPECT_FALSE(GetRoleObject(kTrashRole, &folder));
  EXPECT_EQ(IdCountInProperty(desktop_, -6), before);
  SetRoleObject(kRootFolderRole, kNoCell);
  EXPECT_FALSE(GetRoleFolder(kRootFolderRole, &folder));
}

// A new window object remembers the plots' new-window rect in desktop coordinates; a
// folder's block holds the folders' new-window rect.
TEST_F(ObjectFiling, NewWindowObjectsTakeTheNewWindowRects) {
  SetNewPlotWindowRect({60, 70, 260, 370});
  SetNewFolderWindowRect({40, 50, 120, 450});
  const PixelPoint desktop = DesktopOffset();
  CellId folder = kNoCell;
  CountedString name;
  ASSERT_TRUE(MakeFolder(name, &folder));
  int32_t record = -1;
  ASSERT_TRUE(GetNameRecordIndex(folder, &record));
  PixelRect saved;
  ASSERT_TRUE(GetObjectWindowRect(record, &saved));
  EXPECT_EQ(saved, (PixelRect{static_cast<int16_t>(60 - desktop.v),
                              static_cast<int16_t>(70 - desktop.h),
                              static_cast<int16_t>(260 - desktop.v),
                              static_cast<int16_t>(370 - desktop.h)}));
  int32_t block = kNoBlock;
  ASSERT_TRUE(GetProperty(folder, kWindowStateKey, &block));
  WindowStateBlock head;
  ASSERT_TRUE(ReadBlockBytes(std::span(reinterpret_cast<uint8_t*>(&head), sizeof(head)), block,
                             0, kFolderStateBytes));
  EXPECT_EQ(head.kind, kFolderKind);
  EXPECT_EQ(head.rect, (PixelRect{40, 50, 120, 450}));
}

// Changing the destination queues the previous one for update; the scope puts the one it
// found back, queued in its turn.
TEST_F(ObjectFiling, ChangingTheDestinationQueuesThePreviousOne) {
  const CellId first = NamedObjectForTest("first", kFolderKind);
  const CellId second = NamedObjectForTest("second", kFolderKind);
  SetNewObjectFolder(first);
  ClearPendingUpdates();
  {
    NewObjectFolderScope scope;
    ChangeNewObjectFolder(second);
    EXPECT_TRUE(IsPendingUpdate(first));
    EXPECT_EQ(GetFolderWindowState().newObjectFolder, second);
  }
  EXPECT_EQ(GetFolderWindowState().newObjectFolder, first);
  EXPECT_TRUE(IsPendingUpdate(second));

  CellId previous = kNoCell;
  const CountedString name = fixtures::Counted("Run");
  ASSERT_TRUE(MakeResultsFolderCurrent(name, &previous));
  EXPECT_EQ(previous, first);
  const CellId results = GetFolderWindowState().newObjectFolder;
  EXPECT_EQ(NameOfObjectForTest(results), "Run");
  EXPECT_EQ(GetPropertyOr(results, kHolderKey, kNoCell), first);  // filed in the destination
}

// A command that ends early, on whichever path, leaves the destination it found; so does
// New Blank Variable, cancelled or made in the relation it found.
bool StepThatFails(CellId folder) {
  NewObjectFolderScope scope;
  ChangeNewObjectFolder(folder);
  return false;
}

TEST_F(ObjectFiling, ACommandLeavesTheDestinationAsItWas) {
  const CellId mine = NamedObjectForTest("mine", kFolderKind);
  MoveObjectToFolder(mine, desktop_);
  const CellId other = NamedObjectForTest("other", kFolderKind);
  SetNewObjectFolder(mine);
  EXPECT_FALSE(StepThatFails(other));
  EXPECT_EQ(GetFolderWindowState().newObjectFolder, mine);

  os::Headless().Dialogs().Script(kTextPromptTemplate, {os::DialogAction::Click(2)});
  NewBlankVariable();
  EXPECT_EQ(GetFolderWindowState().newObjectFolder, mine);
  SetNewObjectFolder(kNoCell);
  os::Headless().Dialogs().Script(kTextPromptTemplate, {os::DialogAction::Enter()});
  NewBlankVariable();
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(GetFolderWindowState().newObjectFolder, kNoCell);
}

// The relation made for new variables lies in "Data"; with three or more variables a
// "Results" folder inside it is the destination until the command's scope ends.
TEST_F(ObjectFiling, TheRelationMadeForNewVariablesLiesInData) {
  {
    NewObjectFolderScope scope;
    RelationCriteria criteria;
    criteria.caseCount = 4;
    CellId previous = kNoCell;
    CellId relation = kNoCell;
    ASSERT_TRUE(FindOrMakeRelationForCases(criteria, &previous, &relation));
    EXPECT_EQ(FolderOf(relation), "Data");
    EXPECT_EQ(GetFolderWindowState().newObjectFolder, relation);
  }
  EXPECT_EQ(GetFolderWindowState().newObjectFolder, kNoCell);
  NewObjectFolderScope scope;
  RelationCriteria three;
  three.caseCount = 4;
  three.variableCount = 3;
  CellId previous = kNoCell;
  ASSERT_TRUE(UseRelationForCases(three, &previous));
  const CellId results = GetFolderWindowState().newObjectFolder;
  EXPECT_EQ(NameOfObjectForTest(results), "Results");
  EXPECT_EQ(FolderOf(GetPropertyOr(results, kHolderKey, kNoCell)), "Data");
}

// An object made under a default name lies in the container it was made for, and in no
// folder when it was made for none.
TEST_F(ObjectFiling, AnObjectMadeUnderADefaultNameLiesInItsContainer) {
  CellId folder = kNoCell;
  ASSERT_TRUE(MakeFolder(fixtures::Counted("Pads"), &folder));
  CellId object = kNoCell;
  CountedString name;
  ASSERT_TRUE(NewObjectWithDefaultName(folder, 13, &object, &name));
  EXPECT_EQ(FolderOf(object), "Pads");
  EXPECT_EQ(IdsInProperty(folder, -6), std::vector<int32_t>{object});
  EXPECT_EQ(fixtures::TextOf(name), "Scratch");
  CellId loose = kNoCell;
  ASSERT_TRUE(NewObjectWithDefaultName(kNoCell, 13, &loose, &name));
  EXPECT_EQ(FolderOf(loose), "");
  EXPECT_EQ(IdsInProperty(folder, -6), std::vector<int32_t>{object});
}

}  // namespace
}  // namespace korvel
