/*
 * Exercises crossing from stored variables to the answers a user of the crossed object gets. The
 * fixture supplies a root folder and one relation of five cases, on which the variables are built
 * so that they can be crossed. Most checks compare codes or a printed description of a value, in
 * which commas separate the items. Other tests cover the published level variables, the window
 * outputs and the errors for unlike relations, absent labels and too many categories.
 */
#include "lang/crossed_variables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyses/analysis_windows.h"
#include "desktop/crossed_variable_commands.h"
#include "desktop/window_output_objects.h"
#include "foundation/error_state.h"
#include "lang/object_answers.h"
#include "lang/result_variables.h"
#include "platform/error_alerts.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/object_types.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/dialog_log.h"
#include "testing/evaluation_trees.h"
#include "testing/object_store.h"
#include "testing/value_description.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

using fixtures::DescribeValue;
using fixtures::TextsOf;

class CrossedVariables : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    root_ = NamedObjectForTest("Desktop", 10);
    SetRoleObject(kRootFolderRole, root_);
    // Five cases, so the text lists given to Variable have five entries.
    relation_ = fixtures::RelationOf(5);
  }
  void TearDown() override {
    ReleaseCell(relation_);
    ObjectStoreTest::TearDown();
  }

  CellId Variable(const std::string& name, const std::vector<std::string>& texts) {
    // Hands over a fresh reference per variable, so the fixture's own lasts until TearDown.
    return fixtures::VariableOf(name, TextsOf(texts), RetainCellId(relation_));
  }

  // Builds the object straight from a list of ids, without the command, so no level variables are
  // published by this helper. An empty list is allowed.
  static CellId Cross(const std::vector<CellId>& variables) {
    BlockId list = kNoBlock;
    EXPECT_TRUE(NewBlockOfLongs(static_cast<int32_t>(variables.size()), &list));
    for (size_t i = 0; i < variables.size(); ++i) {
      EXPECT_TRUE(WriteBlockLong(list, static_cast<int32_t>(i), variables[i]));
    }
    CellId cross = kNoCell;
    EXPECT_TRUE(NewObjectWithList(268, list, kNoCell, &cross));
    return cross;
  }

  static std::vector<int32_t> Codes(CellId mapping) { return IdsInBlock(GetCellFcar(mapping)); }

  static std::string Item(CellId object, int32_t item, RequestMode mode) {
    // The scope catches what the request leaves in the result slot.
    ResultSlotScope slot;
    RequestResultItem(mode, item, object);
    CellId answer = kNoCell;
    // "none" covers an item out of range as well as a failed answer; the error state tells the two
    // apart.
    if (!slot.Finish(&answer)) return "none";
    const std::string text = DescribeValue(answer);
    // The description is taken first, as the cell may be gone after this.
    ReleaseCell(answer);
    return text;
  }

  CellId root_ = kNoCell;
  CellId relation_ = kNoCell;
};

TEST_F(CrossedVariables, TwoVariablesCrossIntoEveryPairOfTheirCategories) {
  // In codes, y is 0,1,1,0,1 and x is 0,1,-1,2,2. So the fourth case is 0 x 3 + 2 = 2 and the
  // fifth is 1 x 3 + 2 = 5.
  const CellId y = Variable("y", {"a", "b", "b", "a", "b"});
  const CellId x = Variable("x", {"u", "v", "", "w", "w"});
  const CellId cross = Cross({y, x});
  EXPECT_EQ(GetAnalysisSubkind(cross), kCrossedVariableSubkind);
  EXPECT_EQ(NameOfObjectForTest(cross), "Cross");
  EXPECT_TRUE(IsCompanionVariable(GetPropertyOr(cross, kBoundObjectKey, kNoCell)));

  OwnedValue record;
  ASSERT_TRUE(CategoriesOfObject(cross, record.out()));
  // (b, v) falls in category 1 x 3 + 1 = 4; the case missing in x has no category.
  EXPECT_EQ(Codes(record.id()), (std::vector<int32_t>{0, 4, -1, 2, 5}));
  const CellId categories = GetCellFcdr(record.id());
  EXPECT_EQ(DescribeValue(categories), "rel:6");
  // The labels themselves contain commas: the twelve letters are six labels, from "a,u" to "b,w".
  EXPECT_EQ(DescribeValue(GetPropertyOr(categories, kCategoryLabelsKey, kNoCell)),
            "t{a,u,a,v,a,w,b,u,b,v,b,w}");
  EXPECT_EQ(GetCellThird(record.id()), relation_);

  OwnedValue data;
  ASSERT_TRUE(GetObjectData(cross, data.out()));
  // Five items: "a,u", "b,v", an empty one for the case missing in x, "a,w" and "b,w".
  EXPECT_EQ(DescribeValue(data.id()), "t{a,u,b,v,,a,w,b,w}");
  EXPECT_EQ(fixtures::RelationText(cross), "rel:5");

  // The level variables: one label of their argument per crossed category.
  EXPECT_EQ(Item(cross, 0, RequestMode::Data), "t{a,a,a,b,b,b}");
  EXPECT_EQ(Item(cross, 1, RequestMode::Text), "t{u,v,w,u,v,w}");
  EXPECT_EQ(Item(cross, 1, RequestMode::Relation), "rel:6");
  OwnedValue levels;
  {
    ResultSlotScope slot;
    RequestResultItem(RequestMode::Categories, 0, cross);
    ASSERT_TRUE(slot.Finish(levels.out()));
  }
  // The cases of this mapping are the six crossed categories, and its target is y's own relation
  // of two.
  EXPECT_EQ(Codes(levels.id()), (std::vector<int32_t>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(DescribeValue(GetCellFcdr(levels.id())), "rel:2");
  // Two arguments give items 0 and 1 only. Item 2 goes unanswered and posts nothing, as the last
  // check of this test confirms.
  EXPECT_EQ(Item(cross, 2, RequestMode::Data), "none");
  // XLevels(cross) in a formula is that result item.
  EXPECT_EQ(fixtures::Evaluated(fixtures::Call(248, {cross})), "t{u,v,w,u,v,w}");
  // A level function has one value per crossed category, so its relation has six cases, not the
  // five of the data.
  EXPECT_EQ(fixtures::RelationText(fixtures::Call(247, {cross})), "rel:6");
  EXPECT_FALSE(ErrorPending());
}

TEST_F(CrossedVariables, ThreeVariablesFoldLeftTheFirstChangingSlowest) {
  const CellId y = Variable("y", {"a", "b", "b", "a", "b"});
  const CellId x = Variable("x", {"u", "v", "w", "w", "u"});
  const CellId z = Variable("z", {"p", "q", "q", "p", "p"});
  const CellId cross = Cross({y, x, z});
  OwnedValue record;
  ASSERT_TRUE(CategoriesOfObject(cross, record.out()));
  // ((y x 3) + x) x 2 + z: (b, v, q) is (1 x 3 + 1) x 2 + 1 = 9.
  EXPECT_EQ(Codes(record.id()), (std::vector<int32_t>{0, 9, 11, 4, 6}));
  const CellId labels = GetPropertyOr(GetCellFcdr(record.id()), kCategoryLabelsKey, kNoCell);
  EXPECT_EQ(DescribeValue(labels),
            "t{a,u,p,a,u,q,a,v,p,a,v,q,a,w,p,a,w,q,b,u,p,b,u,q,b,v,p,b,v,q,b,w,p,b,w,q}");
  // The middle argument: each label after = 2 times, the sequence before = 2 times.
  EXPECT_EQ(Item(cross, 1, RequestMode::Data), "t{u,u,v,v,w,w,u,u,v,v,w,w}");
  // The last argument has after = 1 and before = 2 x 3 = 6, so p,q comes six times.
  EXPECT_EQ(Item(cross, 2, RequestMode::Data), "t{p,q,p,q,p,q,p,q,p,q,p,q}");
}

// Five arguments are one more than there are level functions, so the fifth must be left without a
// variable.
TEST_F(CrossedVariables, TheCommandPublishesLevelVariablesOnceForTheFirstFourArguments) {
  std::vector<CellId> variables;
  for (const char* name : {"v1", "v2", "v3", "v4", "v5"}) {
    variables.push_back(Variable(name, {"a", "b", "a", "b", "a"}));
  }
  BlockId list = kNoBlock;
  ASSERT_TRUE(NewBlockOfLongs(5, &list));
  for (int32_t i = 0; i < 5; ++i) ASSERT_TRUE(WriteBlockLong(list, i, variables[i]));
  CrossCommand(list, kNoCell);
  // The list is still the test's to free once the command has run.
  FreeBlock(list);
  ASSERT_FALSE(ErrorPending());

  // The crossed object has the five arguments; its users are the companion's owner and four
  // level calls, of functions 247 to 250: no call of -1, nor of a fifth function.
  CellId cross = kNoCell;
  // The command gives back no id, so the crossed object is found among the live cells by its
  // subkind.
  for (const CellId cell : LiveCells()) {
    if (GetAnalysisSubkind(cell) == kCrossedVariableSubkind) cross = cell;
  }
  ASSERT_NE(cross, kNoCell);
  // The argument order must survive, since it decides which argument changes slowest.
  EXPECT_EQ(IdsInProperty(cross, kFirstListKey), variables);
  std::vector<int32_t> functions;
  for (const int32_t user : IdsInProperty(cross, kUsersListKey)) {
    if (GetCellKind(user) == CellKind::KindFunctionCall) functions.push_back(GetCellCode(user));
  }
  EXPECT_EQ(functions, (std::vector<int32_t>{247, 248, 249, 250}));
  std::vector<CellId> levels;
  for (int32_t item = 0; item < 4; ++item) {
    CellId level = kNoCell;
    ASSERT_TRUE(FindResultVariable(cross, static_cast<uint16_t>(247 + item), &level));
    EXPECT_TRUE(HasProperty(level, kShownInFolderKey));  // filed
    levels.push_back(level);
  }

  // Drop Labels twice: the same four variables, and no new call.
  PublishLevelVariables(cross);
  PublishLevelVariables(cross);
  for (int32_t item = 0; item < 4; ++item) {
    CellId level = kNoCell;
    ASSERT_TRUE(GetResultVariable(static_cast<uint16_t>(247 + item), cross, &level));
    // Equal ids show that the variables were found again, not made a second time.
    EXPECT_EQ(level, levels[static_cast<size_t>(item)]);
  }
  EXPECT_EQ(IdCountInProperty(cross, kUsersListKey), 4);
  EXPECT_EQ(CrossResultItemToCode(4), -1);
  EXPECT_EQ(CrossResultCodeToItem(251), -1);
  EXPECT_EQ(CrossResultCodeToItem(249), 2);
}

TEST_F(CrossedVariables, WindowOutputsAreTheLevelVariables) {
  const CellId y = Variable("y", {"a", "b", "b", "a", "b"});
  const CellId x = Variable("x", {"u", "v", "w", "w", "u"});
  const CellId cross = Cross({y, x});
  CellId output = kNoCell;
  // Output 1 is the second level function, 247 + 1 = 248, as the code of the computed node shows
  // below.
  ASSERT_TRUE(GetWindowOutputObject(cross, 1, &output));
  EXPECT_TRUE(HasProperty(output, kShownInFolderKey));  // filed when new
  CellId variable = kNoCell;
  ASSERT_TRUE(GetWindowOutputVariable(cross, 1, &variable));
  // Asking for the variable after the object must lead to the same cell.
  EXPECT_EQ(variable, output);
  const CellId node = GetPropertyOr(output, kComputedObjectKey, kNoCell);
  EXPECT_EQ(GetCellCode(node), 248);
  EXPECT_EQ(fixtures::Evaluated(output), "t{u,v,w,u,v,w}");
  EXPECT_FALSE(GetWindowOutputObject(cross, 4, &output));  // no fifth level function
  EXPECT_FALSE(GetWindowOutputObject(y, 0, &output));      // a variable has no outputs
}

TEST_F(CrossedVariables, ArgumentsOfDifferentRelationsPost717AndShowItsMessage) {
  const CellId y = Variable("y", {"a", "b", "b", "a", "b"});
  // Two cases against y's five, in a relation of its own, so the source relations differ.
  const CellId other = fixtures::VariableOf("x", TextsOf({"u", "v"}), fixtures::RelationOf(2));
  const CellId cross = Cross({y, other});
  OwnedValue record;
  EXPECT_FALSE(CategoriesOfObject(cross, record.out()));
  EXPECT_EQ(GetErrorState().errorCode, 717);
  // The check for 700 further down needs the 717 out of the way, because the categories answer
  // posts 700 only when no error is pending.
  ReportErrorTask();
  EXPECT_EQ(LastAlertText(),
            "I couldn't compute that window because its arguments are in different relations. ");

  // A failure that posted nothing keeps 700: a crossed object without arguments.
  const CellId empty = Cross({});
  EXPECT_FALSE(CategoriesOfObject(empty, record.out()));
  EXPECT_EQ(GetErrorState().errorCode, 700);
}

// One argument without labels is enough to leave the crossed relation unlabelled. Categories are
// still answered, but text needs labels and fails.
TEST_F(CrossedVariables, CategoriesWithoutLabelsGiveNoCaseLabels) {
  const CellId y = Variable("y", {"a", "b", "b", "a", "b"});
  const CellId x = Variable("x", {"u", "v", "w", "w", "u"});
  // x's categories, kept in -17, map onto a relation without labels.
  CellId target = kNoCell;
  ASSERT_TRUE(NewRelationCell(3, &target));
  BlockId codes = kNoBlock;
  CellId mapping = kNoCell;
  ASSERT_TRUE(NewCaseMappingFor(target, relation_, &codes, &mapping));
  // The test gives up its own reference here and reaches the relation through the mapping from now
  // on.
  ReleaseCell(target);
  ASSERT_TRUE(AddProperty(x, kCachedCategoriesKey, mapping));
  const CellId cross = Cross({y, x});
  OwnedValue record;
  ASSERT_TRUE(CategoriesOfObject(cross, record.out()));
  EXPECT_FALSE(HasProperty(GetCellFcdr(record.id()), kCategoryLabelsKey));
  OwnedValue data;
  EXPECT_FALSE(GetObjectData(cross, data.out()));
  EXPECT_EQ(GetErrorState().errorCode, 751);
  EXPECT_EQ(GetErrorState().listedErrorNumber, kNoCaseLabelsItem);
  // Cleared so that the next 751 can only come from the item request.
  ClearError();
  EXPECT_EQ(Item(cross, 1, RequestMode::Data), "none");
  EXPECT_EQ(GetErrorState().errorCode, 751);
}

// Calls the crossing step directly with bare mappings, as neither labels nor variables matter to
// the limit.
TEST_F(CrossedVariables, MoreThan2147483647CategoriesPost714) {
  CellId wide = kNoCell;
  CellId tall = kNoCell;
  ASSERT_TRUE(NewRelationCell(50000, &wide));
  ASSERT_TRUE(NewRelationCell(50000, &tall));
  BlockId a = kNoBlock, b = kNoBlock;
  OwnedValue y, x, crossed;
  ASSERT_TRUE(NewCaseMappingFor(wide, relation_, &a, y.out()));
  ASSERT_TRUE(NewCaseMappingFor(tall, relation_, &b, x.out()));
  ReleaseCell(wide);
  ReleaseCell(tall);
  // 50000 x 50000 = 2500000000 is refused before a relation is made.
  EXPECT_FALSE(CrossVariables(y.id(), x.id(), crossed.out()));
  EXPECT_EQ(GetErrorState().errorCode, 714);
  ClearError();
  // 46341 x 46340 = 2147441940 still fits.
  SetCellFcdr(GetCellFcdr(y.id()), 46341);
  // The case counts of the two target relations are rewritten in place, so the same mappings serve
  // again. One more here would give 46341 x 46341 = 2147488281, which is past the limit.
  SetCellFcdr(GetCellFcdr(x.id()), 46340);
  ASSERT_TRUE(CrossVariables(y.id(), x.id(), crossed.out()));
  EXPECT_EQ(DescribeValue(GetCellFcdr(crossed.id())), "rel:2147441940");
}

}  // namespace
}  // namespace korvel
