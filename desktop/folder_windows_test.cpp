#include "desktop/folder_windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/trash.h"
#include "platform/window_corkboards.h"
#include "store/cell_constructors.h"
#include "store/object_holders.h"
#include "store/sub_objects.h"
#include "store/block_store.h"
#include "store/document.h"
#include "store/id_lists.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/block_store_for_test.h"
#include "testing/desktop_reach.h"
#include "testing/document_for_test.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

constexpr PropertyKey kContentsKey = -6;
constexpr PropertyKey kHolderKey = -2;

class FolderMoves : public DocumentTestBase {
 protected:
  void SetUp() override {
    DocumentTestBase::SetUp();
    ASSERT_TRUE(NewDocument());
    GetRoleObject(kRootFolderRole, &desktop_);
  }

  // A folder of the name in the holder.
  static CellId Folder(const std::string& name, CellId holder) {
    const CellId folder = NamedObjectForTest(name, kFolderKind);
    MoveObjectToFolder(folder, holder);
    return folder;
  }

  static std::vector<std::string> NamesIn(CellId folder) {
    std::vector<std::string> names;
    for (int32_t id : IdsInProperty(folder, kContentsKey)) names.push_back(NameOfObjectForTest(id));
    return names;
  }

  CellId desktop_ = kNoCell;
};

// Nothing moves into itself or into a folder it holds, directly or through others; the
// refused move changes nothing.
TEST_F(FolderMoves, NoFolderIsMovedIntoItselfOrWhatItHolds) {
  const CellId outer = Folder("outer", desktop_);
  const CellId middle = Folder("middle", outer);
  const CellId inner = Folder("inner", middle);
  for (CellId target : {outer, middle, inner}) {
    MoveObjectToFolder(outer, target);
    RefileObject(outer, target);
  }
  RefileObject(middle, inner);
  EXPECT_EQ(NamesIn(desktop_).back(), "outer");
  EXPECT_EQ(NamesIn(outer), std::vector<std::string>{"middle"});
  EXPECT_EQ(NamesIn(middle), std::vector<std::string>{"inner"});
  EXPECT_TRUE(NamesIn(inner).empty());
  EXPECT_EQ(FolderHoldingItself(), kNoCell);
  // Out of what it holds, it may go.
  RefileObject(inner, outer);
  EXPECT_EQ(NamesIn(outer), (std::vector<std::string>{"middle", "inner"}));
  EXPECT_EQ(GetPropertyOr(inner, kHolderKey, kNoCell), outer);
}

// A folder merged into another gives it its contents, in order, and goes to the orphan
// check, held by nothing; a content that holds the folder it would go into goes onto the
// desktop.
TEST_F(FolderMoves, AFolderMergedIntoAnotherGivesItItsContents) {
  const CellId existing = Folder("existing", desktop_);
  MoveObjectToFolder(NamedObjectForTest("x"), existing);
  const CellId holder = Folder("holder", desktop_);
  const CellId incoming = Folder("incoming", holder);
  MoveObjectToFolder(NamedObjectForTest("y"), incoming);
  MoveObjectToFolder(NamedObjectForTest("z"), incoming);
  RemoveFromDiscardQueue(incoming);
  MergeFolderInto(existing, incoming);
  EXPECT_EQ(NamesIn(existing), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_TRUE(NamesIn(incoming).empty());
  EXPECT_TRUE(NamesIn(holder).empty());
  EXPECT_FALSE(HasProperty(incoming, kHolderKey));
  EXPECT_TRUE(HasProperty(incoming, kDiscardMarkKey));

  // The incoming folder holds the existing one: that content cannot go into it.
  const CellId around = Folder("around", desktop_);
  const CellId wrapper = Folder("wrapper", around);
  const CellId target = Folder("target", wrapper);
  MoveObjectToFolder(NamedObjectForTest("w"), around);
  MergeFolderInto(target, around);
  EXPECT_EQ(NamesIn(target), std::vector<std::string>{"w"});
  EXPECT_EQ(GetPropertyOr(wrapper, kHolderKey, kNoCell), desktop_);
  EXPECT_EQ(FolderHoldingItself(), kNoCell);
  EXPECT_EQ(ObjectsReachedFromDesktop().count(target), 1u);
}

// A desktop merged into the document's: its relation list after the document's, its two
// blocks where the document's desktop has none (the other freed), its contents into the
// results folder, and the desktop itself to the orphan check.
TEST_F(FolderMoves, ADesktopMergedIntoTheDocumentsGivesItsListsBlocksAndContents) {
  constexpr PropertyKey kRelationsKey = -75;
  constexpr PropertyKey kIconWindowBlockKey = -15;
  constexpr PropertyKey kIconWindowRawBlockKey = -152;
  const CellId incoming = NamedObjectForTest("incoming desktop", kDesktopKind);
  const CellId ours = Folder("ours", desktop_);
  const CellId theirs = NamedObjectForTest("theirs", kFolderKind);
  MoveObjectToFolder(theirs, incoming);
  MoveObjectToFolder(NamedObjectForTest("loose"), incoming);
  ASSERT_TRUE(AddIdToProperty(desktop_, kRelationsKey, ours));
  ASSERT_TRUE(AddIdToProperty(incoming, kRelationsKey, theirs));
  RemoveProperty(desktop_, kIconWindowBlockKey);
  RemoveProperty(desktop_, kIconWindowRawBlockKey);
  const BlockId kept = BlockOfForTest(std::string("our raw"));
  ASSERT_TRUE(SetProperty(desktop_, kIconWindowRawBlockKey, kept));
  const BlockId taken = BlockOfForTest(std::string("their icons"));
  const BlockId dropped = BlockOfForTest(std::string("their raw"));
  ASSERT_TRUE(SetProperty(incoming, kIconWindowBlockKey, taken));
  ASSERT_TRUE(SetProperty(incoming, kIconWindowRawBlockKey, dropped));
  RemoveFromDiscardQueue(incoming);

  MergeDesktopInto(desktop_, incoming);
  EXPECT_EQ(IdsInProperty(desktop_, kRelationsKey), (std::vector<int32_t>{ours, theirs}));
  EXPECT_FALSE(HasProperty(incoming, kRelationsKey));
  EXPECT_EQ(GetPropertyOr(desktop_, kIconWindowBlockKey, kNoBlock), taken);
  EXPECT_EQ(GetPropertyOr(desktop_, kIconWindowRawBlockKey, kNoBlock), kept);
  // Freed: its id holds nothing, or what a later block put there.
  const std::string theirRaw = "their raw";
  EXPECT_TRUE(!HoldsBlock(dropped) ||
              BlockBytesForTest(dropped) != std::vector<uint8_t>(theirRaw.begin(), theirRaw.end()));
  CellId results = kNoCell;
  ASSERT_TRUE(GetRoleObject(kResultsFolderRole, &results));
  EXPECT_EQ(NamesIn(results), (std::vector<std::string>{"theirs", "loose"}));
  EXPECT_TRUE(NamesIn(incoming).empty());
  EXPECT_TRUE(HasProperty(incoming, kDiscardMarkKey));
}

// An object filed elsewhere leaves the corkboard that holds its window and the owner that
// holds it as a sub-object; unlinked from both and discarded, it leaves no id of itself in
// either list.
TEST_F(FolderMoves, RefilingAndDiscardingTakeAnObjectOutOfItsCorkboardAndOwner) {
  constexpr PropertyKey kMembersKey = -23;
  const CellId folder = Folder("folder", desktop_);
  const CellId board = NamedObjectForTest("board", 12);
  const CellId plot = NamedObjectForTest("plot", 22);
  CellId owner = kNoCell;
  ASSERT_TRUE(NewCodedObjectCell(0, &owner));
  ASSERT_TRUE(AddToCorkboard(plot, board));
  ASSERT_TRUE(AppendSubObject(owner, plot, kSubObjectListKey));
  RefileObject(plot, folder);
  EXPECT_TRUE(IdsInProperty(board, kMembersKey).empty());
  EXPECT_FALSE(HasProperty(plot, kWindowParentKey));
  EXPECT_TRUE(IdsInProperty(owner, kSubObjectListKey).empty());
  EXPECT_FALSE(HasProperty(plot, kOwnerKey));
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"plot"});

  const CellId pinned = NamedObjectForTest("pinned", 22);
  ASSERT_TRUE(AddToCorkboard(pinned, board));
  ASSERT_TRUE(AppendSubObject(owner, pinned, kSubObjectListKey));
  ASSERT_TRUE(UnlinkObjectFromHolders(pinned));
  EXPECT_FALSE(HasProperty(pinned, kWindowParentKey));
  EXPECT_FALSE(HasProperty(pinned, kOwnerKey));
  ASSERT_TRUE(DiscardObject(pinned, false));
  EXPECT_FALSE(IsLiveCell(pinned));
  EXPECT_TRUE(IdsInProperty(board, kMembersKey).empty());
  EXPECT_TRUE(IdsInProperty(owner, kSubObjectListKey).empty());
}

}  // namespace
}  // namespace korvel
