// The forms of an object's value kept between changes, its categories, and the exclusion
// masks and groups built from objects, selectors and missing values.

#include "lang/object_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "lang/builtin_catalogue.h"
#include "lang/exclusion_masks.h"
#include "numeric/special_values.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/change_propagation.h"
#include "store/object_references.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/property_table.h"
#include "testing/block_fixtures.h"
#include "testing/evaluation_trees.h"
#include "testing/object_store.h"
#include "testing/value_description.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

using fixtures::Call;
using fixtures::DescribeValue;
using fixtures::NumberConstant;
using fixtures::NumberVariable;

using ObjectAnswers = ObjectStoreTest;

// Gives the described value, or the word false when the answer fails, so a single comparison
// checks both the success and the content.
template <typename Answer>
std::string Described(Answer answer) {
  OwnedValue held;
  return answer(held.out()) ? DescribeValue(held.id()) : "false";
}

// Copies the mask's bytes out for comparison. The block still belongs to the test, which has to
// free it.
std::vector<uint8_t> MaskBytes(BlockId mask) {
  std::vector<uint8_t> bytes(static_cast<size_t>(BlockSize(mask)));
  EXPECT_TRUE(ReadBlockBytes(bytes, mask, 0, BlockSize(mask)));
  return bytes;
}

std::vector<int32_t> Longs(BlockId block) {
  std::vector<int32_t> longs(static_cast<size_t>(BlockLongCount(block)));
  for (size_t i = 0; i < longs.size(); ++i) {
    EXPECT_TRUE(ReadBlockLong(block, static_cast<int32_t>(i), &longs[i]));
  }
  return longs;
}

TEST_F(ObjectAnswers, TheNumberAndTextFormsAreComputedOnceAndKept) {
  const CellId x = NumberVariable("x", {1.5, 2});
  // Builtin 70 applied to {1.5, 2} and 1 gives {2.5, 3}, the values that both forms must show.
  const CellId d = fixtures::DerivedOf(Call(70, {x, NumberConstant(1)}), "d");
  const auto text = [d](CellId* out) { return TextOfObject(d, out); };
  EXPECT_EQ(Described(text), "t{2.5,3}");
  EXPECT_EQ(Described([d](CellId* out) { return NumbersOfObject(d, out); }), "d{2.5,3}");
  EXPECT_EQ(Described(text), "t{2.5,3}");
  EXPECT_TRUE(HasProperty(d, kCachedTextKey));
  EXPECT_TRUE(HasProperty(d, kCachedNumberKey));
  // Three requests ran the call once: the second text request is met from its property, and the
  // numbers are coerced from data that was already computed for the text.
  EXPECT_EQ(GetEvaluationCounters().calls[70], 1u);
  int32_t cases = 0;
  ASSERT_TRUE(CaseCountOfObject(d, &cases));
  EXPECT_EQ(cases, 2);
  // A change drops every form but the relation.
  PropagateValueChange(x);
  // The change was made to x, but d is computed from x, so the forms kept on d must go as well.
  EXPECT_FALSE(HasProperty(d, kCachedTextKey));
  EXPECT_FALSE(HasProperty(d, kCachedNumberKey));
  EXPECT_FALSE(HasProperty(d, kCachedDataKey));
}

TEST_F(ObjectAnswers, CategoriesAreCodedInNaturalOrderOfTheTexts) {
  const CellId v = fixtures::VariableOf("v", fixtures::TextsOf({"b", "a", "b", "", "c"}),
                                        fixtures::RelationOf(5));
  OwnedValue record;
  ASSERT_TRUE(CategoriesOfObject(v, record.out()));
  int32_t k = 0;
  ASSERT_TRUE(CategoryCountOfObject(v, &k));
  EXPECT_EQ(k, 3);
  BlockId codes = kNoBlock;
  CaseMappingBlock(record.id(), &codes);
  // The labels sort as a, b, c, so both b cases get 1, a gets 0 and c gets 2. The empty text gets
  // -1 and is not counted in k.
  EXPECT_EQ(Longs(codes), (std::vector<int32_t>{1, 0, 1, -1, 2}));
  const CellId target = GetCellFcdr(record.id());
  EXPECT_EQ(DescribeValue(target), "rel:3");
  EXPECT_EQ(DescribeValue(GetPropertyOr(target, kCategoryLabelsKey, kNoCell)), "t{a,b,c}");
  // Kept in -17; an object whose relation is unknown has none.
  EXPECT_EQ(GetPropertyOr(v, kCachedCategoriesKey, kNoCell), record.id());
  const CellId loose = NamedObjectForTest("loose");
  // The data is planted directly and no relation is given. The text can therefore be formed, but
  // the record fails for want of a source relation.
  ASSERT_TRUE(AddProperty(loose, kCachedDataKey, fixtures::TextsOf({"a"})));
  EXPECT_FALSE(CategoriesOfObject(loose, record.out()));
}

TEST_F(ObjectAnswers, MasksMarkMissingValuesInfinitiesAndUnselectedCases) {
  const CellId x = NumberVariable("x", {1, MissingValue, PlusInfinity, 4, 5});
  OwnedValue relation;
  ASSERT_TRUE(RelationOfObject(x, relation.out()));
  // The selector is given x's own relation, with a reference of its own, because a selector in a
  // different relation is refused.
  const CellId selector = fixtures::VariableOf(
      "s", fixtures::NumbersOf({1, 1, 0, MissingValue, 2}), RetainCellId(relation.id()));
  BlockId mask = kNoBlock;
  int32_t n = 0;
  ASSERT_TRUE(PrepareExclusionMask(x, selector, &mask, &n));
  EXPECT_EQ(n, 5);
  // Case 2 is missing and case 3 infinite. Case 4 has a good value but a missing selector entry,
  // so it is excluded too. Case 5 stays, since a selector entry of 2 selects just as 1 does.
  EXPECT_EQ(MaskBytes(mask), (std::vector<uint8_t>{0, 1, 1, 1, 0}));
  FreeBlock(mask);
  // An empty socket as the selector selects every case.
  const CellId socket = NamedObjectForTest("socket", 21);
  ASSERT_TRUE(PrepareExclusionMask(x, socket, &mask, &n));
  // Case 4 returns once the selector no longer speaks against it; the missing and infinite cases
  // stay excluded.
  EXPECT_EQ(MaskBytes(mask), (std::vector<uint8_t>{0, 1, 1, 0, 0}));
  FreeBlock(mask);
  // A selector in another relation is refused with 717.
  const CellId other = NumberVariable("o", {1, 1, 1, 1, 1});
  EXPECT_FALSE(PrepareExclusionMask(x, other, &mask, &n));
  EXPECT_EQ(GetErrorState().errorCode, kWrongRelationError);
  ClearError();
  // A selector of another case count fails the mask builder without an error of its own.
  const CellId shorter = NumberVariable("short", {1, 1});
  ASSERT_TRUE(NewBlockOfBytes(5, &mask));
  EXPECT_FALSE(ExcludeUnselectedCases(shorter, mask, 5));
  // So does a vector of another length than the cases.
  OwnedValue two(fixtures::NumbersOf({MissingValue, 1}));
  EXPECT_FALSE(ExcludeMissingOfCell(two.id(), mask, 5));
  EXPECT_FALSE(ErrorPending());
  FreeBlock(mask);
}

TEST_F(ObjectAnswers, GroupsAreTheCategoriesThatOccurAmongTheIncludedCases) {
  const CellId v = fixtures::VariableOf("v", fixtures::TextsOf({"c", "a", "b", "a", ""}),
                                        fixtures::RelationOf(5));
  BlockId mask = fixtures::MakeBlock(std::vector<uint8_t>{0, 0, 0, 0, 0});
  CaseGroups groups;
  ASSERT_TRUE(GroupCasesByCategory(v, mask, 5, &groups));
  EXPECT_EQ(groups.count, 3);
  // With a, b and c numbered 0, 1 and 2, the texts c, a, b, a give 2, 0, 1, 0. The empty text
  // belongs to no group.
  EXPECT_EQ(Longs(groups.groups), (std::vector<int32_t>{2, 0, 1, 0, -1}));
  EXPECT_EQ(DescribeValue(groups.labels), "t{a,b,c}");
  FreeCaseGroups(&groups);
  // With the b case excluded, b no longer occurs: c becomes group 1.
  ASSERT_TRUE(WriteBlockByte(mask, 2, 1));
  ASSERT_TRUE(GroupCasesByCategory(v, mask, 5, &groups));
  EXPECT_EQ(groups.count, 2);
  // The excluded case reads -1, the same as a case without a category. The remaining groups are
  // numbered without a gap, so c moves from 2 to 1.
  EXPECT_EQ(Longs(groups.groups), (std::vector<int32_t>{1, 0, -1, 0, -1}));
  EXPECT_EQ(DescribeValue(groups.labels), "t{a,c}");
  FreeCaseGroups(&groups);
  FreeBlock(mask);

  GroupedCases cases;
  ASSERT_TRUE(PrepareGroupedCases(v, kNoCell, &cases));
  EXPECT_EQ(cases.n, 5);
  // No selector is given, so the one excluded case is the last, whose empty text has no category.
  // It still counts in n, which covers all five cases.
  EXPECT_EQ(MaskBytes(cases.mask), (std::vector<uint8_t>{0, 0, 0, 0, 1}));
  EXPECT_EQ(cases.groups.count, 3);
  FreeGroupedCases(&cases);
}

// A record from a damaged file whose category numbers pass its count.
TEST_F(ObjectAnswers, ACategoryNumberPastTheCountIsNoCategory) {
  const CellId v = NamedObjectForTest("v");
  const CellId source = fixtures::RelationOf(4);
  // The relation and the record are planted as cached properties, so the answers come from them
  // and nothing is computed that could replace the bad numbers.
  ASSERT_TRUE(AddProperty(v, kCachedRelationKey, source));
  const CellId target = fixtures::RelationOf(2);
  ASSERT_TRUE(AddProperty(target, kCategoryLabelsKey, fixtures::TextsOf({"a", "b"})));
  CellId record = kNoCell;
  // With two categories the valid numbers are 0 and 1. The 5 lies well past them, and the 2 tests
  // the boundary, being equal to the count.
  ASSERT_TRUE(NewCaseMappingCell(fixtures::MakeBlock(std::vector<int32_t>{1, 5, 0, 2}), target,
                                 source, &record));
  // The mapping keeps its own reference to the target, so the test gives up the one it made.
  ReleaseCell(target);
  ASSERT_TRUE(AddProperty(v, kCachedCategoriesKey, record));
  BlockId mask = fixtures::MakeBlock(std::vector<uint8_t>{0, 0, 0, 0});
  CaseGroups groups;
  ASSERT_TRUE(GroupCasesByCategory(v, mask, 4, &groups));
  EXPECT_EQ(groups.count, 2);
  EXPECT_EQ(Longs(groups.groups), (std::vector<int32_t>{1, -1, 0, -1}));
  FreeCaseGroups(&groups);
  ASSERT_TRUE(ExcludeUncategorisedCases(v, mask, 4));
  // Cases 2 and 4, which got no group above, are the ones marked as excluded.
  EXPECT_EQ(MaskBytes(mask), (std::vector<uint8_t>{0, 1, 0, 1}));
  FreeBlock(mask);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(ObjectAnswers, ListsOfObjectsFailOnTheFirstFailure) {
  const CellId x = NumberVariable("x", {1, 2});
  const CellId nothing = NamedObjectForTest("nothing");
  OwnedValue list;
  // The same object may appear twice; each entry holds a reference of its own.
  ASSERT_TRUE(DataListOfObjects(fixtures::MakeBlock(std::vector<int32_t>{x, x}), 2, list.out()));
  EXPECT_EQ(DescribeValue(list.id()), "L[2]");
  // The first list is dropped before the cells are counted, so that its release cannot blur the
  // comparison below.
  list.Reset();
  const int32_t cells = static_cast<int32_t>(LiveCells().size());
  EXPECT_FALSE(
      DataListOfObjects(fixtures::MakeBlock(std::vector<int32_t>{x, nothing}), 2, list.out()));
  // The first element succeeds and the second fails. An unchanged count shows that the half-filled
  // list was given up along with the element it already held.
  EXPECT_EQ(static_cast<int32_t>(LiveCells().size()), cells);
  OwnedValue references;
  ASSERT_TRUE(RefValListOfObjects(fixtures::MakeBlock(std::vector<int32_t>{x}), references.out()));
  EXPECT_EQ(DescribeValue(references.id()), "r29[1]");
}

TEST_F(ObjectAnswers, RelationChecksFollowTheSocketChain) {
  const CellId x = NumberVariable("x", {1, 2});
  OwnedValue relation;
  ASSERT_TRUE(RelationOfObject(x, relation.out()));
  const CellId socket = NamedObjectForTest("socket", 21);
  // The empty socket leads to no object. The linked check lets that pass, while the stricter check
  // posts the wrong relation error.
  EXPECT_TRUE(CheckLinkedObjectRelation(socket, relation.id()));
  EXPECT_FALSE(CheckObjectRelation(socket, relation.id()));
  EXPECT_EQ(GetErrorState().errorCode, kWrongRelationError);
  ClearError();
  // With x as its first argument the socket leads to x, and it is x's relation that gets compared.
  ASSERT_TRUE(SetFirstArgument(socket, x));
  EXPECT_TRUE(CheckObjectRelation(socket, relation.id()));
  // The single-case relation is a different one from x's, so the connected socket is refused
  // against it.
  EXPECT_FALSE(CheckObjectRelation(socket, SingleCaseRelation()));
  ClearError();
}

}  // namespace
}  // namespace korvel
