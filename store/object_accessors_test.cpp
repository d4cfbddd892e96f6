// The owner chain, the lazily cached answers of objects, the relation their arguments
// share, category coding and the id lists.

#include "store/object_accessors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "lang/call_relations.h"
#include "platform/text_vector_widths.h"
#include "store/argument_relations.h"
#include "store/block_content.h"
#include "store/block_store.h"
#include "store/category_coding.h"
#include "store/cell_constructors.h"
#include "store/dependency_links.h"
#include "store/evaluation_context.h"
#include "store/id_lists.h"
#include "store/object_references.h"
#include "store/object_values.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "store/socket_chains.h"
#include "store/text_vector_builders.h"
#include "testing/block_store_for_test.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using enum CellKind;

// Four linked objects for the walks: the trash and the folder are shown in the root, the variable
// in the folder. Only the root role is assigned here, so a test that needs a trash to exist sets
// kTrashRole itself.
class OwnerChain : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    root_ = ObjectCellForTest();
    trash_ = ObjectCellForTest();
    folder_ = ObjectCellForTest();
    variable_ = ObjectCellForTest();
    SetRoleObject(kRootFolderRole, root_);
    ASSERT_TRUE(AddProperty(trash_, kShownInFolderKey, root_));
    ASSERT_TRUE(AddProperty(folder_, kShownInFolderKey, root_));
    ASSERT_TRUE(AddProperty(variable_, kShownInFolderKey, folder_));
  }
  CellId root_ = kNoCell, trash_ = kNoCell, folder_ = kNoCell, variable_ = kNoCell;
};

TEST_F(OwnerChain, IsInsideOfFollowsOwnerLinksToTheRoot) {
  // Starts as true so that the clear flag checked below must have been written by the call.
  bool reachedRoot = true;
  EXPECT_TRUE(IsInsideOf(variable_, folder_, &reachedRoot));
  EXPECT_FALSE(reachedRoot);
  // The walk tests the object itself before following any link, so an object counts as inside
  // itself.
  EXPECT_TRUE(IsInsideOf(variable_, variable_, &reachedRoot));
  // The links run from variable to folder to root and never meet the trash, so the answer is false
  // with the flag set.
  EXPECT_FALSE(IsInsideOf(variable_, trash_, &reachedRoot));
  EXPECT_TRUE(reachedRoot);
  // The root folder itself, with any other ancestor.
  EXPECT_FALSE(IsInsideOf(root_, folder_, &reachedRoot));
  EXPECT_TRUE(reachedRoot);
  // A chain that ends short of the root.
  const CellId loose = ObjectCellForTest();
  EXPECT_FALSE(IsInsideOf(loose, folder_, &reachedRoot));
  EXPECT_FALSE(reachedRoot);
  // The trash cell exists, but no role names it yet, so both questions answer false whatever the
  // chain looks like.
  EXPECT_FALSE(IsInTrash(variable_));
  EXPECT_FALSE(IsInTrashOrDetached(variable_));
  // Without a trash nothing is in it.
  EXPECT_FALSE(IsInTrashOrDetached(loose));
  SetRoleObject(kTrashRole, trash_);
  // The same object with no owner link now counts: with a trash in place, a chain that ends short
  // of the root means detached.
  EXPECT_TRUE(IsInTrashOrDetached(loose));
  // Replaces the link to the folder, so the chain now runs from variable to trash, and the trash
  // is met before the root.
  ASSERT_TRUE(SetProperty(variable_, kShownInFolderKey, trash_));
  EXPECT_TRUE(IsInTrash(variable_));
  EXPECT_TRUE(IsOwnedBy(variable_, trash_));
}

TEST_F(OwnerChain, TheFirstOwnerLinkPresentCounts) {
  const CellId sub = ObjectCellForTest();
  // The -102 link is added first and the -98 link second, so the answer below can only come from
  // the fixed order of the keys, not from the order in which the properties were added.
  ASSERT_TRUE(AddProperty(sub, kOwnerKey, variable_));
  ASSERT_TRUE(AddProperty(sub, kSlideKey, folder_));
  CellId owner = kNoCell;
  ASSERT_TRUE(GetOwnerLink(sub, &owner));
  EXPECT_EQ(owner, folder_);  // -98 comes before -102
  EXPECT_FALSE(GetOwnerLink(root_, &owner));
}

// Owner links and containers from a damaged file may loop: each walk ends as a chain that
// ends does.
TEST_F(OwnerChain, LoopsEndTheWalksWithoutHanging) {
  const CellId a = ObjectCellForTest();
  const CellId b = ObjectCellForTest();
  // Each names the other as its container, a loop with no way out to a folder or the root.
  ASSERT_TRUE(AddProperty(a, kContainerKey, b));
  ASSERT_TRUE(AddProperty(b, kContainerKey, a));
  bool reachedRoot = true;
  EXPECT_FALSE(IsInsideOf(a, folder_, &reachedRoot));
  EXPECT_FALSE(reachedRoot);
  EXPECT_EQ(FindShownObject(a), kNoCell);
  SetRoleObject(kTrashRole, trash_);
  // A loop never reaches the root, so once a trash exists it is answered like any detached object.
  EXPECT_TRUE(IsInTrashOrDetached(a));
}

// The chain is inner to outer to variable by container, then variable to folder by the shown-in
// link. Neither inner nor outer has a folder of its own, so both steps up are needed to find one.
TEST_F(OwnerChain, TheShownObjectIsTheFolderOfTheObjectOrOfItsContainers) {
  const CellId inner = ObjectCellForTest();
  const CellId outer = ObjectCellForTest();
  ASSERT_TRUE(AddProperty(inner, kContainerKey, outer));
  ASSERT_TRUE(AddProperty(outer, kContainerKey, variable_));
  EXPECT_EQ(FindShownObject(inner), folder_);
  EXPECT_EQ(FindShownObject(variable_), folder_);
  EXPECT_EQ(FindShownObject(root_), kNoCell);
  // Takes one step only: the answer is outer, not the variable at the end of the container chain.
  EXPECT_EQ(ContainerOrSelf(inner), outer);
  EXPECT_EQ(ContainerOrSelf(root_), root_);
  ASSERT_TRUE(AddProperty(inner, kBoundObjectKey, folder_));
  EXPECT_EQ(BoundObjectOrSelf(inner), folder_);
  EXPECT_EQ(BoundObjectOrSelf(outer), outer);
}

using ObjectValues = ObjectStoreTest;

TEST_F(ObjectValues, AnObjectWhoseKindAnswersNothingHasNoDataAndCachesNone) {
  const CellId variable = NamedObjectForTest("v");
  CellId data = kNoCell;
  EXPECT_FALSE(GetObjectData(variable, &data));
  EXPECT_FALSE(HasProperty(variable, kCachedDataKey));
  // A cached value is answered, retained, and the read recorded.
  const CellId cached = IntegerCellForTest(4);
  ASSERT_TRUE(AddProperty(variable, kCachedDataKey, cached));
  const CellId plot = ObjectCellForTest();
  {
    // While the scope lives, plot is the object on whose behalf values are read. The read inside
    // it leaves one entry in the variable's value links, which is checked after the scope has
    // closed.
    EvaluationContextScope context(plot, kDisplayContextKey);
    ASSERT_TRUE(GetObjectData(variable, &data));
  }
  EXPECT_EQ(data, cached);
  // One reference was there before the read, and the other is the caller's, given back by the
  // release that follows.
  EXPECT_EQ(GetCellRefCount(cached), 2);
  ReleaseCell(data);
  EXPECT_EQ(IdsOfChainForTest(variable, kValueLinkKey).size(), 1u);
  CellId computed = kNoCell;
  // Cached data does not make the object computable: its kind still answers nothing, and the
  // failed request must leave the result slot empty.
  EXPECT_FALSE(GetComputedObject(variable, &computed));
  EXPECT_EQ(GetResultSlot(), kNoCell);
}

// A constant node's relation is the single-case relation; a call's the one its arguments
// share, a relation of one case agreeing with any other; a smoother's the one its
// arguments share, two different ones posting 717.
TEST_F(ObjectValues, RelationsComeFromTheObjectsKind) {
  CellId constant = kNoCell;
  const double x = 3.0;
  CellId number = kNoCell;
  ASSERT_TRUE(NewNumberCell(&x, &number));
  ASSERT_TRUE(NewAliasCell(number, &constant));
  ReleaseCell(number);
  CellId relation = kNoCell;
  ASSERT_TRUE(RelationOfObject(constant, &relation));
  EXPECT_EQ(relation, SingleCaseRelation());
  ReleaseCell(relation);
  // The first request stores its answer on the object. The default of -1 keeps a missing property
  // from passing as a relation.
  EXPECT_EQ(GetPropertyOr(constant, kCachedRelationKey, -1), SingleCaseRelation());

  CellId twenty = kNoCell;
  ASSERT_TRUE(NewRelationCell(20, &twenty));
  const CellId variable = ObjectCellForTest();
  // Planting the relation as the cached one gives the variable an answer without any data behind
  // it.
  ASSERT_TRUE(AddProperty(variable, kCachedRelationKey, twenty));
  CellId call = kNoCell;
  ASSERT_TRUE(NewFunctionCallCell(40, &call));
  ASSERT_TRUE(LinkReference(call, constant, kFirstArgumentKey));
  ASSERT_TRUE(LinkReference(call, variable, kSecondArgumentKey));
  // The arguments answer the single-case relation and the relation of 20. The first agrees with
  // any other, so the call takes the second.
  ASSERT_TRUE(RelationOfObject(call, &relation));
  EXPECT_EQ(relation, twenty);
  ReleaseCell(relation);

  CellId thirty = kNoCell;
  ASSERT_TRUE(NewRelationCell(30, &thirty));
  const CellId other = ObjectCellForTest();
  ASSERT_TRUE(AddProperty(other, kCachedRelationKey, thirty));
  CellId mixed = kNoCell;
  ASSERT_TRUE(NewFunctionCallCell(40, &mixed));
  ASSERT_TRUE(LinkReference(mixed, variable, kFirstArgumentKey));
  ASSERT_TRUE(LinkReference(mixed, other, kSecondArgumentKey));
  // Relations of 20 and 30 cannot be reconciled, so there is no answer, and the error is posted.
  EXPECT_FALSE(RelationOfObject(mixed, &relation));
  EXPECT_EQ(GetErrorState().errorCode, kCallRelationsDifferError);
  // Cleared so that the next error code checked can only come from the smoother.
  ClearError();

  CellId smoother = kNoCell;
  ASSERT_TRUE(NewSmootherCell(257, &smoother));
  // The same two arguments that the call accepted: a smoother makes no exception for the
  // single-case relation, so here they count as different.
  ASSERT_TRUE(LinkReference(smoother, variable, kFirstArgumentKey));
  ASSERT_TRUE(LinkReference(smoother, constant, kSecondArgumentKey));
  EXPECT_FALSE(RelationOfObject(smoother, &relation));
  EXPECT_EQ(GetErrorState().errorCode, kArgumentRelationsDifferError);
  ClearError();
  // A failed request caches nothing, so the relation is worked out afresh once the arguments
  // change.
  EXPECT_FALSE(HasProperty(smoother, kCachedRelationKey));
}

// Arguments are followed to the end of their socket chains; an argument without a
// relation leaves the object without one, and posts nothing.
TEST_F(ObjectValues, ArgumentsThroughSocketsShareTheirRelation) {
  CellId twenty = kNoCell;
  ASSERT_TRUE(NewRelationCell(20, &twenty));
  const CellId variable = ObjectCellForTest();
  ASSERT_TRUE(AddProperty(variable, kCachedRelationKey, twenty));
  const CellId socket = NamedObjectForTest("socket", kSocketWindowKind);
  ASSERT_TRUE(SetFirstArgument(socket, variable));
  BlockId list = kNoBlock;
  ASSERT_TRUE(NewBlockOfLongs(2, &list));
  // The list names the variable twice, once through the socket and once directly. Both entries
  // lead to the same relation only if the socket is followed to its argument.
  ASSERT_TRUE(WriteBlockLong(list, 0, socket));
  ASSERT_TRUE(WriteBlockLong(list, 1, variable));
  CellId shared = kNoCell;
  ASSERT_TRUE(RelationOfIdBlock(list, &shared));
  EXPECT_EQ(shared, twenty);
  ReleaseCell(shared);
  CellId smoother = kNoCell;
  ASSERT_TRUE(NewSmootherCell(257, &smoother));
  ASSERT_TRUE(SetFirstList(smoother, list));
  const CellId bare = ObjectCellForTest();
  ASSERT_TRUE(LinkReference(smoother, bare, kSecondArgumentKey));
  CellId relation = kNoCell;
  // Having no relation is not the same as having a different one: the request fails, but no error
  // is pending.
  EXPECT_FALSE(RelationOfObject(smoother, &relation));
  EXPECT_FALSE(ErrorPending());
  // With the bare argument gone only the list counts, and the same smoother now answers, so the
  // earlier failure did not stick.
  ASSERT_TRUE(UnlinkReference(smoother, kSecondArgumentKey));
  ASSERT_TRUE(RelationOfObject(smoother, &relation));
  EXPECT_EQ(relation, twenty);
  ReleaseCell(relation);
  // An empty socket breaks the chain.
  ASSERT_TRUE(UnlinkReference(socket, kFirstArgumentKey));
  // The variable in the second entry still has its relation, but one entry that leads nowhere is
  // enough to leave the whole list without one.
  EXPECT_FALSE(RelationOfIdBlock(list, &shared));
  FreeBlock(list);
}

// Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function that
// returns one.
std::vector<std::string> ItemsOf(const TextVector& vector) {
  std::vector<std::string> items;
  for (int32_t i = 0; i < vector.count; ++i) {
    CountedString item;
    EXPECT_TRUE(GetTextVectorItem(vector, i, &item));
    items.push_back(fixtures::TextOf(item));
  }
  return items;
}

// Grows the vector from zero items by appending, so an empty list gives a vector with no items.
TextVector TextVectorOf(const std::vector<std::string>& items) {
  TextVector vector;
  EXPECT_TRUE(NewTextVector(0, &vector));
  for (const std::string& item : items) {
    EXPECT_TRUE(AppendTextVectorItem(&vector, fixtures::Counted(item)));
  }
  return vector;
}

using CategoryCodes = ObjectStoreTest;

TEST_F(CategoryCodes, DistinctTextsBecomeSortedCategories) {
  // A code is the item's index among the sorted labels, and -1 where the item is no category. In
  // the first case "b" is label 1 and "a" label 0, and the empty text gets -1, yet it keeps its
  // place so that codes and items stay in step.
  const struct {
    std::vector<std::string> items;
    std::vector<std::string> labels;
    std::vector<int32_t> codes;
  } cases[] = {
      {{"b", "a", "b", "", "c"}, {"a", "b", "c"}, {1, 0, 1, -1, 2}},
      // Natural order: numbers by value, before text; the missing-value bullet is no category.
      {{"x10", "x9", "\xA5", "2", "x9"}, {"2", "x9", "x10"}, {2, 1, -1, 0, 1}},
      {{}, {}, {}},
      {{"", "\xA5"}, {}, {-1, -1}},
  };
  for (const auto& c : cases) {
    const TextVector vector = TextVectorOf(c.items);
    // Starts at -1 so that the cases without categories show that a count of 0 was really written.
    int32_t k = -1;
    BlockId codes = kNoBlock;
    TextVector labels;
    ASSERT_TRUE(CategoryCoding(vector, &k, &codes, &labels));
    EXPECT_EQ(k, static_cast<int32_t>(c.labels.size()));
    EXPECT_EQ(ItemsOf(labels), c.labels);
    EXPECT_EQ(BlockLongsForTest(codes), c.codes);
    FreeTextVector(vector);
    FreeTextVector(labels);
    FreeBlock(codes);
  }
}

TEST_F(CategoryCodes, SmallTextHelpers) {
  const TextVector vector = TextVectorOf({"a", "wide text"});
  EXPECT_GT(WidestItemWidth(vector), WidestItemWidth(TextVectorOf({"a"})));
  EXPECT_GT(WidestItemWidth(TextVectorOf({})), 0);  // the width of "0"
  BlockId block = kNoBlock;
  // The 300 bytes do not fit a counted string, whose length goes up to 255: the text is cut there
  // and the read still succeeds.
  ASSERT_TRUE(NewBlockFromBytes(std::vector<uint8_t>(300, 'q'), 300, &block));
  CountedString text;
  ASSERT_TRUE(ReadWholeBlockPString(block, &text));
  EXPECT_EQ(CountedLength(text), 255);
  EXPECT_FALSE(PollByMode(0));
}

using IdLists = ObjectStoreTest;

TEST_F(IdLists, BlocksOfIdsAreSearchedAndEdited) {
  BlockId block = kNoBlock;
  ASSERT_TRUE(NewBlockOfLongs(0, &block));
  for (int32_t id : {5, 6, 7, 6}) ASSERT_TRUE(AppendIdToBlock(block, id));
  int32_t index = -1;
  ASSERT_TRUE(FindIdInBlock(block, 6, &index));
  EXPECT_EQ(index, 3);  // the last occurrence
  ASSERT_TRUE(InsertIdAt(block, 0, 4));
  // Index 5 equals the count, which is allowed and appends. With six ids in the list, index 7 is
  // past that end and is refused.
  ASSERT_TRUE(InsertIdAt(block, 5, 9));
  EXPECT_EQ(BlockLongsForTest(block), (std::vector<int32_t>{4, 5, 6, 7, 6, 9}));
  EXPECT_FALSE(InsertIdAt(block, 7, 1));
  // Takes the 7 out of index 3 and puts it first; the ids before it move up by one and keep their
  // order.
  ASSERT_TRUE(MoveIdToFront(block, 3));
  EXPECT_EQ(BlockLongsForTest(block), (std::vector<int32_t>{7, 4, 5, 6, 6, 9}));
  ASSERT_TRUE(MoveIdToEnd(block, 0));
  EXPECT_EQ(BlockLongsForTest(block), (std::vector<int32_t>{4, 5, 6, 6, 9, 7}));
  ASSERT_TRUE(DeleteIdAt(block, 2));
  // Deleting left the five ids 4, 5, 6, 9, 7, so the last valid index is 4. Unlike inserting,
  // deleting at the count is refused.
  EXPECT_FALSE(DeleteIdAt(block, 5));
  int32_t id = 0;
  ASSERT_TRUE(FirstIdInBlock(block, &id));
  EXPECT_EQ(id, 4);
  ASSERT_TRUE(LastIdInBlock(block, &id));
  EXPECT_EQ(id, 7);
  EXPECT_FALSE(IdAt(block, 5, &id));
  // Searches from the end: 7 and 9 are odd, so 6 is the first match.
  ASSERT_TRUE(FindLastIdWhere(block, [](int32_t x) { return x % 2 == 0; }, &id));
  EXPECT_EQ(id, 6);
  std::vector<int32_t> seen;
  static std::vector<int32_t>* sink = nullptr;
  // The lambda captures nothing and reaches the vector through the static pointer, which must be
  // set on each run because its initializer runs only once.
  sink = &seen;
  ForEachIdInBlockBackwards(block, [](int32_t x) { sink->push_back(x); });
  EXPECT_EQ(seen, (std::vector<int32_t>{7, 9, 6, 5, 4}));
  MemHandle handle = kNoMemHandle;
  ASSERT_TRUE(CopyBlockToHandle(block, &handle));
  // The 5 sits at index 1. A search down to index 0 finds it, while one that stops at index 2 does
  // not.
  ASSERT_TRUE(FindIdBackwards(handle, 5, 0, 5, &index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(FindIdBackwards(handle, 5, 2, 5, &index));
  MapIdsInHandle(handle, [](int32_t* x) { *x += 100; });
  // The mapping turned 6 into 106. Removing it leaves four ids of four bytes each, hence the 16
  // below.
  ASSERT_TRUE(RemoveIdFromHandle(106, handle));
  EXPECT_EQ(MemHandleSize(handle), 16);
  FreeMemHandle(handle);
  FreeBlock(block);
}

TEST_F(IdLists, ListsInPropertiesComeAndGoWithTheirIds) {
  const CellId object = ObjectCellForTest();
  EXPECT_EQ(IdCountInProperty(object, -6), 0);
  // Inserting at index 0 works without a list and creates it; the next insertion at 0 goes in
  // front of this id.
  ASSERT_TRUE(InsertIdInProperty(object, -6, 0, 3));
  ASSERT_TRUE(InsertIdInProperty(object, -6, 0, 2));
  // Duplicates are kept: the list becomes 2, 3, 3.
  ASSERT_TRUE(AddIdToProperty(object, -6, 3));
  EXPECT_EQ(IdsInProperty(object, -6), (std::vector<int32_t>{2, 3, 3}));
  int32_t id = 0;
  ASSERT_TRUE(LastIdInProperty(object, -6, &id));
  EXPECT_EQ(id, 3);
  int32_t remaining = -1;
  ASSERT_TRUE(DeleteIdInProperty(object, -6, 0, &remaining));
  EXPECT_EQ(remaining, 2);
  // Each call removes one occurrence, so both 3s need their own call.
  ASSERT_TRUE(RemoveIdFromProperty(object, -6, 3));
  ASSERT_TRUE(RemoveIdFromProperty(object, -6, 3));
  EXPECT_FALSE(HasProperty(object, -6));  // the emptied list goes with its block
  EXPECT_FALSE(RemoveIdFromProperty(object, -6, 3));
  // With the list gone only index 0 would be valid, so nothing is created here.
  EXPECT_FALSE(InsertIdInProperty(object, -6, 1, 3));
  EXPECT_FALSE(FirstIdInProperty(object, -6, &id));
}

using ObjectReferenceCell = ObjectStoreTest;

TEST_F(ObjectReferenceCell, OneCellPerObjectCountedByItsUsers) {
  const CellId object = ObjectCellForTest();
  CellId first = kNoCell;
  CellId second = kNoCell;
  ASSERT_TRUE(GetObjectReference(object, &first));
  ASSERT_TRUE(GetObjectReference(object, &second));
  EXPECT_EQ(first, second);
  EXPECT_EQ(GetCellKind(first), CellKind::KindRefObj);
  EXPECT_EQ(GetCellFcar(first), object);
  // Both references belong to the two requests. The property naming the cell adds none, so the
  // cell can go when its last user does.
  EXPECT_EQ(GetCellRefCount(first), 2);
  EXPECT_EQ(GetPropertyOr(object, kOwnReferenceKey, kNoCell), first);
  ReleaseCell(first);
  EXPECT_TRUE(HasProperty(object, kOwnReferenceKey));
  // Releasing the last reference also takes the property off the object, which would otherwise
  // name a cell that is gone.
  ReleaseCell(second);
  EXPECT_FALSE(HasProperty(object, kOwnReferenceKey));
  // A later request makes a new one.
  CellId third = kNoCell;
  ASSERT_TRUE(GetObjectReference(object, &third));
  EXPECT_EQ(GetCellRefCount(third), 1);
  ReleaseCell(third);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(ObjectReferenceCell, OnlyObjectsHaveOne) {
  const CellId number = IntegerCellForTest(3);
  // Starts as a value other than kNoCell, to show that a refused request still writes its result.
  CellId out = 7;
  EXPECT_FALSE(GetObjectReference(number, &out));
  EXPECT_EQ(out, kNoCell);
  EXPECT_FALSE(GetObjectReference(kNoCell, &out));
  EXPECT_EQ(out, kNoCell);
}

}  // namespace
}  // namespace korvel
