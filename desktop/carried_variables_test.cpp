// Carrying a variable's cases by an index block: numbers, integers and text in index order,
// which variables go as text, and a text of the wrong length refused.

#include "desktop/carried_variables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/variable_relations.h"
#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "store/object_pairs.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/block_fixtures.h"
#include "testing/counted_text.h"
#include "testing/document_for_test.h"
#include "testing/member_variables.h"
#include "testing/object_store.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

using fixtures::Counted;
using fixtures::NewRelationForTest;

// Checks carrying a variable's values from a source relation into a new member of a target
// relation. One route picks the cases through a block of indices; the other groups the values once
// and then carries one group's run at a time. The tests read a carried variable back through
// NewestMember, which relies on RelationMembers listing the latest member last. The other tests
// cover refused input, where the target must gain no member, and the choice of which objects count
// as text variables.
class CarriedVariables : public NewDocumentTest {
 protected:
  static CellId NewestMember(CellId relation) {
    const std::vector<CellId> members = RelationMembers(relation);
    return members.empty() ? kNoCell : members.back();
  }
};

TEST_F(CarriedVariables, NumbersIntegersAndTextFollowTheIndicesInTheirOwnKinds) {
  const CellId source = NewRelationForTest("source", 5);
  const CellId x = fixtures::NumberMemberForTest(source, "x", {1.5, 2.5, 3.5, 4.5, 5.5});
  const CellId k = fixtures::LongMemberForTest(source, "k", {10, 20, 30, 40, 50});
  const CellId t = fixtures::TextMemberForTest(source, "t", {"a", "bb", "", "dddd", "e"});
  ASSERT_FALSE(VariableCarriesText(x));
  ASSERT_FALSE(VariableCarriesText(k));
  ASSERT_TRUE(VariableCarriesText(t));

  // Fewer cases than the source, one case twice, the last first.
  const BlockId indices = fixtures::MakeBlock<int32_t>({4, 0, 2, 2});
  const CellId target = NewRelationForTest("target", 4);
  // The last two arguments are the number of indices and the number of source cases they refer to.
  // Entry i of the new member is the source value at indices[i], so {4, 0, 2, 2} picks 5.5, 1.5,
  // 3.5 and 3.5 again.
  ASSERT_TRUE(CarryVariableThroughIndex(x, target, Counted("x2"), indices, 4, 5));
  const CellId x2 = NewestMember(target);
  EXPECT_EQ(NameOfObjectForTest(x2), "x2");
  EXPECT_EQ(fixtures::NumbersOfMember(x2), (std::vector<double>{5.5, 1.5, 3.5, 3.5}));

  // The same index block serves all three carries and is freed by the test at the end, so a carry
  // must neither change it nor take it over.
  ASSERT_TRUE(CarryVariableThroughIndex(k, target, Counted("k2"), indices, 4, 5));
  EXPECT_EQ(fixtures::LongsOfMember(NewestMember(target)),
            (std::vector<int32_t>{50, 10, 30, 30}));

  ASSERT_TRUE(CarryVariableThroughIndex(t, target, Counted("t2"), indices, 4, 5));
  const CellId t2 = NewestMember(target);
  EXPECT_EQ(NameOfObjectForTest(t2), "t2");
  EXPECT_TRUE(VariableCarriesText(t2));
  EXPECT_EQ(fixtures::TextOfMember(t2), (std::vector<std::string>{"e", "a", "", ""}));
  // Members are listed in the order they were carried, which is what NewestMember depends on.
  EXPECT_EQ(fixtures::MemberNamesForTest(target), (std::vector<std::string>{"x2", "k2", "t2"}));
  EXPECT_FALSE(ErrorPending());
  FreeBlock(indices);
}

// Two groups of cases, {0, 3} and {1, 4}, case 2 left out: a group's values make the
// variable that the group's case indices make.
TEST_F(CarriedVariables, GroupedValuesMakeWhatEachGroupsIndicesMake) {
  const CellId source = NewRelationForTest("source", 5);
  const CellId x = fixtures::NumberMemberForTest(source, "x", {1.5, 2.5, 3.5, 4.5, 5.5});
  const CellId k = fixtures::LongMemberForTest(source, "k", {10, 20, 30, 40, 50});
  const CellId t = fixtures::TextMemberForTest(source, "t", {"a", "b", "c", "d", "e"});
  CasePositions positions;
  // The list gives each case its group, with -1 for a case in no group. A position counts the
  // earlier cases of the same group: case 3 is the second of group 0 and so gets position 1, while
  // case 2 gets -1.
  ASSERT_TRUE(PositionsOfGroups(std::vector<int32_t>{0, 1, -1, 0, 1}, 2, &positions));
  EXPECT_EQ(positions.positions, (std::vector<int32_t>{0, 0, -1, 1, 1}));
  EXPECT_EQ(positions.groups, (std::vector<int32_t>{0, 1, -1, 0, 1}));
  EXPECT_EQ(positions.counts, (std::vector<int32_t>{2, 2}));
  GroupedRuns grouped;
  // Text is not grouped. The result is false with no error pending, so a false return here does
  // not mean that something failed.
  EXPECT_FALSE(GroupVariableValues(t, positions, &grouped));
  EXPECT_FALSE(ErrorPending());
  // Group 0 holds cases 0 and 3, so x gives 1.5 and 4.5; group 1 holds cases 1 and 4, so x gives
  // 2.5 and 5.5. The 3.5 of case 2 belongs to neither.
  const std::vector<double> xs[] = {{1.5, 4.5}, {2.5, 5.5}};
  const std::vector<int32_t> ks[] = {{10, 40}, {20, 50}};
  // Two cases, because each group has two values.
  const CellId target = NewRelationForTest("target", 2);
  ASSERT_TRUE(GroupVariableValues(x, positions, &grouped));
  for (int32_t g = 0; g < 2; ++g) {
    ASSERT_TRUE(CarryGroupedRun(grouped, static_cast<size_t>(g), target, Counted("x2")));
    EXPECT_EQ(fixtures::NumbersOfMember(NewestMember(target)), xs[g]) << g;
  }
  // The same record serves the next variable; a group left over goes with its record.
  {
    GroupedRuns kRuns;
    ASSERT_TRUE(GroupVariableValues(k, positions, &kRuns));
    ASSERT_TRUE(CarryGroupedRun(kRuns, 0, target, Counted("k2")));
    EXPECT_EQ(fixtures::LongsOfMember(NewestMember(target)), ks[0]);
  }
  // Both runs of x have been carried out of this record by now, and grouping k fills it again.
  ASSERT_TRUE(GroupVariableValues(k, positions, &grouped));
  ASSERT_TRUE(CarryGroupedRun(grouped, 1, target, Counted("k2")));
  EXPECT_EQ(fixtures::LongsOfMember(NewestMember(target)), ks[1]);
  // A group is carried once, and there is none past the last.
  EXPECT_FALSE(CarryGroupedRun(grouped, 1, target, Counted("twice")));
  // Clears whatever the refusal posted, so that it cannot affect the next call.
  ClearError();
  EXPECT_FALSE(CarryGroupedRun(grouped, 2, target, Counted("past the end")));
  ClearError();
  // Two members come from x and two from k; the two refused carries added none.
  EXPECT_EQ(RelationMembers(target).size(), 4u);
}

TEST_F(CarriedVariables, AGroupOutsideTheGroupsGivesNoPositions) {
  struct Case {
    std::vector<int32_t> groups;
    int32_t count;
  };
  // With 2 groups the valid numbers are 0 and 1, so 2 is one too many, and -2 is not the mark -1
  // for a case left out. With 0 groups even group 0 is outside, and a negative count is refused
  // although there is no case to check.
  const Case cases[] = {{{0, 2}, 2}, {{0, -2}, 2}, {{0}, 0}, {{}, -1}};
  for (const Case& c : cases) {
    CasePositions positions;
    EXPECT_FALSE(PositionsOfGroups(std::vector<int32_t>(c.groups), c.count, &positions))
        << c.groups.size() << " " << c.count;
  }
  // These refusals are reported by the return value alone.
  EXPECT_FALSE(ErrorPending());
}

TEST_F(CarriedVariables, ATextOfAnotherLengthBeepsAndMakesNothing) {
  const CellId source = NewRelationForTest("source", 3);
  const CellId t = fixtures::TextMemberForTest(source, "t", {"a", "b", "c"});
  // Each index lies within the text's 3 items, so the claimed count of 4 is the one thing wrong
  // with the call.
  const BlockId indices = fixtures::MakeBlock<int32_t>({2, 1, 0});
  const CellId target = NewRelationForTest("target", 3);
  // The count is read beforehand because the check is for exactly one more beep, whatever was
  // counted earlier.
  const int beeps = os::Headless().BeepCount();
  // The indices claim to refer to 4 cases: the text's 3 items do not match them.
  EXPECT_FALSE(CarryVariableThroughIndex(t, target, Counted("t2"), indices, 3, 4));
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 1);
  EXPECT_TRUE(RelationMembers(target).empty());
  EXPECT_FALSE(ErrorPending());
  FreeBlock(indices);
}

TEST_F(CarriedVariables, MoreIndicesThanTheBlockHoldsAreRefused) {
  const CellId source = NewRelationForTest("source", 3);
  const CellId x = fixtures::NumberMemberForTest(source, "x", {1, 2, 3});
  const CellId t = fixtures::TextMemberForTest(source, "t", {"a", "b", "c"});
  // Two entries, while both calls below claim three; the third would be read past the end of the
  // block. The target has 3 cases to match the claim, so the short block is the only mismatch.
  // Numbers and text are both tried, since each must check the block.
  const BlockId indices = fixtures::MakeBlock<int32_t>({2, 1});
  const CellId target = NewRelationForTest("target", 3);
  EXPECT_FALSE(CarryVariableThroughIndex(x, target, Counted("x2"), indices, 3, 3));
  ClearError();
  EXPECT_FALSE(CarryVariableThroughIndex(t, target, Counted("t2"), indices, 3, 3));
  ClearError();
  EXPECT_TRUE(RelationMembers(target).empty());
  FreeBlock(indices);
}

TEST_F(CarriedVariables, OnlyVariableWindowsThatAreNoCompanionsAndHoldTextGoAsText) {
  const CellId source = NewRelationForTest("source", 2);
  const CellId numbers = fixtures::NumberMemberForTest(source, "n", {1, 2});
  const CellId text = fixtures::TextMemberForTest(source, "t", {"a", "b"});
  // A stored value beside a cached text: the text wins.
  const CellId both = fixtures::NumberMemberForTest(source, "b", {1, 2});
  // Adds a cached text to a member that already has stored numbers, so that both sources are
  // present at once.
  ASSERT_TRUE(AddProperty(both, kCachedTextKey, fixtures::TextsOf({"1", "2"})));
  // Neither stored values nor text: an empty variable is a text one...
  const CellId empty = WindowObjectForTest(25, 64);
  // ...unless it stands for another object.
  const CellId companion = WindowObjectForTest(25, 64);
  // The companion is built exactly like the empty variable above; this link is the only difference
  // and turns the answer from true to false.
  LinkPair31(numbers, companion);
  // Has the same kind number, 25, as the window objects above but no state block, which is enough
  // to rule it out.
  const CellId noState = NamedObjectForTest("s", 25);
  const CellId plotKind = WindowObjectForTest(19, 64);

  struct Case {
    const char* what;
    CellId object;
    bool text;
  };
  const Case cases[] = {
      {"numbers", numbers, false},        {"text", text, true},
      {"both", both, true},               {"empty", empty, true},
      {"companion", companion, false},    {"no state block", noState, false},
      {"another kind", plotKind, false},  {"no object", kNoCell, false},
  };
  // The row's label is printed on a mismatch, so a failure names the object concerned.
  for (const Case& c : cases) EXPECT_EQ(VariableCarriesText(c.object), c.text) << c.what;
}

}  // namespace
}  // namespace korvel
