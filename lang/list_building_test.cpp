/*
 * Checks the appending, totalling, reference list and rectangle calls, and the subscripting of
 * list items, by turning results into short strings. The fixtures build cells, OwnedValue holds
 * them for the length of a test, and OutcomeOf or DescribeValue gives the text to compare: the
 * value itself, an error number such as 725, or "false" for a silent failure. Ownership is checked
 * through reference counts and through LiveCells snapshots taken around a failing call. Such a
 * call can leave an error pending, so the tests clear it before they go on.
 */
#include "lang/list_building.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "lang/list_subscripts.h"
#include "os/headless/headless.h"
#include "store/cell_constructors.h"
#include "store/object_accessors.h"
#include "store/owned_value.h"
#include "testing/block_fixtures.h"
#include "testing/object_store.h"
#include "testing/value_description.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

using enum CellKind;
using fixtures::DescribeValue;
using fixtures::OutcomeOf;
using fixtures::ListOf;
using fixtures::LongsOf;
using fixtures::MakeBlock;
using fixtures::NumbersOf;
using fixtures::RefValListOf;
using fixtures::RefValOf;
using fixtures::ReadBlock;
using fixtures::StringOf;
using fixtures::TextsOf;

using ListBuilding = ObjectStoreTest;

// Folds success, posted error and silent failure into one string, so each case below is a single
// comparison.
std::string Append(CellId a, CellId b) {
  return OutcomeOf([&](CellId* out) { return AppendValues(a, b, out); });
}

TEST_F(ListBuilding, AppendByTheCommonKind) {
  OwnedValue oneTwo(NumbersOf({1, 2}));
  OwnedValue three(NumberCellForTest(3));
  OwnedValue texts(TextsOf({"a", "", "\xa5"}));
  OwnedValue word(StringOf("z"));
  OwnedValue longs(LongsOf({7, 8}));
  OwnedValue empty(NumbersOf({}));
  OwnedValue reference(RefValOf(NumberCellForTest(5)));
  OwnedValue references(RefValListOf({RefValOf(NumberCellForTest(6)), RefValOf(NumberCellForTest(7))}));
  OwnedValue list(ListOf({NumberCellForTest(1)}));
  // A single number joins as a one-element vector on either side, so swapping the operands changes
  // just the order.
  EXPECT_EQ(Append(oneTwo.id(), three.id()), "d{1,2,3}");
  EXPECT_EQ(Append(three.id(), oneTwo.id()), "d{3,1,2}");
  EXPECT_EQ(Append(oneTwo.id(), longs.id()), "d{1,2,7,8}");
  EXPECT_EQ(Append(three.id(), three.id()), "d{3,3}");
  EXPECT_EQ(Append(empty.id(), empty.id()), "d{}");
  // A number meets a text as text.
  EXPECT_EQ(Append(oneTwo.id(), texts.id()), "t{1,2,a,,\xa5}");
  EXPECT_EQ(Append(word.id(), three.id()), "t{z,3}");
  EXPECT_EQ(Append(texts.id(), texts.id()), "t{a,,\xa5,a,,\xa5}");
  // References make reference lists; an empty typed vector is an empty list.
  EXPECT_EQ(Append(references.id(), reference.id()), "r29[3]");
  EXPECT_EQ(Append(empty.id(), reference.id()), "r29[1]");
  // Unlike the empty vector above, the number 3 holds an element that is no reference, so the
  // append fails and posts nothing.
  EXPECT_EQ(Append(reference.id(), three.id()), "false");
  EXPECT_EQ(Append(oneTwo.id(), list.id()), "725");
}

TEST_F(ListBuilding, AppendedReferencesAreHeldByTheNewList) {
  OwnedValue reference(RefValOf(NumberCellForTest(5)));
  // Taken before the append, since the checks below compare against this count and not against a
  // fixed number.
  const uint16_t count = GetCellRefCount(reference.id());
  OwnedValue joined;
  ASSERT_TRUE(AppendValues(reference.id(), reference.id(), joined.out()));
  // The same cell went in as both operands and fills both elements, and the new list holds it once
  // for each, hence plus two.
  EXPECT_EQ(GetCellRefCount(reference.id()), count + 2);
  EXPECT_EQ(ReadBlock<CellId>(GetCellFcdr(joined.id())),
            (std::vector<CellId>{reference.id(), reference.id()}));
  // Letting the list go must give back both holds; a count still above the start would mean a
  // leaked reference.
  joined.Reset();
  EXPECT_EQ(GetCellRefCount(reference.id()), count);
}

TEST_F(ListBuilding, AppendListWalksTheValuesOfAList) {
  OwnedValue list(RefValListOf({RefValOf(NumbersOf({1, 2})), RefValOf(NumberCellForTest(3)),
                              RefValOf(StringOf("a"))}));
  // The numbers build up to {1,2,3} first; the text "a" then turns the whole result into a text
  // vector, so the earlier numbers show up as texts.
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return AppendListElements(list.id(), out); }),
            "t{1,2,3,a}");
  // An append that fails leaves what was built so far.
  OwnedValue withList(RefValListOf({RefValOf(NumbersOf({1})), RefValOf(ListOf({NumberCellForTest(9)})),
                                  RefValOf(NumberCellForTest(2))}));
  // The walk gives {1}, then fails on the list item, then appends 2 to what was kept, which makes
  // {1,2}.
  OwnedValue built;
  ASSERT_TRUE(AppendListElements(withList.id(), built.out()));
  EXPECT_EQ(DescribeValue(built.id()), "d{1,2}");
  // The call returned true although one append inside it failed, so an error may still be pending
  // and would disturb the next outcome.
  ClearError();
  OwnedValue none(RefValListOf({}));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return AppendListElements(none.id(), out); }), "d{}");
}

TEST_F(ListBuilding, RelationOfTheListsTotalCaseCount) {
  CellId three = kNoCell;
  CellId four = kNoCell;
  CellId huge = kNoCell;
  ASSERT_TRUE(NewRelationCell(3, &three));
  ASSERT_TRUE(NewRelationCell(4, &four));
  ASSERT_TRUE(NewRelationCell(2000000000, &huge));
  OwnedValue relations[] = {OwnedValue(three), OwnedValue(four), OwnedValue(huge)};
  // The relation is the second argument of RefValOf. The third one here is an integer cell and
  // counts 0, so the total is 3 + 4 + 0 = 7.
  OwnedValue list(RefValListOf({RefValOf(NumberCellForTest(1), three), RefValOf(NumberCellForTest(1), four),
                              RefValOf(NumberCellForTest(1), IntegerCellForTest(9))}));
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return RelationOfListTotal(list.id(), out); }), "rel:7");
  // A total past 2147483647 cases posts 714 rather than wrap.
  OwnedValue big(RefValListOf({RefValOf(NumberCellForTest(1), huge), RefValOf(NumberCellForTest(1), huge)}));
  // Twice 2000000000 is 4000000000, which would wrap to -294967296 in a signed 32-bit count.
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return RelationOfListTotal(big.id(), out); }), "714");
}

TEST_F(ListBuilding, ReferenceListOfObjects) {
  const CellId a = ObjectCellForTest();
  const CellId b = ObjectCellForTest();
  OwnedValue list;
  ASSERT_TRUE(ReferenceListOfObjects(MakeBlock(std::vector<CellId>{a, b, a}), list.out()));
  EXPECT_EQ(DescribeValue(list.id()), "r34[3]");
  const std::vector<CellId> elements = ReadBlock<CellId>(GetCellFcdr(list.id()));
  OwnedValue own;
  ASSERT_TRUE(GetObjectReference(a, own.out()));
  // Both places of a hold the very cell that GetObjectReference gives for it, so a repeated object
  // shares one reference cell.
  EXPECT_EQ(elements[0], own.id());
  EXPECT_EQ(elements[2], own.id());
  EXPECT_NE(elements[1], own.id());
  // An id that is no object fails the list and keeps nothing.
  const std::vector<CellId> before = LiveCells();
  OwnedValue failed;
  // The block mixes a valid object with a reference cell, so a reference made for b must not
  // outlive the failed call.
  EXPECT_FALSE(ReferenceListOfObjects(MakeBlock(std::vector<CellId>{b, own.id()}), failed.out()));
  ClearError();
  EXPECT_EQ(LiveCells(), before);
}

TEST_F(ListBuilding, RectanglesAsValuesAndBack) {
  EXPECT_EQ(OutcomeOf([](CellId* out) { return RectToValue(PixelRect{1, -2, 300, 4}, out); }),
            "w{1,-2,300,4}");
  OwnedValue corners(LongsOf({10, 20, 70000, -1, 99}));
  PixelRect rect;
  // 70000 keeps its low 16 bits, 70000 - 65536 = 4464; -1 stays -1, and the fifth element, 99, is
  // ignored.
  ASSERT_TRUE(ValueToRect(corners.id(), &rect));
  EXPECT_EQ(rect, (PixelRect{10, 20, 4464, -1}));
  OwnedValue three(NumbersOf({1, 2, 3}));
  EXPECT_FALSE(ValueToRect(three.id(), &rect));
  // Three elements are too few for a rectangle, and the refusal must leave no error behind.
  EXPECT_FALSE(ErrorPending());
}

// Every item of a list subscripted by one index value, or each by its own.
TEST_F(ListBuilding, ListItemsSubscripted) {
  OwnedValue list(ListOf({NumbersOf({10, 11, 12}), TextsOf({"a", "b", "c"})}));
  OwnedValue index(LongsOf({2, -1}));
  OwnedValue each;
  // Subscripts count from 0, so 2 picks the third element of each item; -1 picks nothing and gives
  // a missing number or an empty text.
  ASSERT_TRUE(SubscriptEachListItem(list.id(), index.id(), each.out()));
  const std::vector<CellId> items = ReadBlock<CellId>(GetCellFcdr(each.id()));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(DescribeValue(items[0]), "d{12,nan}");
  EXPECT_EQ(DescribeValue(items[1]), "t{c,}");
  OwnedValue indices(ListOf({LongsOf({0}), LongsOf({1, 1})}));
  OwnedValue pairwise;
  // Index value i goes with item i: {0} takes a single number out of the first item, and {1,1}
  // takes "b" twice from the second.
  ASSERT_TRUE(SubscriptListItemsPairwise(list.id(), indices.id(), pairwise.out()));
  const std::vector<CellId> pairs = ReadBlock<CellId>(GetCellFcdr(pairwise.id()));
  EXPECT_EQ(DescribeValue(pairs[0]), "n:10");
  EXPECT_EQ(DescribeValue(pairs[1]), "t{b,b}");
  OwnedValue one(ListOf({LongsOf({0})}));
  // Two items against one index value: the lengths differ, so the call is refused.
  EXPECT_EQ(OutcomeOf([&](CellId* out) { return SubscriptListItemsPairwise(list.id(), one.id(), out); }),
            "false beep");
  // An item that cannot be subscripted fails the new list, which is let go.
  const std::vector<CellId> before = LiveCells();
  OwnedValue texts(ListOf({NumbersOf({1}), TextsOf({"x"})}));
  OwnedValue textIndex(TextsOf({"1", "2"}));
  OwnedValue failed;
  EXPECT_FALSE(SubscriptEachListItem(list.id(), textIndex.id(), failed.out()));
  ClearError();
  // Both values were made after the snapshot, so they have to go before the live cells can match
  // it again.
  texts.Reset();
  textIndex.Reset();
  EXPECT_EQ(LiveCells(), before);
}

}  // namespace
}  // namespace korvel
