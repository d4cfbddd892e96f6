// A document whose objects were made and filed by their creators keeps, saved and opened
// again, every state block byte for byte, every folder's contents in order, every holder,
// the roles and their bits, and a rename; the icon selection does not outlive it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "analyses/analysis_windows.h"
#include "desktop/document_commands.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/relation_finding_folders.h"
#include "desktop/sockets.h"
#include "desktop/text_windows.h"
#include "desktop/variable_relations.h"
#include "foundation/error_state.h"
#include "foundation/file_specs.h"
#include "os/headless/headless.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/block_store_for_test.h"
#include "testing/counted_text.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

// Builds a document with role folders, a relation with two variables and one window of several
// kinds, then saves it and opens it again through the desktop's own commands. KeptOf takes a
// snapshot of an object's stored state by value; the same function runs before the save and after
// the reopen, and the two results are compared field by field. Objects are matched by cell id, so
// the test also relies on ids staying the same over the round trip. Role slots are recorded
// separately, since they belong to the document rather than to one object.
constexpr PropertyKey kHolderKey = -2;
constexpr PropertyKey kContentsKey = -6;

class DesktopFilingReopen : public DocumentTestBase {};

// Holds copies rather than block ids, so a snapshot stays usable after its document has been
// replaced. The defaults stand for a property the object does not have.
struct Kept {
  std::vector<uint8_t> block;
  std::vector<int32_t> contents;
  int32_t holder = kNoCell;
  int32_t roleBits = 0;
  std::string name;
};

// A missing state block leaves the byte vector empty, and a missing holder or role property gives
// its default, so folders, variables and windows can all go through the same comparison.
Kept KeptOf(CellId object) {
  Kept kept;
  int32_t block = kNoBlock;
  if (GetProperty(object, kWindowStateKey, &block)) kept.block = BlockBytesForTest(block);
  kept.contents = IdsInProperty(object, kContentsKey);
  kept.holder = GetPropertyOr(object, kHolderKey, kNoCell);
  kept.roleBits = GetPropertyOr(object, kRoleBitsKey, 0);
  kept.name = NameOfObjectForTest(object);
  return kept;
}

// A fresh object made by the creator and filed as a new object.
CellId Made(bool (*create)(CellId object)) {
  // The order matters: the cell must exist before the creator fills it, and the object is named
  // and filed only after that. Failures are expectations, not assertions, because a function that
  // returns a value cannot use gtest's fatal checks.
  CellId object = kNoCell;
  EXPECT_TRUE(NewObjectCell(&object));
  EXPECT_TRUE(create(object));
  NameNewObject(object, fixtures::Counted("made"));
  PlaceNewObject(object);
  return object;
}

TEST_F(DesktopFilingReopen, FilingAndStateBlocksSurviveASaveAndReopen) {
  ASSERT_TRUE(NewDocument());
  std::vector<CellId> objects;
  for (int32_t role : {kActionsFolderRole, kDerivedFolderRole, kResultsFolderRole,
                       kLibraryFolderRole, kSlideShowFolderRole, kFileFolderRole,
                       kDataFolderRole}) {
    CellId folder = kNoCell;
    ASSERT_TRUE(GetRoleFolder(role, &folder));
    objects.push_back(folder);
  }
  {
    // The scope ends with this block, so the windows made further down are created outside it.
    NewObjectFolderScope scope;
    RelationCriteria criteria;
    criteria.caseCount = 3;
    CellId previous = kNoCell;
    CellId relation = kNoCell;
    ASSERT_TRUE(FindOrMakeRelationForCases(criteria, &previous, &relation));
    objects.push_back(relation);
    for (const char* name : {"height", "weight"}) {
      CellId variable = kNoCell;
      ASSERT_TRUE(NewMemberVariable(relation, kNoCell, fixtures::Counted(name), &variable));
      // NewMemberVariable is followed by an explicit filing step, as Made does for the other
      // objects.
      PlaceNewObject(variable);
      objects.push_back(variable);
    }
  }
  objects.push_back(Made([](CellId o) { return MakeFolderWindow(o, 0); }));
  objects.push_back(Made([](CellId o) { return CreateTextWindow(o, 29); }));
  objects.push_back(Made([](CellId o) { return CreateTextWindow(o, 21); }));
  objects.push_back(Made([](CellId o) { return CreateTextWindow(o, 10); }));
  objects.push_back(Made([](CellId o) { return CreateTextWindow(o, 0); }));
  objects.push_back(Made([](CellId o) { return OpenAnalysisWindow(o, 5, 0); }));
  objects.push_back(Made([](CellId o) { return CreateSocketWindow(o, 0); }));
  // Taken while the socket is still the last entry; the root folder and the trash are appended
  // afterwards.
  const CellId renamed = objects.back();
  NameNewObject(renamed, fixtures::Counted("Renamed socket"));
  CellId root = kNoCell;
  CellId trash = kNoCell;
  ASSERT_TRUE(GetRoleObject(kRootFolderRole, &root));
  ASSERT_TRUE(GetRoleObject(kTrashRole, &trash));
  objects.push_back(root);
  objects.push_back(trash);
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;

  // Snapshots wait until everything is filed, because filing one object changes the contents list
  // of the folder that receives it.
  std::map<CellId, Kept> before;
  for (CellId object : objects) before[object] = KeptOf(object);
  std::vector<CellId> roles;
  for (int32_t role = 0; role < kRoleSlotCount; ++role) {
    CellId object = kNoCell;
    // An empty role is recorded as kNoCell, so a role that gains an object over the reopen fails
    // just like one that loses it.
    roles.push_back(GetRoleObject(role, &object) ? object : kNoCell);
  }
  // Seven role folders take indexes 0 to 6 and the relation 7, so index 8 is the variable
  // "height". With the socket as the other choice, two icons are selected at the time of the save.
  SelectIconAsY(objects[8]);
  SelectIconAsX(renamed);

  MarkDocumentDirty();
  const std::string path = folder_.PathOf("filed.kvl");
  // The answer to the save dialog is queued before the command runs, since the command asks for
  // the path itself.
  os::Headless().ScriptSaveFileAnswer({path, 0});
  SaveDatafileAsCommand();
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  // Opening takes two steps: the request records the path, and OpenRequestedDocument acts on it.
  // The spec is disposed of only after that.
  ASSERT_TRUE(RequestOpenPath(kOpenAsDocument, path));
  OpenRequestedDocument();
  DisposeCurrentDocumentSpec();
  ASSERT_TRUE(GetDocumentState().documentOpen);
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;

  EXPECT_EQ(CountSelectedIcons(), 0);
  for (CellId object : objects) {
    // Names the object in a failure message, since the loop runs the same five checks on each one.
    SCOPED_TRACE(before[object].name + " " + std::to_string(object));
    const Kept after = KeptOf(object);
    EXPECT_EQ(after.block, before[object].block);
    EXPECT_EQ(after.contents, before[object].contents);
    EXPECT_EQ(after.holder, before[object].holder);
    EXPECT_EQ(after.roleBits, before[object].roleBits);
    EXPECT_EQ(after.name, before[object].name);
  }
  EXPECT_EQ(NameOfObjectForTest(renamed), "Renamed socket");
  for (int32_t role = 0; role < kRoleSlotCount; ++role) {
    CellId object = kNoCell;
    EXPECT_EQ(GetRoleObject(role, &object) ? object : kNoCell, roles[static_cast<size_t>(role)])
        << role;
  }
}

}  // namespace
}  // namespace korvel
