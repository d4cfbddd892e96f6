// Finding the relation objects share, the front window's relation and the relation new
// variables go into.

#include "store/relation_finding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/relation_finding_folders.h"
#include "desktop/relation_finding_variables.h"
#include "desktop/variable_relations.h"
#include "foundation/error_state.h"
#include "store/argument_relations.h"
#include "store/current_window.h"
#include "store/id_lists.h"
#include "store/object_references.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/block_fixtures.h"
#include "testing/evaluation_trees.h"
#include "testing/object_store.h"
#include "testing/value_description.h"
#include "testing/window_records_for_test.h"

namespace korvel {
namespace {

using fixtures::NumberVariable;

using RelationFinding = ObjectStoreTest;

TEST_F(RelationFinding, ObjectsInTheSingleCaseRelationGoWithAnyOther) {
  // twenty and other both have 20 cases but are made separately, so they show that equal counts do
  // not make one relation.
  const CellId twenty = NumberVariable("twenty", std::vector<double>(20, 1.0));
  const CellId single = fixtures::VariableOf("one", NumberCellForTest(1), RetainSingleCaseRelation());
  const CellId other = NumberVariable("other", std::vector<double>(20, 2.0));
  // Asked in both orders, because the single-case exception has to hold for either argument.
  EXPECT_TRUE(CheckSameRelation(single, twenty));
  EXPECT_TRUE(CheckSameRelation(twenty, single));
  EXPECT_FALSE(ErrorPending());
  // Neither relation is the single-case one and the cells differ, so this is the pair that must
  // fail.
  EXPECT_FALSE(CheckSameRelation(twenty, other));
  EXPECT_EQ(GetErrorState().errorCode, kDifferentRelationError);
  ClearError();
  // An object without a relation passes.
  EXPECT_TRUE(CheckSameRelation(NamedObjectForTest("none"), twenty));
}

TEST_F(RelationFinding, AnArgumentWithoutARelationLeavesNoneAndPostsNothing) {
  const CellId x = NumberVariable("x", {1, 2});
  const CellId plot = WindowObjectForTest(22, 376);
  // The first argument has a relation and the second has none; that gap must not be reported as a
  // conflict.
  ASSERT_TRUE(LinkReference(plot, x, kFirstArgumentKey));
  ASSERT_TRUE(LinkReference(plot, NamedObjectForTest("none"), kSecondArgumentKey));
  // Cleared so that a value left from before cannot be taken for this call's result.
  ClearResultSlot();
  RelationOfArguments(plot);
  EXPECT_EQ(GetResultSlot(), kNoCell);
  EXPECT_FALSE(ErrorPending());
  CellId relation = kNoCell;
  // The same variable in all three places yields one relation, and rel:2 matches the two values of
  // x.
  EXPECT_TRUE(RelationOfParts(fixtures::MakeBlock(std::vector<int32_t>{x}),
                              fixtures::MakeBlock(std::vector<int32_t>{x}), x, &relation));
  EXPECT_EQ(fixtures::DescribeValue(relation), "rel:2");
  // Each successful call hands out a reference, which is released before the variable is used
  // again.
  ReleaseCell(relation);
  // -1 is no third object, not one without a relation.
  EXPECT_TRUE(RelationOfParts(fixtures::MakeBlock(std::vector<int32_t>{x}), kNoBlock, kNoCell,
                              &relation));
  EXPECT_EQ(fixtures::DescribeValue(relation), "rel:2");
  ReleaseCell(relation);
  const CellId y = NumberVariable("y", {1, 2});
  // x and y have two values each but belong to different relations, so the equal counts do not
  // help.
  EXPECT_FALSE(RelationOfParts(fixtures::MakeBlock(std::vector<int32_t>{x}),
                               fixtures::MakeBlock(std::vector<int32_t>{y}), x, &relation));
  EXPECT_EQ(GetErrorState().errorCode, kArgumentRelationsDifferError);
  ClearError();
}

TEST_F(RelationFinding, TheFrontWindowsRelationIsItsStoredOneOrItsVariables) {
  CellId relation = kNoCell;
  // No window has been opened yet, so there is no front object to ask.
  EXPECT_FALSE(GetFrontWindowRelation(&relation));
  const CellId data = NamedObjectForTest("data", 11);
  const CellId cases = fixtures::RelationOf(7);
  ASSERT_TRUE(AddProperty(data, kCachedRelationKey, cases));
  const CellId variable = WindowObjectForTest(25, 28);
  // No stored relation is added to the variable, so the lookup has to go on to the relation object
  // it joins here.
  ASSERT_TRUE(JoinRelation(variable, data));
  ASSERT_NE(OpenFrontWindowForTest(variable), kNoWindowRecord);
  ASSERT_TRUE(GetFrontWindowStoredRelation(&relation));
  EXPECT_EQ(relation, cases);
  ReleaseCell(relation);
  CellId relationObject = kNoCell;
  ASSERT_TRUE(GetFrontVariableRelation(&relationObject));
  EXPECT_EQ(relationObject, data);
  EXPECT_TRUE(RequireFrontWindow());
  CellId folder = kNoCell;
  // data is of kind 11, a folder, so the search ends at the object itself and no owner is needed.
  EXPECT_TRUE(FindRelationFolderOf(data, &folder));
  EXPECT_EQ(folder, data);
}

TEST_F(RelationFinding, AnXYPlotInFrontStandsInForTheVariableWindowsOfItsRelation) {
  BlockId list = kNoBlock;
  // Called before a window is opened, when there is no front object.
  EXPECT_FALSE(FrontRelationVariableObjects(true, &list));
  const CellId plot = WindowObjectForTest(22, 376);
  ASSERT_NE(OpenFrontWindowForTest(plot), kNoWindowRecord);
  // The plot has neither link yet, so the list stays empty and no block may be handed out.
  EXPECT_FALSE(FrontRelationVariableObjects(true, &list));
  EXPECT_EQ(list, kNoBlock);
  const CellId y = NumberVariable("y", {1, 2});
  ASSERT_TRUE(LinkReference(plot, y, -21));
  // The plot has no stored relation and no variable window is listed, so the object under -21 is
  // the only entry.
  ASSERT_TRUE(FrontRelationVariableObjects(false, &list));
  EXPECT_EQ(fixtures::ReadBlock<int32_t>(list), std::vector<int32_t>{y});
  FreeBlock(list);
  // The -150 object goes first.
  const CellId linked = NumberVariable("linked", {1, 2});
  ASSERT_TRUE(LinkReference(plot, linked, -150));
  ASSERT_TRUE(FrontRelationVariableObjects(true, &list));
  // y is still linked under -21 but stays out, because that link counts only when -150 names no
  // object.
  EXPECT_EQ(fixtures::ReadBlock<int32_t>(list), std::vector<int32_t>{linked});
  FreeBlock(list);
  // Another kind in front adds nothing.
  const CellId histogram = WindowObjectForTest(23, 376);
  // The histogram has the same -21 link as the plot, but its kind is 23 and not 22, so the link is
  // not followed.
  ASSERT_TRUE(LinkReference(histogram, y, -21));
  ASSERT_NE(OpenFrontWindowForTest(histogram), kNoWindowRecord);
  EXPECT_FALSE(FrontRelationVariableObjects(true, &list));
  EXPECT_FALSE(ErrorPending());
}

TEST_F(RelationFinding, NewVariablesGoIntoARelationOfTheirCountOrANewOneNamedData) {
  const CellId root = NamedObjectForTest("root", 10);
  SetRoleObject(kRootFolderRole, root);
  // five is of kind 11, so it is both the relation object and the folder that new objects go into.
  const CellId five = NamedObjectForTest("five", 11);
  ASSERT_TRUE(AddProperty(five, kCachedRelationKey, fixtures::RelationOf(5)));
  ASSERT_TRUE(AddIdToProperty(root, -75, five));
  EXPECT_EQ(GetNewObjectFolder(), root);
  CellId previous = kNoCell;
  ASSERT_TRUE(FindOrMakeRelationForCases(RelationCriteria{5, 1}, &previous));
  // previous receives the folder that was set before the call: none here, and five at the second
  // call.
  EXPECT_EQ(previous, kNoCell);
  EXPECT_EQ(GetNewObjectFolder(), five);
  CellId found = kNoCell;
  ASSERT_TRUE(FindRelationByValue(GetPropertyOr(five, kCachedRelationKey, kNoCell), &found));
  EXPECT_EQ(found, five);
  // No relation of 3 cases: one named "Data" is made.
  ASSERT_TRUE(FindOrMakeRelationForCases(RelationCriteria{3, 1}, &previous));
  EXPECT_EQ(previous, five);
  const CellId made = GetNewObjectFolder();
  EXPECT_EQ(NameOfObjectForTest(made), "Data");
  EXPECT_EQ(fixtures::DescribeValue(GetPropertyOr(made, kCachedRelationKey, kNoCell)), "rel:3");
  // The new relation is added after five, so a later search from the end of the list meets it
  // first.
  EXPECT_EQ(IdsInProperty(root, -75), (std::vector<int32_t>{five, made}));
  // Handing previous back undoes the change of folder made by the second call.
  SetNewObjectFolder(previous);
  EXPECT_EQ(GetNewObjectFolder(), five);
}

// The document windows are asked first, from the front; then the desktop's relations, the
// last first.
TEST_F(RelationFinding, NewVariablesGoIntoTheRelationOfTheFrontMostWindowThatSuppliesOne) {
  const CellId root = NamedObjectForTest("root", 10);
  SetRoleObject(kRootFolderRole, root);
  const CellId first = NamedObjectForTest("first", 11);
  const CellId last = NamedObjectForTest("last", 11);
  // Both relations have 4 cases, so the count cannot decide between them and only the search order
  // does.
  for (CellId folder : {first, last}) {
    ASSERT_TRUE(AddProperty(folder, kCachedRelationKey, fixtures::RelationOf(4)));
    ASSERT_TRUE(AddIdToProperty(root, -75, folder));
  }
  CellId folder = kNoCell;
  CellId relationObject = kNoCell;
  // No window is open at this point, so the root's list decides and its last entry wins.
  ASSERT_TRUE(FindDestinationRelation(RelationCriteria{4, 1}, &folder, &relationObject));
  EXPECT_EQ(relationObject, last);
  // A variable window of the first relation.
  const CellId variable = WindowObjectForTest(25, 28);
  ASSERT_TRUE(JoinRelation(variable, first));
  OpenWindowRecordForTest(variable);
  // The open window leads to first through the variable's relation object. Windows come before the
  // list, so last no longer wins.
  ASSERT_TRUE(FindDestinationRelation(RelationCriteria{4, 1}, &folder, &relationObject));
  EXPECT_EQ(relationObject, first);
  EXPECT_EQ(folder, first);
  // In front of it, a plot whose stored relation is the last one's.
  const CellId plot = WindowObjectForTest(22, 376);
  // The plot stores the very cell that last caches, with a reference of its own, so
  // FindRelationByValue can lead from the cell back to last.
  ASSERT_TRUE(AddProperty(plot, -46, RetainCellId(GetPropertyOr(last, kCachedRelationKey, -1))));
  OpenWindowRecordForTest(plot);
  ASSERT_TRUE(FindDestinationRelation(RelationCriteria{4, 1}, &folder, &relationObject));
  EXPECT_EQ(relationObject, last);
  // No window and no relation of the desktop takes 3 cases.
  EXPECT_FALSE(FindDestinationRelation(RelationCriteria{3, 1}, &folder, &relationObject));
  // Finding no destination is an ordinary answer for the caller to act on, so no error is posted.
  EXPECT_FALSE(ErrorPending());
}

// With all, the variable windows of the front window's relation in window order while the
// list holds 5 or fewer; else only the first.
TEST_F(RelationFinding, TheFrontRelationsVariableWindowsAreListedInWindowOrder) {
  const CellId data = NamedObjectForTest("data", 11);
  const CellId cases = fixtures::RelationOf(3);
  ASSERT_TRUE(AddProperty(data, kCachedRelationKey, cases));
  const CellId other = NamedObjectForTest("other", 11);
  // The other relation has 3 cases too, so only the identity of the relation cell tells its window
  // apart.
  ASSERT_TRUE(AddProperty(other, kCachedRelationKey, fixtures::RelationOf(3)));
  std::vector<int32_t> variables;
  // Seven windows are one more than the six the list can reach.
  for (int i = 0; i < 7; ++i) {
    const CellId variable = WindowObjectForTest(25, 28);
    ASSERT_TRUE(JoinRelation(variable, data));
    OpenWindowRecordForTest(variable);
    variables.insert(variables.begin(), variable);  // each opens in front of the others
    // The stranger opens after the third variable, so it lies among the matching windows and must
    // be skipped without ending the list.
    if (i == 2) {
      const CellId stranger = WindowObjectForTest(25, 28);
      ASSERT_TRUE(JoinRelation(stranger, other));
      OpenWindowRecordForTest(stranger);
    }
  }
  const CellId plot = WindowObjectForTest(22, 376);
  // The plot stores the relation itself. Being in front, it decides which windows match, but its
  // kind keeps it out of the list.
  ASSERT_TRUE(AddProperty(plot, -46, RetainCellId(cases)));
  ASSERT_NE(OpenFrontWindowForTest(plot), kNoWindowRecord);
  BlockId list = kNoBlock;
  ASSERT_TRUE(FrontRelationVariableObjects(true, &list));
  // variables runs from the newest window to the oldest, so the first six are expected and the
  // window opened first is left out.
  EXPECT_EQ(fixtures::ReadBlock<int32_t>(list),
            std::vector<int32_t>(variables.begin(), variables.begin() + 6));
  FreeBlock(list);
  ASSERT_TRUE(FrontRelationVariableObjects(false, &list));
  // Without all, the frontmost matching window is the only entry.
  EXPECT_EQ(fixtures::ReadBlock<int32_t>(list), std::vector<int32_t>{variables.front()});
  FreeBlock(list);
}

TEST_F(RelationFinding, AVariableMovesOnlyIntoARelationOfItsCount) {
  const CellId from = NamedObjectForTest("from", 11);
  ASSERT_TRUE(AddProperty(from, kCachedRelationKey, fixtures::RelationOf(2)));
  const CellId to = NamedObjectForTest("to", 11);
  ASSERT_TRUE(AddProperty(to, kCachedRelationKey, fixtures::RelationOf(2)));
  const CellId other = NamedObjectForTest("other", 11);
  ASSERT_TRUE(AddProperty(other, kCachedRelationKey, fixtures::RelationOf(3)));
  const CellId variable = WindowObjectForTest(25, 28);
  ASSERT_TRUE(JoinRelation(variable, from));
  // from has 2 cases and other has 3, so the variable's values would not fit and the move is
  // refused.
  EXPECT_FALSE(MoveVariableToRelation(variable, from, other));
  EXPECT_EQ(GetErrorState().errorCode, kVariableDoesNotFitError);
  ClearError();
  ASSERT_TRUE(MoveVariableToRelation(variable, from, to));
  // A move has to change three places together: the variable's link to its relation object, the
  // list it leaves and the list it joins.
  EXPECT_EQ(GetPropertyOr(variable, -62, kNoCell), to);
  EXPECT_TRUE(IdsInProperty(from, -61).empty());
  EXPECT_EQ(IdsInProperty(to, -61), std::vector<int32_t>{variable});
}

TEST_F(RelationFinding, TheVariablesItemNamesTheRelationsVariables) {
  const CellId data = NamedObjectForTest("data", 11);
  CountedString heading;
  CellId names = kNoCell;
  ASSERT_TRUE(RelationVariablesItem(data, &heading, &names));
  EXPECT_EQ(fixtures::DescribeValue(names), "t{(none)}");
  // Each call makes a new cell, so this one is released before names is set again.
  ReleaseCell(names);
  ASSERT_TRUE(JoinRelation(NamedObjectForTest("age"), data));
  ASSERT_TRUE(JoinRelation(NamedObjectForTest("height"), data));
  ASSERT_TRUE(RelationVariablesItem(data, &heading, &names));
  // The names appear in the order in which the variables joined.
  EXPECT_EQ(fixtures::DescribeValue(names), "t{age,height}");
  EXPECT_EQ(std::string(CountedText(heading).begin(), CountedText(heading).end()), "Variables");
  ReleaseCell(names);
}

}  // namespace
}  // namespace korvel
