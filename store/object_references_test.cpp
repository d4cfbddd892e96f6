/*
 * Exercises references through the property store and checks both ends: the user's property and
 * the target's users list, plus the mark left on a dropped target. It goes from single references
 * to lists, relinking, sub-objects, expression nodes, shared reference cells and counted cell
 * properties. Each test makes its own objects, and the steps within a test build on the state the
 * earlier ones left.
 */
#include "store/object_references.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/block_content.h"
#include "store/block_store.h"
#include "store/cell_constructors.h"
#include "store/expression_nodes.h"
#include "store/name_table.h"
#include "store/object_accessors.h"
#include "store/sub_objects.h"
#include "store/id_lists.h"
#include "store/property_table.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using enum CellKind;

using ObjectReferences = ObjectStoreTest;

TEST_F(ObjectReferences, EachReferenceListsItsUserOnce) {
  const CellId user = ObjectCellForTest();
  const CellId other = ObjectCellForTest();
  const CellId target = ObjectCellForTest();
  ASSERT_TRUE(LinkReference(user, target, -36));
  ASSERT_TRUE(LinkReference(other, target, -36));
  ASSERT_TRUE(LinkReference(user, target, -36));
  // The users list keeps order and duplicates: two links from user and one from other give three
  // entries.
  EXPECT_EQ(IdsInProperty(target, kUsersListKey), (std::vector<int32_t>{user, other, user}));

  ASSERT_TRUE(UnlinkReference(user, -36));
  // Unlinking takes out the last matching entry, so {user, other, user} becomes {user, other}.
  EXPECT_EQ(IdsInProperty(target, kUsersListKey), (std::vector<int32_t>{user, other}));
  EXPECT_TRUE(HasProperty(user, -36));                // the older of its two references
  EXPECT_TRUE(HasProperty(target, kDiscardMarkKey));  // queued for the orphan check

  ASSERT_TRUE(UnlinkReference(user, -36));
  ASSERT_TRUE(UnlinkReference(other, -36));
  EXPECT_FALSE(HasProperty(target, kUsersListKey));  // the emptied list is gone
  EXPECT_FALSE(HasProperty(user, -36));
}

TEST_F(ObjectReferences, UnlinkingAKeyThatIsAbsentChangesNothing) {
  const CellId user = ObjectCellForTest();
  const CellId target = ObjectCellForTest();
  ASSERT_TRUE(SetComputedObject(user, target));
  // True here means there was nothing to unlink; no target is found, so none is marked.
  EXPECT_TRUE(UnlinkReference(user, -37));
  EXPECT_EQ(IdCountInProperty(target, kUsersListKey), 1);
  EXPECT_FALSE(HasProperty(target, kDiscardMarkKey));
  // The target is not in its own users list, so the removal reports false and the user's entry
  // stays.
  EXPECT_FALSE(RemoveIdFromProperty(target, kUsersListKey, target));
  EXPECT_EQ(IdCountInProperty(target, kUsersListKey), 1);
}


TEST_F(ObjectReferences, ListsOfReferencesKeepEveryMembersUsersList) {
  const CellId user = ObjectCellForTest();
  const CellId a = ObjectCellForTest();
  const CellId b = ObjectCellForTest();
  BlockId block = kNoBlock;
  ASSERT_TRUE(NewBlockOfLongs(2, &block));
  ASSERT_TRUE(WriteBlockLong(block, 0, a));
  ASSERT_TRUE(WriteBlockLong(block, 1, b));
  ASSERT_TRUE(SetFirstList(user, block));
  EXPECT_NE(GetPropertyOr(user, kFirstListKey, block), block);  // a copy
  FreeBlock(block);
  // a is now in the list twice, at indices 0 and 2, and so has the user twice in its users list.
  ASSERT_TRUE(AppendToFirstList(user, a));
  EXPECT_EQ(IdsInProperty(user, kFirstListKey), (std::vector<int32_t>{a, b, a}));
  EXPECT_EQ(IdsInProperty(a, kUsersListKey), (std::vector<int32_t>{user, user}));
  CellId element = kNoCell;
  ASSERT_TRUE(GetListElement(user, &element, 1, kFirstListKey));
  EXPECT_EQ(element, b);
  const CellId c = ObjectCellForTest();
  // b was referenced once, so replacing index 1 empties its users list and marks it; c takes its
  // place between the two a entries.
  ASSERT_TRUE(ReplaceListElement(user, c, 1, kFirstListKey));
  EXPECT_EQ(IdsInProperty(user, kFirstListKey), (std::vector<int32_t>{a, c, a}));
  EXPECT_FALSE(HasProperty(b, kUsersListKey));
  EXPECT_TRUE(HasProperty(b, kDiscardMarkKey));
  // Removing index 0 leaves {c, a}, so a keeps one of its two entries for the user.
  ASSERT_TRUE(UnlinkListElement(user, 0, kFirstListKey));
  EXPECT_EQ(IdsInProperty(a, kUsersListKey), (std::vector<int32_t>{user}));
  ASSERT_TRUE(UnlinkListReferences(user, kFirstListKey));
  EXPECT_FALSE(HasProperty(user, kFirstListKey));
  for (CellId target : {a, c}) {
    EXPECT_FALSE(HasProperty(target, kUsersListKey)) << target;
    EXPECT_TRUE(HasProperty(target, kDiscardMarkKey)) << target;
  }
  // With the property gone, there is neither a list to unlink nor an index 0 to replace.
  EXPECT_FALSE(UnlinkListReferences(user, kFirstListKey));
  EXPECT_FALSE(ReplaceListElement(user, c, 0, kFirstListKey));
}

TEST_F(ObjectReferences, RelinkingTouchesTheUserAndMovesTheReference) {
  const CellId user = NamedObjectForTest("plot");
  const CellId old = ObjectCellForTest();
  const CellId next = ObjectCellForTest();
  int32_t record = -1;
  ASSERT_TRUE(GetNameRecordIndex(user, &record));
  // Zeroing the stamp first lets the final check prove that relinking touched the user.
  SetNameModified(record, 0);
  ASSERT_TRUE(SetSelector(user, old));
  EXPECT_TRUE(SetSelector(user, kNoCell));  // no selector: nothing to link
  ASSERT_TRUE(RelinkReference(user, next, kSelectorKey));
  EXPECT_EQ(GetPropertyOr(user, kSelectorKey, -1), next);
  EXPECT_FALSE(HasProperty(old, kUsersListKey));
  EXPECT_EQ(IdsInProperty(next, kUsersListKey), (std::vector<int32_t>{user}));
  EXPECT_GT(GetNameModified(record), 0u);
}

TEST_F(ObjectReferences, SubObjectsNameTheirOwnerAndGoToTheOrphanCheckWhenDropped) {
  const CellId owner = ObjectCellForTest();
  const CellId sub = ObjectCellForTest();
  const CellId other = ObjectCellForTest();
  ASSERT_TRUE(AttachSubObject(owner, sub, -101));
  EXPECT_EQ(GetPropertyOr(sub, kOwnerKey, -1), owner);
  // Replacing drops the old sub-object completely: it loses its owner property and is marked,
  // while other takes over key -101.
  ASSERT_TRUE(ReplaceSubObject(owner, other, -101));
  EXPECT_FALSE(HasProperty(sub, kOwnerKey));
  EXPECT_TRUE(HasProperty(sub, kDiscardMarkKey));
  EXPECT_EQ(GetPropertyOr(owner, -101, -1), other);
  ASSERT_TRUE(DetachFromOwner(other, owner));
  EXPECT_FALSE(HasProperty(owner, -101));
  // Putting no cell under a key that holds nothing succeeds and stores nothing.
  ASSERT_TRUE(ReplaceSubObject(owner, kNoCell, -103));
  EXPECT_FALSE(HasProperty(owner, -103));
  // The list -105.
  BlockId block = kNoBlock;
  ASSERT_TRUE(NewBlockOfLongs(2, &block));
  ASSERT_TRUE(WriteBlockLong(block, 0, sub));
  // An empty place in the list is allowed and keeps its position, so the object appended later
  // lands at index 2.
  ASSERT_TRUE(WriteBlockLong(block, 1, kNoCell));
  ASSERT_TRUE(AttachSubObjectList(owner, block));
  EXPECT_EQ(GetPropertyOr(sub, kOwnerKey, -1), owner);
  ASSERT_TRUE(AppendSubObject(owner, other, kSubObjectListKey));
  EXPECT_EQ(IdsInProperty(owner, kSubObjectListKey), (std::vector<int32_t>{sub, kNoCell, other}));
  const CellId third = ObjectCellForTest();
  ASSERT_TRUE(ReplaceSubObjectAt(owner, third, 0, kSubObjectListKey));
  EXPECT_FALSE(HasProperty(sub, kOwnerKey));
  EXPECT_EQ(GetPropertyOr(third, kOwnerKey, -1), owner);
  // Here the owner holds other in a list rather than under a single key; detaching finds it there
  // and shortens the list from three elements to two.
  ASSERT_TRUE(DetachFromOwner(other, owner));
  EXPECT_EQ(IdsInProperty(owner, kSubObjectListKey), (std::vector<int32_t>{third, kNoCell}));
  EXPECT_FALSE(HasProperty(other, kOwnerKey));
  // A second detach finds no link left and reports false.
  EXPECT_FALSE(DetachFromOwner(other, owner));
}

// Builders link their operands as references; a constant node holds the only reference to
// its value.
TEST_F(ObjectReferences, NodesLinkTheirOperands) {
  const CellId x = ObjectCellForTest();
  const CellId y = ObjectCellForTest();
  const CellId z = ObjectCellForTest();
  CellId node = kNoCell;
  ASSERT_TRUE(NewNodeWithThreeArguments(33, x, y, z, &node));
  EXPECT_EQ(GetCellKind(node), KindFunctionCall);
  EXPECT_EQ(GetCellCode(node), 33);
  EXPECT_EQ(GetPropertyOr(node, kThirdArgumentKey, -1), z);
  EXPECT_EQ(IdsInProperty(y, kUsersListKey), (std::vector<int32_t>{node}));
  // A selector of kNoCell is skipped, so the node is made without that property.
  ASSERT_TRUE(NewNodeWithArgumentAndSelector(12, x, kNoCell, &node));
  EXPECT_FALSE(HasProperty(node, kSelectorKey));
  ClearResultSlot();
  ASSERT_TRUE(PutResultNode(12, x, y));
  const CellId put = GetResultSlot();
  EXPECT_EQ(GetPropertyOr(put, kSelectorKey, -1), y);
  // Clearing the slot does not undo the node: its reference to x still counts in the last check.
  ClearResultSlot();
  const double value = 2.5;
  ASSERT_TRUE(PutNumberConstant(&value));
  const CellId constant = GetResultSlot();
  ClearResultSlot();
  EXPECT_EQ(GetCellKind(constant), KindAlias);
  const CellId held = GetCellFcdr(constant);
  EXPECT_EQ(GetCellNumber(held), 2.5);
  EXPECT_EQ(GetCellRefCount(held), 1);
  CellId text = kNoCell;
  ASSERT_TRUE(NewStringConstantNode(fixtures::Counted("abc"), &text));
  EXPECT_EQ(GetCellKind(GetCellFcdr(text)), KindString);
  // An operand that is no object cannot be linked: nothing is left of the node.
  const int32_t live = static_cast<int32_t>(LiveCells().size());
  EXPECT_FALSE(NewNodeWithTwoArguments(5, x, IntegerCellForTest(3), &node));
  ClearError();
  EXPECT_EQ(static_cast<int32_t>(LiveCells().size()), live + 1);  // the integer
  // Three nodes refer to x: the one with three arguments, the one without a selector and the put
  // node. The failed node's entry was taken back.
  EXPECT_EQ(IdsInProperty(x, kUsersListKey).size(), 3u);
}

TEST_F(ObjectReferences, AnObjectsOwnReferenceIsSharedAndForgottenWhenReleased) {
  const CellId object = ObjectCellForTest();
  CellId first = kNoCell;
  CellId second = kNoCell;
  ASSERT_TRUE(GetObjectReference(object, &first));
  ASSERT_TRUE(GetObjectReference(object, &second));
  EXPECT_EQ(first, second);
  EXPECT_EQ(GetCellRefCount(first), 2);
  EXPECT_EQ(GetCellFcar(first), object);
  // Two requests gave two counts, so both releases are needed before the property goes.
  ReleaseCell(first);
  ReleaseCell(second);
  EXPECT_FALSE(HasProperty(object, kOwnReferenceKey));
}

TEST_F(ObjectReferences, CellPropertiesAreReleasedAndReplaced) {
  const CellId object = ObjectCellForTest();
  const CellId first = IntegerCellForTest(1);
  // The test never releases the integers itself: the property takes over their count, so replacing
  // or releasing it frees them.
  ASSERT_TRUE(ReplaceCellProperty(object, -131, first));
  const CellId second = IntegerCellForTest(2);
  ASSERT_TRUE(ReplaceCellProperty(object, -131, second));
  EXPECT_FALSE(IsLiveCell(first));
  ASSERT_TRUE(ReleaseCellProperty(object, -131));
  EXPECT_FALSE(IsLiveCell(second));
  EXPECT_FALSE(ReleaseCellProperty(object, -131));
  ClearResultSlot();
  // An empty result slot gives no property at all, rather than one holding kNoCell.
  StoreResultAsProperty(object, -96);
  EXPECT_FALSE(HasProperty(object, -96));
}
}  // namespace
}  // namespace korvel
