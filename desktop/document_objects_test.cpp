// The walk over every object of the document: depth first from the desktop through folder
// contents, corkboard items and slide lists, each object once even where a damaged file
// makes folders hold each other.

#include "desktop/document_objects.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/id_lists.h"
#include "store/role_slots.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

constexpr uint16_t kDesktopKind = 10;
constexpr uint16_t kFolderKind = 11;
constexpr uint16_t kCorkboardKind = 12;
constexpr uint16_t kSlideShowKind = 20;

class DocumentObjectsWalk : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    desktop_ = NamedObjectForTest("", kDesktopKind);
    SetRoleObject(kRootFolderRole, desktop_);
  }

  // The id appended to the holder's list without the filing rules, as a file holds it.
  static void Hold(CellId holder, PropertyKey key, CellId object) {
    ASSERT_TRUE(AddIdToProperty(holder, key, object));
  }

  CellId desktop_ = kNoCell;
};

TEST_F(DocumentObjectsWalk, NoDesktopNoObjects) {
  SetRoleObject(kRootFolderRole, kNoCell);
  EXPECT_TRUE(DocumentObjects().empty());
}

// desktop { a { b { c } d } board [ e ] show < f > g }: each list's order is kept, and an
// object's held lists come before its next sibling.
TEST_F(DocumentObjectsWalk, DepthFirstThroughFoldersCorkboardsAndSlides) {
  const CellId a = NamedObjectForTest("a", kFolderKind);
  const CellId b = NamedObjectForTest("b", kFolderKind);
  const CellId c = NamedObjectForTest("c");
  const CellId d = NamedObjectForTest("d");
  const CellId board = NamedObjectForTest("board", kCorkboardKind);
  const CellId e = NamedObjectForTest("e");
  const CellId show = NamedObjectForTest("show", kSlideShowKind);
  const CellId f = NamedObjectForTest("f");
  const CellId g = NamedObjectForTest("g");
  Hold(desktop_, -6, a);
  Hold(a, -6, b);
  Hold(b, -6, c);
  Hold(a, -6, d);
  Hold(desktop_, -6, board);
  Hold(board, -23, e);
  Hold(desktop_, -6, show);
  Hold(show, -99, f);
  Hold(desktop_, -6, g);
  EXPECT_EQ(DocumentObjects(), (std::vector<CellId>{desktop_, a, b, c, d, board, e, show, f, g}));
}

// A damaged file: a holds b, b holds a and itself, and the desktop lists a twice. The walk
// ends, with each object once.
TEST_F(DocumentObjectsWalk, AFolderCycleEndsWithEachObjectOnce) {
  const CellId a = NamedObjectForTest("a", kFolderKind);
  const CellId b = NamedObjectForTest("b", kFolderKind);
  const CellId c = NamedObjectForTest("c");
  Hold(desktop_, -6, a);
  Hold(a, -6, b);
  Hold(b, -6, a);
  Hold(b, -6, b);
  Hold(b, -6, desktop_);
  Hold(b, -6, c);
  Hold(desktop_, -6, a);
  EXPECT_EQ(DocumentObjects(), (std::vector<CellId>{desktop_, a, b, c}));
}

// Ids of no object (a freed cell, a number cell, an id past the cell space) are passed over.
TEST_F(DocumentObjectsWalk, IdsOfNoObjectArePassedOver) {
  const CellId a = NamedObjectForTest("a");
  Hold(desktop_, -6, IntegerCellForTest(7));
  Hold(desktop_, -6, 1 << 30);
  Hold(desktop_, -6, -5);
  Hold(desktop_, -6, a);
  EXPECT_EQ(DocumentObjects(), (std::vector<CellId>{desktop_, a}));
}

// Folders nested a hundred thousand deep: the walk's depth costs no call stack.
TEST_F(DocumentObjectsWalk, DeepNestingIsWalkedWhole) {
  constexpr int kDepth = 100000;
  CellId holder = desktop_;
  for (int i = 0; i < kDepth; ++i) {
    const CellId folder = ObjectCellForTest();
    Hold(holder, -6, folder);
    holder = folder;
  }
  EXPECT_EQ(DocumentObjects().size(), static_cast<size_t>(kDepth + 1));
}

TEST_F(DocumentObjectsWalk, ForEachCallsTheRoutineInTheWalksOrder) {
  const CellId a = NamedObjectForTest("a");
  Hold(desktop_, -6, a);
  std::vector<CellId> seen;
  ForEachDocumentObject([&seen](CellId object) { seen.push_back(object); });
  EXPECT_EQ(seen, (std::vector<CellId>{desktop_, a}));
}

}  // namespace
}  // namespace korvel
