// Sort on Y, Carry X's and Rank: numeric orders, carried values and ranks against R's
// order() and rank(), alphabetic ones against a plain stable sort by the natural text
// order, the edge cases of both, and the two options dialogs run by script.

#include "desktop/sort_and_rank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "desktop/document_objects.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/variable_relations.h"
#include "foundation/error_state.h"
#include "foundation/preferences_record.h"
#include "foundation/preferences_store.h"
#include "lang/object_answers.h"
#include "numeric/special_values.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "store/block_store.h"
#include "store/id_lists.h"
#include "store/natural_text_order.h"
#include "store/owned_value.h"
#include "store/property_keys.h"
#include "store/property_table.h"
#include "testing/counted_text.h"
#include "testing/document_for_test.h"
#include "testing/member_variables.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using fixtures::NewRelationForTest;
using fixtures::Shown;
using os::DialogAction;

// One expected sort. The order holds 1-based case numbers of the source, and its length is the
// case count of the sorted relation, which is below the source's when excluded cases are omitted.
struct SortRow {
  int selector;
  int ascending;
  int append;
  std::vector<int32_t> order;
  std::vector<double> key;
  std::vector<double> carried;
  std::vector<std::string> texts;
};

// One expected ranking, with an entry for each case of the source: ranks count from 1 and excluded
// cases are missing.
struct RankRow {
  int selector;
  int ascending;
  int average;
  std::vector<double> ranks;
};

// The row types and M stand above the include so that the tables in it can name them.
constexpr double M = MissingValue;
#include "testdata/sort_rank/sort_rank_cases.inc"

// The caller owns the block and frees it; SortOnYCarryX only reads the ids.
BlockId ListOf(const std::vector<CellId>& variables) {
  BlockId block = kNoBlock;
  EXPECT_TRUE(NewBlock(0, &block));
  for (const CellId variable : variables) EXPECT_TRUE(AppendIdToBlock(block, variable));
  return block;
}

// Writes the live preferences record, past the dialogs, so nothing is marked as changed and no
// cached property is dropped.
void SetSortOptions(bool numeric, bool ascending, bool append) {
  PreferenceOptions& options = MutablePreferenceOptions();
  options.sortNumeric = numeric ? 1 : 0;
  options.sortAscending = ascending ? 1 : 0;
  options.sortAppendMissing = append ? 1 : 0;
}

void SetRankOptions(bool numeric, bool ascending, bool average) {
  PreferenceOptions& options = MutablePreferenceOptions();
  options.rankNumeric = numeric ? 1 : 0;
  options.rankAscending = ascending ? 1 : 0;
  options.rankAverageTies = average ? 1 : 0;
}

// The options live in one record shared by the whole test program. Resetting them on both sides of
// a test keeps one test's settings out of the next and gives each test the defaults to start from.
class SortAndRank : public NewDocumentTest {
 protected:
  void SetUp() override {
    NewDocumentTest::SetUp();
    ResetPreferenceOptions();
  }
  void TearDown() override {
    ResetPreferenceOptions();
    NewDocumentTest::TearDown();
  }
  // Sorts the variables and hands back the relation the sort made, or kNoCell.
  static CellId Sorted(const std::vector<CellId>& variables, CellId selector) {
    // The sort returns nothing, so the new relation is found by comparing the document's objects
    // before and after.
    const std::vector<CellId> before = DocumentObjects();
    const std::set<CellId> known(before.begin(), before.end());
    const BlockId list = ListOf(variables);
    SortOnYCarryX(list, selector);
    FreeBlock(list);
    for (const CellId object : DocumentObjects()) {
      // The carried variables are new objects too; having members is what tells the relation from
      // them.
      if (!known.contains(object) && !RelationMembers(object).empty()) return object;
    }
    return kNoCell;
  }
  static CellId OnlySelected() {
    // RankVariable selects the variable it made and nothing else, which makes the selection the
    // way to reach it. No icon or several give kNoCell.
    const std::vector<CellId> selected = SelectedIcons();
    return selected.size() == 1 ? selected.front() : kNoCell;
  }
  static std::vector<double> Ranked(CellId variable, CellId selector) {
    RankVariable(variable, selector);
    return fixtures::NumbersOfMember(OnlySelected());
  }
};

// The rows share one source. Each sort adds another relation with the same member names, which
// does no harm because Sorted returns only the one that is new.
TEST_F(SortAndRank, NumericSortsCarryTheirVariablesInTheOrderRGives) {
  const CellId source = NewRelationForTest("source", 12);
  const CellId x = fixtures::NumberMemberForTest(source, "x", kSortKey);
  const CellId y = fixtures::NumberMemberForTest(source, "y", kSortCarried);
  const CellId t = fixtures::TextMemberForTest(source, "t", kSortTexts);
  const CellId s = fixtures::NumberMemberForTest(source, "s", kSortSelector);
  for (const SortRow& row : kSortRows) {
    SCOPED_TRACE(testing::Message() << "selector " << row.selector << " ascending "
                                    << row.ascending << " append " << row.append);
    SetSortOptions(true, row.ascending != 0, row.append != 0);
    const CellId sorted = Sorted({x, y, t}, row.selector != 0 ? s : kNoCell);
    ASSERT_NE(sorted, kNoCell);
    EXPECT_EQ(NameOfObjectForTest(sorted), row.selector != 0 ? "x:s" : "x");
    // Members stand in the order of the list, with the indices last because they are made after
    // the carrying loop.
    EXPECT_EQ(fixtures::MemberNamesForTest(sorted),
              (std::vector<std::string>{"x", "y", "t", "Unsort Indices"}));
    int32_t cases = 0;
    EXPECT_TRUE(CaseCountOfObject(fixtures::MemberNamedForTest(sorted, "x"), &cases));
    EXPECT_EQ(cases, static_cast<int32_t>(row.order.size()));
    // Shown turns the numbers into text, with "M" for missing, so that missing cases take part in
    // the comparison.
    EXPECT_EQ(Shown(fixtures::NumbersOfMember(fixtures::MemberNamedForTest(sorted, "x"))),
              Shown(row.key));
    EXPECT_EQ(Shown(fixtures::NumbersOfMember(fixtures::MemberNamedForTest(sorted, "y"))),
              Shown(row.carried));
    EXPECT_EQ(fixtures::TextOfMember(fixtures::MemberNamedForTest(sorted, "t")), row.texts);
    EXPECT_EQ(fixtures::LongsOfMember(fixtures::MemberNamedForTest(sorted, "Unsort Indices")),
              row.order);
    EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  }
}

// x and s are passed by id, so it does not matter that each ranking moves the selection to its own
// result.
TEST_F(SortAndRank, NumericRanksAreWhatRGives) {
  const CellId source = NewRelationForTest("source", 12);
  const CellId x = fixtures::NumberMemberForTest(source, "x", kSortKey);
  const CellId s = fixtures::NumberMemberForTest(source, "s", kSortSelector);
  for (const RankRow& row : kRankRows) {
    SCOPED_TRACE(testing::Message() << "selector " << row.selector << " ascending "
                                    << row.ascending << " average " << row.average);
    SetRankOptions(true, row.ascending != 0, row.average != 0);
    const CellId selector = row.selector != 0 ? s : kNoCell;
    EXPECT_EQ(Shown(Ranked(x, selector)), Shown(row.ranks));
    // Read after the ranking above, whose variable is still the one selected. The selector's name
    // follows that of the variable.
    EXPECT_EQ(NameOfObjectForTest(OnlySelected()), row.selector != 0 ? "Rank:x:s" : "Rank:x");
  }
}

// What a plain loop gives: the selected cases stably sorted by the natural text order, in
// either direction, then the others in case order when they are appended.
std::vector<int32_t> PlainTextOrder(const std::vector<std::string>& items,
                                    const std::vector<double>& selector, bool ascending,
                                    bool append) {
  std::vector<int32_t> included;
  std::vector<int32_t> excluded;
  for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i) {
    (selector[static_cast<size_t>(i)] != 0 ? included : excluded).push_back(i);
  }
  // Descending swaps the arguments instead of reversing the result. Reversing would also turn
  // equal items round, while here the two "b" of kNaturalItems, cases 0 and 12, stay in that order
  // in both directions.
  const auto less = [&](int32_t a, int32_t b) {
    const CountedString& first = fixtures::Counted(items[static_cast<size_t>(a)]);
    const CountedString& second = fixtures::Counted(items[static_cast<size_t>(b)]);
    return ascending ? NaturalTextLess(first, second) : NaturalTextLess(second, first);
  };
  std::stable_sort(included.begin(), included.end(), less);
  // The excluded cases go to the end in case order, whatever the direction of the sort.
  if (append) included.insert(included.end(), excluded.begin(), excluded.end());
  return included;
}

// Ranks from 1 by the same loop: positions in the ascending stable order, tied items (neither
// before the other) sharing their mean position when averaged; unselected cases missing.
std::vector<double> PlainTextRanks(const std::vector<std::string>& items,
                                   const std::vector<double>& selector, bool average) {
  // Ascending and without appended cases, since text ranks ignore the direction and give
  // unselected cases no position.
  const std::vector<int32_t> order = PlainTextOrder(items, selector, true, false);
  std::vector<double> ranks(items.size(), M);
  // Tied means equivalent in the natural order, which is what the sort itself sees, and not
  // necessarily equal character by character.
  const auto tied = [&](int32_t a, int32_t b) {
    const CountedString& first = fixtures::Counted(items[static_cast<size_t>(a)]);
    const CountedString& second = fixtures::Counted(items[static_cast<size_t>(b)]);
    return !NaturalTextLess(first, second) && !NaturalTextLess(second, first);
  };
  for (size_t from = 0; from < order.size();) {
    size_t to = from + 1;
    while (average && to < order.size() && tied(order[from], order[to])) ++to;
    // The group covers ranks from + 1 to to. For the items b, a, b the tied pair has from 1 and to
    // 3, so both get (2 + 3) / 2 = 2.5. Without averaging a group is a single item: from 1 and to
    // 2 give (2 + 2) / 2 = 2.
    const double mean = (static_cast<double>(from + 1) + static_cast<double>(to)) / 2;
    for (size_t k = from; k < to; ++k) ranks[static_cast<size_t>(order[k])] = mean;
    // A group has at least one item, so the loop moves on each time and ends.
    from = to;
  }
  return ranks;
}

// The items mix digit runs of different length, a leading zero, both letter cases, exact repeats
// and an empty text, the places where a natural order can part from a plain one.
const std::vector<std::string> kNaturalItems = {
    "b", "a10", "a9", "A9", "", "x10y", "x2y", "a9", "B", "10", "9", "a09", "b", "Zeta", "z"};
// Runs parallel to the items and leaves out cases 5 and 10, "x10y" and "9".
const std::vector<double> kNaturalSelector = {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1};

TEST_F(SortAndRank, AlphabeticSortsFollowAPlainStableSortByTheNaturalOrder) {
  const CellId source = NewRelationForTest("source", 15);
  const CellId t = fixtures::TextMemberForTest(source, "t", kNaturalItems);
  std::vector<double> numbers(kNaturalItems.size());
  // Each case carries its own 0-based number, so the sorted n shows directly which source case
  // every row came from.
  std::iota(numbers.begin(), numbers.end(), 0.0);
  const CellId n = fixtures::NumberMemberForTest(source, "n", numbers);
  const CellId s = fixtures::NumberMemberForTest(source, "s", kNaturalSelector);
  // Stands in for "no selector" in the plain loop, which always expects one value per item.
  const std::vector<double> all(kNaturalItems.size(), 1.0);
  for (const bool selected : {false, true}) {
    for (const bool ascending : {true, false}) {
      for (const bool append : {false, true}) {
        SCOPED_TRACE(testing::Message() << "selector " << selected << " ascending "
                                        << ascending << " append " << append);
        SetSortOptions(false, ascending, append);
        const std::vector<int32_t> order =
            PlainTextOrder(kNaturalItems, selected ? kNaturalSelector : all, ascending, append);
        const CellId sorted = Sorted({t, n}, selected ? s : kNoCell);
        ASSERT_NE(sorted, kNoCell);
        std::vector<int32_t> cases;
        std::vector<std::string> items;
        std::vector<double> carried;
        for (const int32_t i : order) {
          // The plain order is 0-based, while Unsort Indices counts cases from 1.
          cases.push_back(i + 1);
          items.push_back(kNaturalItems[static_cast<size_t>(i)]);
          carried.push_back(static_cast<double>(i));
        }
        EXPECT_EQ(fixtures::LongsOfMember(fixtures::MemberNamedForTest(sorted, "Unsort Indices")),
                  cases);
        EXPECT_EQ(fixtures::TextOfMember(fixtures::MemberNamedForTest(sorted, "t")), items);
        EXPECT_EQ(fixtures::NumbersOfMember(fixtures::MemberNamedForTest(sorted, "n")), carried);
      }
    }
  }
}

TEST_F(SortAndRank, AlphabeticRanksAscendWhateverTheDirection) {
  const CellId source = NewRelationForTest("source", 15);
  const CellId t = fixtures::TextMemberForTest(source, "t", kNaturalItems);
  const CellId s = fixtures::NumberMemberForTest(source, "s", kNaturalSelector);
  const std::vector<double> all(kNaturalItems.size(), 1.0);
  for (const bool selected : {false, true}) {
    for (const bool average : {true, false}) {
      // Computed outside the direction loop on purpose: both directions have to give this same
      // answer.
      const std::vector<double> expected =
          PlainTextRanks(kNaturalItems, selected ? kNaturalSelector : all, average);
      for (const bool ascending : {true, false}) {
        SCOPED_TRACE(testing::Message() << "selector " << selected << " average " << average
                                        << " ascending " << ascending);
        SetRankOptions(false, ascending, average);
        EXPECT_EQ(Shown(Ranked(t, selected ? s : kNoCell)), Shown(expected));
      }
    }
  }
}

TEST_F(SortAndRank, TheRanksOfThreeOneThreeAndOfBAC) {
  const CellId source = NewRelationForTest("source", 3);
  const CellId x = fixtures::NumberMemberForTest(source, "x", {3, 1, 3});
  const CellId t = fixtures::TextMemberForTest(source, "t", {"b", "a", "c"});
  SetRankOptions(true, true, true);
  // In ascending order the 1 has rank 1 and the two 3s share ranks 2 and 3, so each gets 2.5.
  EXPECT_EQ(Ranked(x, kNoCell), (std::vector<double>{2.5, 1, 2.5}));
  SetRankOptions(true, true, false);
  // Without averaging the tied 3s take 2 and 3 in case order.
  EXPECT_EQ(Ranked(x, kNoCell), (std::vector<double>{2, 1, 3}));
  SetRankOptions(true, false, true);
  // Descending, the 3s come first and share ranks 1 and 2, which leaves 3 for the 1.
  EXPECT_EQ(Ranked(x, kNoCell), (std::vector<double>{1.5, 3, 1.5}));
  for (const bool ascending : {true, false}) {
    SetRankOptions(false, ascending, true);
    EXPECT_EQ(Ranked(t, kNoCell), (std::vector<double>{2, 1, 3})) << ascending;
  }
}

// An empty ranking is no failure: the variable is still made and selected, with a missing rank for
// each of its three cases.
TEST_F(SortAndRank, NoIncludedCaseGivesMissingRanks) {
  const CellId source = NewRelationForTest("source", 3);
  const CellId x = fixtures::NumberMemberForTest(source, "x", {M, M, M});
  SetRankOptions(true, true, true);
  EXPECT_EQ(Shown(Ranked(x, kNoCell)), (std::vector<std::string>{"M", "M", "M"}));
}

TEST_F(SortAndRank, ARankNameIsFittedTo200Pixels) {
  const CellId source = NewRelationForTest("source", 2);
  const std::string longName(120, 'w');
  const CellId x = fixtures::NumberMemberForTest(source, longName, {2, 1});
  RankVariable(x, kNoCell);
  const std::string name = NameOfObjectForTest(OnlySelected());
  // The prefix takes 5 characters and the ellipsis 1, so more than 6 means that some of the
  // variable's own name was kept.
  ASSERT_GT(name.size(), 6u);
  EXPECT_EQ(name.substr(0, 5), "Rank:");
  EXPECT_LT(name.size(), 5 + longName.size());
  EXPECT_EQ(name.back(), '\xC9');  // the ellipsis
}

TEST_F(SortAndRank, ASelectorOfTenInThirtyMakesTenCasesNamedForIt) {
  const CellId source = NewRelationForTest("source", 30);
  std::vector<double> keys(30);
  std::vector<double> chosen(30, 0.0);
  for (size_t i = 0; i < 30; ++i) {
    // 7 and 30 have no common factor, so the 30 keys are all different and no tie can blur the
    // expected order.
    keys[i] = static_cast<double>((i * 7) % 30);
    // Cases 0, 3, 6 and so on to 27 are selected, ten in all. Case 9 has key 63 % 30 = 3, the
    // smallest after case 0, which is why 10 follows 1 in the expected numbers.
    if (i % 3 == 0) chosen[i] = 1;
  }
  keys[4] = M;  // missing, and not selected either
  const CellId x = fixtures::NumberMemberForTest(source, "height", keys);
  const CellId s = fixtures::NumberMemberForTest(source, "chosen", chosen);
  SetSortOptions(true, true, false);
  const CellId sorted = Sorted({x}, s);
  ASSERT_NE(sorted, kNoCell);
  EXPECT_EQ(NameOfObjectForTest(sorted), "height:chosen");
  EXPECT_EQ(fixtures::LongsOfMember(fixtures::MemberNamedForTest(sorted, "Unsort Indices")),
            (std::vector<int32_t>{1, 10, 19, 28, 7, 16, 25, 4, 13, 22}));
}

TEST_F(SortAndRank, SortingOnUnsortIndicesRestoresTheSourceOrder) {
  const CellId source = NewRelationForTest("source", 12);
  const CellId x = fixtures::NumberMemberForTest(source, "x", kSortKey);
  const CellId y = fixtures::NumberMemberForTest(source, "y", kSortCarried);
  const CellId t = fixtures::TextMemberForTest(source, "t", kSortTexts);
  // Excluded cases have to be appended here: a sort that dropped them could not be turned back
  // into the full source.
  SetSortOptions(true, false, true);
  const CellId sorted = Sorted({x, y, t}, kNoCell);
  ASSERT_NE(sorted, kNoCell);
  SetSortOptions(true, true, true);
  const CellId unsort = fixtures::MemberNamedForTest(sorted, "Unsort Indices");
  // The indices go first and so become the key. An ascending sort on them puts source case 1 first
  // again, then case 2, and the other three follow along.
  const CellId back = Sorted({unsort, fixtures::MemberNamedForTest(sorted, "x"),
                              fixtures::MemberNamedForTest(sorted, "y"),
                              fixtures::MemberNamedForTest(sorted, "t")},
                             kNoCell);
  ASSERT_NE(back, kNoCell);
  EXPECT_EQ(Shown(fixtures::NumbersOfMember(fixtures::MemberNamedForTest(back, "x"))),
            Shown(kSortKey));
  EXPECT_EQ(Shown(fixtures::NumbersOfMember(fixtures::MemberNamedForTest(back, "y"))),
            Shown(kSortCarried));
  EXPECT_EQ(fixtures::TextOfMember(fixtures::MemberNamedForTest(back, "t")), kSortTexts);
}

TEST_F(SortAndRank, ATextOfAnotherRelationIsSkippedWithABeep) {
  const CellId source = NewRelationForTest("source", 4);
  const CellId x = fixtures::NumberMemberForTest(source, "x", {4, 3, 2, 1});
  const CellId other = NewRelationForTest("other", 3);
  const CellId t = fixtures::TextMemberForTest(other, "t", {"a", "b", "c"});
  const CellId y = fixtures::NumberMemberForTest(source, "y", {1, 2, 3, 4});
  // The headless platform counts beeps over its whole run, so only the difference tells what this
  // sort did.
  const int beeps = os::Headless().BeepCount();
  const CellId sorted = Sorted({x, t, y}, kNoCell);
  ASSERT_NE(sorted, kNoCell);
  // The text has 3 cases against the key's 4. It costs one beep and is left out, and the sort goes
  // on with y after it.
  EXPECT_EQ(os::Headless().BeepCount(), beeps + 1);
  EXPECT_EQ(fixtures::MemberNamesForTest(sorted),
            (std::vector<std::string>{"x", "y", "Unsort Indices"}));
  // The keys 4, 3, 2, 1 reverse the cases in an ascending sort, and y is reversed with them.
  EXPECT_EQ(fixtures::NumbersOfMember(fixtures::MemberNamedForTest(sorted, "y")),
            (std::vector<double>{4, 3, 2, 1}));
}

// The sorted relation's folder is the destination only while the sort runs: an unset
// destination stays unset, so that every sort files its relation where new relations go.
TEST_F(SortAndRank, EverySortFilesItsRelationAlikeAndLeavesTheDestinationAsItWas) {
  const CellId source = NewRelationForTest("source", 3);
  const CellId x = fixtures::NumberMemberForTest(source, "x", {3, 1, 2});
  // The test means something only when no destination is set at the start.
  ASSERT_EQ(GetFolderWindowState().newObjectFolder, kNoCell);
  const CellId first = Sorted({x}, kNoCell);
  EXPECT_EQ(GetFolderWindowState().newObjectFolder, kNoCell);
  // Had the first sort left its own relation as the destination, this second relation would be
  // filed inside it.
  const CellId second = Sorted({x}, kNoCell);
  ASSERT_NE(first, kNoCell);
  ASSERT_NE(second, kNoCell);
  EXPECT_EQ(GetPropertyOr(second, kShownInFolderKey, kNoCell),
            GetPropertyOr(first, kShownInFolderKey, kNoCell));
  EXPECT_EQ(GetPropertyOr(first, kShownInFolderKey, kNoCell),
            GetPropertyOr(source, kShownInFolderKey, kNoCell));
}

TEST_F(SortAndRank, AnEmptyListPosts720AndMakesNothing) {
  // Taken before the call, so that a cell left over from the refused sort would show up in the
  // comparison below.
  const std::vector<CellId> before = LiveCells();
  const BlockId list = ListOf({});
  SortOnYCarryX(list, kNoCell);
  FreeBlock(list);
  EXPECT_EQ(GetErrorState().errorCode, 720);
  EXPECT_EQ(LiveCells(), before);
  // The error is expected; cleared so that it does not stay pending after the test.
  ClearError();
}

// The source has n = 3 cases, but all keys are missing and none are appended, so the index block
// is empty and m is 0. The relation and its variables are still made.
TEST_F(SortAndRank, AllCasesOmittedMakeARelationOfNoCases) {
  const CellId source = NewRelationForTest("source", 3);
  const CellId x = fixtures::NumberMemberForTest(source, "x", {M, M, M});
  SetSortOptions(true, true, false);
  const CellId sorted = Sorted({x}, kNoCell);
  ASSERT_NE(sorted, kNoCell);
  EXPECT_TRUE(fixtures::NumbersOfMember(fixtures::MemberNamedForTest(sorted, "x")).empty());
  EXPECT_FALSE(ErrorPending()) << GetErrorState().errorCode;
}

// What the sort and the rank made is saved with the document and read back: text, numbers
// and 32-bit integers with their values.
TEST_F(SortAndRank, TheMadeRelationAndVariablesSurviveSaveAndReopen) {
  const CellId source = NewRelationForTest("source", 12);
  const CellId x = fixtures::NumberMemberForTest(source, "x", kSortKey);
  const CellId t = fixtures::TextMemberForTest(source, "t", kSortTexts);
  // k holds the 1-based case numbers, so after the sort it must read the same as the expected
  // order.
  const CellId k =
      fixtures::LongMemberForTest(source, "k", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  SetSortOptions(true, true, true);
  ASSERT_NE(Sorted({x, t, k}, kNoCell), kNoCell);
  // Ranks with the options SetUp reset, which are numeric, ascending and averaged; kRankRows[0]
  // has to be the row for those settings with no selector.
  RankVariable(x, kNoCell);
  ASSERT_FALSE(ErrorPending()) << GetErrorState().errorCode;
  const SortRow& row = kSortRows[1];  // ascending, missing cases appended
  ASSERT_TRUE(SaveAsAndReopenForTest(folder_.PathOf("sorted.kvl")));
  CellId sorted = kNoCell;
  CellId rank = kNoCell;
  // Objects are looked up again by name after reopening, and the ids from before are not used.
  for (const CellId object : DocumentObjects()) {
    // The relation took its name from its key, so variables called "x" exist as well; only the
    // relation has members.
    if (NameOfObjectForTest(object) == "x" && !RelationMembers(object).empty()) sorted = object;
    if (NameOfObjectForTest(object) == "Rank:x") rank = object;
  }
  ASSERT_NE(sorted, kNoCell);
  ASSERT_NE(rank, kNoCell);
  // The rank joined the newest relation of its case count, the sorted one.
  EXPECT_EQ(fixtures::MemberNamesForTest(sorted),
            (std::vector<std::string>{"x", "t", "k", "Unsort Indices", "Rank:x"}));
  EXPECT_EQ(Shown(fixtures::NumbersOfMember(fixtures::MemberNamedForTest(sorted, "x"))),
            Shown(row.key));
  EXPECT_EQ(fixtures::TextOfMember(fixtures::MemberNamedForTest(sorted, "t")), row.texts);
  EXPECT_EQ(fixtures::LongsOfMember(fixtures::MemberNamedForTest(sorted, "k")), row.order);
  EXPECT_EQ(fixtures::LongsOfMember(fixtures::MemberNamedForTest(sorted, "Unsort Indices")),
            row.order);
  EXPECT_EQ(Shown(fixtures::NumbersOfMember(rank)), Shown(kRankRows[0].ranks));
}

// The options dialogs run by script.
class ManipulationOptions : public SortAndRank {
 protected:
  static os::HeadlessDialogs& dialogs() { return os::Headless().Dialogs(); }
  // The seven flags are the three button pairs, items 4 to 9, followed by the default box, item
  // 10.
  static std::vector<bool> Marks(const os::DialogSnapshot& snapshot) {
    std::vector<bool> marks;
    for (int16_t item = 4; item <= 10; ++item) marks.push_back(snapshot.Item(item).checked);
    return marks;
  }
};

TEST_F(ManipulationOptions, SortingOptionsMarkEachPairAndKeepTheBytesOnOK) {
  SetSortOptions(true, true, true);
  // Cleared so that the check at the end proves that OK set it.
  MutablePreferenceTables().changed = false;
  // The clicks choose alphabetic, descending and omit, set the box, go back to ascending, clear
  // and set the box again and end with OK.
  dialogs().Script(kSortingOptionsTemplate,
                   {DialogAction::Click(5), DialogAction::Click(7), DialogAction::Click(9),
                    DialogAction::Click(10), DialogAction::Click(6), DialogAction::Click(10),
                    DialogAction::Click(10), DialogAction::Click(1)});
  SortingOptionsCommand();
  const os::DialogRunRecord* run = dialogs().LastRun(kSortingOptionsTemplate);
  ASSERT_NE(run, nullptr);
  // One snapshot before the first click and one after each of the eight, so snapshot i shows the
  // dialog after i clicks.
  ASSERT_EQ(run->snapshots.size(), 9u);
  using Marked = std::vector<bool>;
  // Items 4 to 10: numeric, alphabetic, ascending, descending, append, omit, default.
  EXPECT_EQ(Marks(run->snapshots[0]), (Marked{1, 0, 1, 0, 1, 0, 0}));
  EXPECT_EQ(Marks(run->snapshots[1]), (Marked{0, 1, 1, 0, 1, 0, 0}));
  EXPECT_EQ(Marks(run->snapshots[2]), (Marked{0, 1, 0, 1, 1, 0, 0}));
  EXPECT_EQ(Marks(run->snapshots[3]), (Marked{0, 1, 0, 1, 0, 1, 0}));
  EXPECT_EQ(Marks(run->snapshots[4]), (Marked{0, 1, 0, 1, 0, 1, 1}));
  EXPECT_EQ(Marks(run->snapshots[5]), (Marked{0, 1, 1, 0, 0, 1, 1}));
  EXPECT_EQ(Marks(run->snapshots[6]), (Marked{0, 1, 1, 0, 0, 1, 0}));
  EXPECT_EQ(Marks(run->snapshots[7]), (Marked{0, 1, 1, 0, 0, 1, 1}));
  EXPECT_EQ(run->snapshots[0].Item(10).text, "Set &Default");
  const PreferenceOptions& options = GetPreferenceOptions();
  // The last click in each pair decides: 5 leaves numeric at 0, 6 sets ascending back to 1 and 9
  // leaves append at 0.
  EXPECT_EQ(options.sortNumeric, 0);
  EXPECT_EQ(options.sortAscending, 1);
  EXPECT_EQ(options.sortAppendMissing, 0);
  EXPECT_TRUE(GetPreferenceTables().changed);
  // The rank options are another dialog's.
  EXPECT_EQ(options.rankNumeric, 1);
  EXPECT_EQ(options.rankAscending, 1);
  EXPECT_EQ(options.rankAverageTies, 1);
}

// Each script flips all three bytes before it closes the dialog, once with the Cancel button and
// once with Escape, so both ways out have something to restore.
TEST_F(ManipulationOptions, CancelPutsTheBytesBack) {
  SetSortOptions(true, false, true);
  SetRankOptions(false, true, false);
  MutablePreferenceTables().changed = false;
  dialogs().Script(kSortingOptionsTemplate,
                   {DialogAction::Click(5), DialogAction::Click(6), DialogAction::Click(9),
                    DialogAction::Click(2)});
  SortingOptionsCommand();
  dialogs().Script(kRankingOptionsTemplate,
                   {DialogAction::Click(4), DialogAction::Click(7), DialogAction::Click(8),
                    DialogAction::Escape()});
  RankingOptionsCommand();
  const os::DialogRunRecord* run = dialogs().LastRun(kRankingOptionsTemplate);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(Marks(run->snapshots[0]), (std::vector<bool>{0, 1, 1, 0, 0, 1, 0}));
  // After three clicks each pair shows the opposite of the first snapshot, so the values checked
  // below were really put back.
  EXPECT_EQ(Marks(run->snapshots[3]), (std::vector<bool>{1, 0, 0, 1, 1, 0, 0}));
  EXPECT_EQ(run->snapshots[0].Item(10).text, "Set &Defaults");
  const PreferenceOptions& options = GetPreferenceOptions();
  EXPECT_EQ(options.sortNumeric, 1);
  EXPECT_EQ(options.sortAscending, 0);
  EXPECT_EQ(options.sortAppendMissing, 1);
  EXPECT_EQ(options.rankNumeric, 0);
  EXPECT_EQ(options.rankAscending, 1);
  EXPECT_EQ(options.rankAverageTies, 0);
  // A cancelled dialog returns before the preferences are marked, so neither run leaves them
  // changed.
  EXPECT_FALSE(GetPreferenceTables().changed);
}

TEST_F(ManipulationOptions, HelpLeavesTheDialogOpen) {
  dialogs().Script(kRankingOptionsTemplate, {DialogAction::Click(12), DialogAction::Click(1)});
  RankingOptionsCommand();
  ClearError();  // no help page beside the test program
  const os::DialogRunRecord* run = dialogs().LastRun(kRankingOptionsTemplate);
  ASSERT_NE(run, nullptr);
  // Two hits, the help button and OK: the second could not have arrived if help had ended the
  // dialog.
  EXPECT_EQ(run->hits, 2);
}

// A changed byte drops the cached form that depends on it from every object; an OK that
// changes nothing keeps it.
TEST_F(ManipulationOptions, AChangedByteDropsItsCachedPropertyEverywhere) {
  const CellId source = NewRelationForTest("source", 3);
  const CellId a = fixtures::TextMemberForTest(source, "a", {"x", "y", "x"});
  const CellId b = fixtures::TextMemberForTest(source, "b", {"u", "v", "w"});
  OwnedValue categories;
  // Asking for the categories is what fills the cached property. Reset then gives up the test's
  // own reference, so the holder can be used again.
  ASSERT_TRUE(CategoriesOfObject(a, categories.out()));
  categories.Reset();
  ASSERT_TRUE(CategoriesOfObject(b, categories.out()));
  categories.Reset();
  const CellId result = NumberCellForTest(1);
  // Put on b by hand, which gives the ranking dialog a cached result to drop without computing
  // one.
  ASSERT_TRUE(AddProperty(b, kCachedResultKey, result));

  // Both dialogs end with OK and no other click, so the bytes compare equal and the two cached
  // properties must stay.
  dialogs().Script(kRankingOptionsTemplate, {DialogAction::Click(1)});
  RankingOptionsCommand();
  dialogs().Script(kSortingOptionsTemplate, {DialogAction::Click(1)});
  SortingOptionsCommand();
  EXPECT_TRUE(HasProperty(a, kCachedCategoriesKey));
  EXPECT_TRUE(HasProperty(b, kCachedResultKey));

  // Item 5 switches the sort to alphabetic, which drops the cached categories of both variables.
  // The cached result depends on the other dialog and stays.
  dialogs().Script(kSortingOptionsTemplate, {DialogAction::Click(5), DialogAction::Click(1)});
  SortingOptionsCommand();
  EXPECT_FALSE(HasProperty(a, kCachedCategoriesKey));
  EXPECT_FALSE(HasProperty(b, kCachedCategoriesKey));
  EXPECT_TRUE(HasProperty(b, kCachedResultKey));

  // Averaging is on by default, so item 9 is a real change.
  dialogs().Script(kRankingOptionsTemplate, {DialogAction::Click(9), DialogAction::Click(1)});
  RankingOptionsCommand();
  EXPECT_FALSE(HasProperty(b, kCachedResultKey));
  // The property held the last reference, so the cell is gone only if the drop released it as well
  // as removing the property.
  EXPECT_FALSE(IsLiveCell(result));
}

}  // namespace
}  // namespace korvel
