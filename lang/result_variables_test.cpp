/*
 * Checks two things about variables made from formulas: that one result variable serves repeated
 * requests until its formula link is cut, and that a derived variable is filed in the right
 * folder. The first test runs on bare objects. The second builds a small desktop in SetUp and then
 * switches flag 48 and the destination folder in turn, so its steps depend on their order.
 */
#include "lang/result_variables.h"

#include <gtest/gtest.h>

#include "desktop/companion_icons.h"
#include "desktop/folder_windows.h"
#include "desktop/result_variable_filing.h"
#include "desktop/text_windows.h"
#include "foundation/preferences_store.h"
#include "store/cell_constructors.h"
#include "store/id_lists.h"
#include "store/object_references.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using ResultVariables = ObjectStoreTest;

constexpr uint16_t kResiduals = 131;

TEST_F(ResultVariables, TwoRequestsGiveOneVariableUntilItsFormulaGoes) {
  const CellId regression = NamedObjectForTest("Regression", 20);
  const CellId other = NamedObjectForTest("Other", 20);
  CellId first = kNoCell;
  ASSERT_TRUE(GetResultVariable(kResiduals, regression, &first));
  EXPECT_EQ(GetCellSubtype(first), kResultFormulaKind);
  CellId again = kNoCell;
  ASSERT_TRUE(GetResultVariable(kResiduals, regression, &again));
  EXPECT_EQ(again, first);

  // The node of another object's residuals is not reused for this one, nor another function.
  CellId foreign = kNoCell;
  ASSERT_TRUE(GetResultVariable(kResiduals, other, &foreign));
  EXPECT_NE(foreign, first);
  CellId node = kNoCell;
  ASSERT_TRUE(GetProperty(first, kComputedObjectKey, &node));
  CellId predicted = kNoCell;
  // Same object with another function number: the node made for kResiduals has the right argument
  // but the wrong code, so IsCallOf rejects it.
  ASSERT_TRUE(GetResultVariable(132, regression, &predicted));
  EXPECT_NE(predicted, first);

  // The companion icon shows the variable's numbers and is its main view.
  int32_t companion = kNoCell;
  // The link is read from the variable's side, while IsCompanionVariable looks at the icon's own
  // -31, so the two checks cover both ends.
  ASSERT_TRUE(GetProperty(first, -32, &companion));
  EXPECT_TRUE(IsCompanionVariable(companion));
  EXPECT_FALSE(IsCompanionVariable(first));
  EXPECT_EQ(GetPropertyOr(first, kBoundObjectKey, kNoCell), companion);
  CellId shown = kNoCell;
  ASSERT_TRUE(GetCompanionVariable(first, &shown));
  EXPECT_EQ(shown, companion);

  // A variable whose formula went (as when the user deleted it) is made again.
  ASSERT_TRUE(UnlinkReference(first, kComputedObjectKey));
  // Without its formula property the old variable no longer passes IsResultVariableOf, so the
  // search fails and another variable is built.
  CellId remade = kNoCell;
  ASSERT_TRUE(GetResultVariable(kResiduals, regression, &remade));
  EXPECT_NE(remade, first);
}

class NewDerivedVariables : public ObjectStoreTest {
 protected:
  // The folder and the tree hold the same relation id, and nothing else set up here ties the
  // formula to that folder.
  void SetUp() override {
    ObjectStoreTest::SetUp();
    root_ = NamedObjectForTest("Desktop", 10);
    SetRoleObject(kRootFolderRole, root_);
    relationFolder_ = NamedObjectForTest("Data", 11);
    ASSERT_TRUE(NewRelationCell(5, &relation_));
    ASSERT_TRUE(AddProperty(relationFolder_, kCachedRelationKey, relation_));
    ASSERT_TRUE(AddIdToProperty(root_, -75, relationFolder_));
    tree_ = ObjectCellForTest();  // a formula whose relation is the folder's
    // The folder's property already holds the first reference to the relation, so the tree's
    // property gets one of its own.
    ASSERT_TRUE(AddProperty(tree_, kCachedRelationKey, RetainCellId(relation_)));
  }
  CellId root_ = kNoCell, relationFolder_ = kNoCell, relation_ = kNoCell, tree_ = kNoCell;
};

TEST_F(NewDerivedVariables, GoWithTheirRelationOnlyWhenFlag48IsOn) {
  SetFlagPreference(48, true);
  CellId withRelation = kNoCell;
  ASSERT_TRUE(NewDerivedVariableFromTree(tree_, fixtures::Counted("y2"), &withRelation));
  EXPECT_EQ(GetPropertyOr(withRelation, kShownInFolderKey, kNoCell), relationFolder_);

  SetFlagPreference(48, false);
  // The tree is unchanged from the case above, so the different folder comes from the flag alone.
  CellId derived = kNoCell;
  ASSERT_TRUE(NewDerivedVariableFromTree(tree_, fixtures::Counted("y3"), &derived));
  CellId derivedFolder = kNoCell;
  ASSERT_TRUE(GetRoleObject(kDerivedFolderRole, &derivedFolder));
  EXPECT_EQ(GetPropertyOr(derived, kShownInFolderKey, kNoCell), derivedFolder);
  EXPECT_NE(derivedFolder, relationFolder_);

  // A destination folder takes them either way.
  const CellId destination = NamedObjectForTest("Results", 11);
  SetNewObjectFolder(destination);
  // With the flag on, relationFolder_ would be chosen if the destination did not come first; with
  // it off, the derived folder would.
  for (const bool flag : {true, false}) {
    SetFlagPreference(48, flag);
    CellId placed = kNoCell;
    ASSERT_TRUE(NewDerivedVariableFromTree(tree_, fixtures::Counted("y4"), &placed));
    EXPECT_EQ(GetPropertyOr(placed, kShownInFolderKey, kNoCell), destination);
  }
}

}  // namespace
}  // namespace korvel
