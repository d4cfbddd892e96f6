#include "desktop/desktop_roles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/trash.h"
#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "desktop/document_commands.h"
#include "desktop/icon_selection.h"
#include "platform/menu_state.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/desktop_reach.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

constexpr PropertyKey kContentsKey = -6;
constexpr PropertyKey kRelationsKey = -75;
constexpr uint16_t kNoteKind = 13;

CellId Role(int32_t role) {
  CellId object = kNoCell;
  GetRoleObject(role, &object);
  return object;
}

std::vector<std::string> NamesIn(CellId folder) {
  std::vector<std::string> names;
  for (int32_t id : IdsInProperty(folder, kContentsKey)) names.push_back(NameOfObjectForTest(id));
  return names;
}

// The objects named so among those the desktop reaches.
int32_t ReachedNamed(const std::string& name) {
  int32_t count = 0;
  for (CellId object : ObjectsReachedFromDesktop()) count += NameOfObjectForTest(object) == name;
  return count;
}

class MergedRoleFolders : public DocumentTestBase {
 protected:
  // A new document as File > New DataFile shows it: its File folder is made and opened.
  static void NewShownDocument() {
    ASSERT_TRUE(NewDocument());
    ShowNewDocument();
  }

  // Saves the document to the path, remembering its desktop and trash, which an import
  // gives up.
  std::string Save(const std::string& name) {
    sourceDesktop_ = Role(kRootFolderRole);
    sourceTrash_ = Role(kTrashRole);
    const std::string path = folder_.PathOf(name);
    EXPECT_TRUE(SaveDatafileCopy(path));
    return path;
  }

  // A new document whose note was filed as new objects are: Results, inside File.
  std::string SavedNoteDocument(const std::string& name) {
    NewShownDocument();
    PlaceNewObject(NamedObjectForTest("note", kNoteKind));
    return Save(name);
  }

  // File > Import of the saved file; then the orphan check runs, as the main loop runs it.
  void Import(const std::string& path) {
    const CellId base = GetCellSpaceState().cellCount;
    ASSERT_TRUE(RequestOpenPath(kOpenIntoDocument, path));
    OpenRequestedDocument();
    DisposeCurrentDocumentSpec();
    ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
    givenUp_.insert(base + sourceDesktop_);
    givenUp_.insert(base + sourceTrash_);
    RunDiscardQueue();
  }

  // Every icon object the imports brought, but the desktops and trashes they gave up, is
  // reached from the desktop, and no folder holds itself.
  void ExpectEverythingReached(CellId firstImported) const {
    EXPECT_EQ(FolderHoldingItself(), kNoCell);
    const std::set<CellId> reached = ObjectsReachedFromDesktop();
    for (CellId id = firstImported; id < GetCellSpaceState().cellCount; ++id) {
      const Cell* cell = FindLiveCell(id);
      if (cell == nullptr || cell->kind != static_cast<uint16_t>(CellKind::KindIconObject) ||
          givenUp_.count(id) != 0) {
        continue;
      }
      EXPECT_EQ(reached.count(id), 1u) << id << " " << NameOfObjectForTest(id);
    }
  }

  CellId sourceDesktop_ = kNoCell;
  CellId sourceTrash_ = kNoCell;
  std::set<CellId> givenUp_;
};

// Into a new document, one with its own results folder, one with only other role folders,
// and twice into one: the imported File folder, named for the file, lands in the document's
// results folder with what it held, and all of it is reached from the desktop.
TEST_F(MergedRoleFolders, EveryImportedObjectIsReachedFromTheDesktop) {
  const std::string path = SavedNoteDocument("a.kvl");
  struct Case {
    const char* name;
    void (*prepare)();
    int imports;
  };
  const Case cases[] = {
      {"a new document", [] { NewShownDocument(); }, 1},
      {"with its own results folder",
       [] {
         NewShownDocument();
         CellId results = kNoCell;
         ASSERT_TRUE(GetRoleFolder(kResultsFolderRole, &results));
       },
       1},
      {"with a data folder but no results folder",
       [] {
         NewShownDocument();
         CellId data = kNoCell;
         ASSERT_TRUE(GetRoleFolder(kDataFolderRole, &data));
       },
       1},
      {"twice", [] { NewShownDocument(); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    const CellId ownResults = Role(kResultsFolderRole);
    const CellId firstImported = GetCellSpaceState().cellCount;
    for (int i = 0; i < c.imports; ++i) Import(path);
    ExpectEverythingReached(firstImported);
    EXPECT_EQ(ReachedNamed("note"), c.imports);
    EXPECT_EQ(ReachedNamed("a"), c.imports);
    // The document's results folder, its own where it had one, holds the imported folder.
    const CellId results = Role(kResultsFolderRole);
    if (ownResults != kNoCell) {
      EXPECT_EQ(results, ownResults);
    }
    ASSERT_NE(results, kNoCell);
    const std::vector<std::string> inResults = NamesIn(results);
    EXPECT_EQ(std::count(inResults.begin(), inResults.end(), "a"), c.imports);
    CloseDocument();
  }
}

// Each merged object goes where the document's life says: the File folder, named for the
// file, into the results folder; the trash's contents into the trash; what lay on the merged
// desktop into the results folder, its relation list after the document's own. The merged
// desktop and trash go.
TEST_F(MergedRoleFolders, EachMergedObjectIsPlacedWhereItBelongs) {
  NewShownDocument();
  PlaceNewObject(NamedObjectForTest("note", kNoteKind));
  const CellId thrown = NamedObjectForTest("Thrown");
  MoveObjectToFolder(thrown, Role(kTrashRole));
  const CellId loose = NamedObjectForTest("Loose");
  MoveObjectToFolder(loose, Role(kRootFolderRole));
  const CellId theirRelation = NamedObjectForTest("Theirs", kFolderKind);
  ASSERT_TRUE(AddIdToProperty(Role(kRootFolderRole), kRelationsKey, theirRelation));
  MoveObjectToFolder(theirRelation, Role(kRootFolderRole));
  const std::string path = Save("import me.kvl");

  NewShownDocument();
  CellId results = kNoCell;
  ASSERT_TRUE(GetRoleFolder(kResultsFolderRole, &results));
  const CellId ourRelation = NamedObjectForTest("Ours", kFolderKind);
  const CellId root = Role(kRootFolderRole);
  const CellId trash = Role(kTrashRole);
  ASSERT_TRUE(AddIdToProperty(root, kRelationsKey, ourRelation));
  MoveObjectToFolder(ourRelation, root);
  const std::vector<std::string> onTheDesktop = NamesIn(root);
  const CellId firstImported = GetCellSpaceState().cellCount;
  Import(path);

  EXPECT_EQ(NamesIn(trash), std::vector<std::string>{"Thrown"});
  EXPECT_EQ(NamesIn(results), (std::vector<std::string>{"import me", "Loose", "Theirs"}));
  EXPECT_EQ(NamesIn(root), onTheDesktop);
  const std::vector<int32_t> relations = IdsInProperty(root, kRelationsKey);
  ASSERT_EQ(relations.size(), 2u);
  EXPECT_EQ(relations[0], ourRelation);
  EXPECT_EQ(NameOfObjectForTest(relations[1]), "Theirs");
  EXPECT_EQ(ReachedNamed("note"), 1);
  // The merged desktop and trash were given up, emptied and held by nothing.
  for (CellId object : givenUp_) {
    if (!IsObjectCell(object)) continue;
    EXPECT_TRUE(NamesIn(object).empty());
    EXPECT_FALSE(HasProperty(object, kRelationsKey));
    EXPECT_FALSE(HasProperty(object, -2));
  }
  EXPECT_EQ(ReachedNamed("Trash"), 1);
  ExpectEverythingReached(firstImported);
}

}  // namespace
}  // namespace korvel

namespace korvel {
namespace {

class IconAndRoleFacts : public DocumentTestBase {
 protected:
  void SetUp() override {
    DocumentTestBase::SetUp();
    ASSERT_TRUE(NewDocument());
  }
};

// The menus see the icon selection, the roles and their buttons as the desktop holds them:
// with one variable selected, Selector > Assign is offered; with the role given, Clear,
// Locate and a checked Button On too.
TEST_F(IconAndRoleFacts, TheMenusSeeTheSelectionTheRolesAndTheirButtons) {
  MenuFacts facts;
  GatherIconAndRoleFacts(&facts);
  EXPECT_EQ(facts.selectedIcons, 0);
  EXPECT_FALSE(facts.selectorSet);
  const CellId height = NamedObjectForTest("height", 25);
  MoveObjectToFolder(height, Role(kRootFolderRole));
  SelectIconAsY(height);
  GatherIconAndRoleFacts(&facts);
  EXPECT_EQ(facts.selectedIcons, 1);
  AssignSelectorRole(height);
  facts = MenuFacts{};
  GatherIconAndRoleFacts(&facts);
  EXPECT_TRUE(facts.selectorSet);
  EXPECT_TRUE(facts.selectorButtonOn);
  EXPECT_FALSE(facts.groupSet);
  EXPECT_FALSE(facts.groupButtonOn);
  EXPECT_FALSE(facts.resultsLogSet);
  SetRoleObject(kResultsFolderRole, Role(kRootFolderRole));
  GatherIconAndRoleFacts(&facts);
  EXPECT_TRUE(facts.resultsLogSet);
}

}  // namespace
}  // namespace korvel
