// The catalogue's routing: every number 0-306 reaches the route of its row, numbers outside
// and the fails route answer nothing, and one call of each row gives its kernel's value.

#include "lang/builtin_catalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/dates.h"
#include "foundation/error_state.h"
#include "lang/multi_argument_functions.h"
#include "lang/object_answers.h"
#include "numeric/special_values.h"
#include "store/id_lists.h"
#include "store/object_accessors.h"
#include "store/object_references.h"
#include "store/owned_value.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/evaluation_trees.h"
#include "testing/object_store.h"
#include "testing/value_description.h"
#include "testing/value_fixtures.h"

namespace korvel {
namespace {

using fixtures::Call;
using fixtures::Evaluated;
using fixtures::ListCall;
using fixtures::NumberConstant;
using fixtures::NumberVariable;
using fixtures::TextConstant;
using R = BuiltinRoute;

// The rows of the catalogue, written here as the number ranges the catalogue lists.
struct RowOfTable {
  R route;
  const char* numbers;
};
constexpr RowOfTable kTable[] = {
    {R::UnaryNumeric, "0-11 13-22 24 25 36 38-47 200 206 220-222"},
    {R::Not, "23"},
    {R::BinaryNumeric, "70-75 84-86 89-91 106 201 202 209 223-228 235-237"},
    {R::Comparison, "76-81"},
    {R::Logical, "82 83 87 88"},
    {R::Ternary, "189-191 203-205 207 208 229-234"},
    {R::Statistic, "26-35 54 111"},
    {R::StatisticOfOneArgument, "51 112-118 277"},
    {R::ResultItem, "130-136 138 144-149 170-172 211-217 238-256 278-280 287-306"},
    {R::RankFamily, "37 52 53 119"},
    {R::OneBasedTwin, "55 56 65 67 68 95 101 102 104"},
    {R::Conversion, "57 59-61 63"},
    {R::TextOf, "48"},
    {R::NameOf, "58"},
    {R::NumCats, "62"},
    {R::TrueCases0, "64"},
    {R::Plugged, "69"},
    {R::CaseAccess, "92 96-98 100 107 274"},
    {R::TextJoin, "93 94 99"},
    {R::If, "103"},
    {R::CoerceToRelation, "108"},
    {R::CaseNum0, "109"},
    {R::Sort0, "110"},
    {R::Len, "120"},
    {R::CutText, "121 122 272 273"},
    {R::Mid, "123 125"},
    {R::Pos, "124 126"},
    {R::Nest0, "127"},
    {R::ValueOf, "128"},
    {R::ConstVal, "129"},
    {R::CaseAttribute, "161-163"},
    {R::Constant, "164 165 219"},
    {R::Null, "257"},
    {R::CodeAndText, "167-169 184"},
    {R::MakeList, "173"},
    {R::AppendList, "258"},
    {R::AppendMakeList, "259"},
    {R::Repetition, "174 175"},
    {R::NumberText, "176-183"},
    {R::Text2Num, "185"},
    {R::Append, "186"},
    {R::RefVal, "187"},
    {R::DerefVal, "188"},
    {R::RefObj, "266"},
    {R::DateOfText, "192-195 197 199"},
    {R::DateText, "196 198"},
    {R::GetListCase0, "210"},
    {R::MakeTextVector, "218"},
    {R::TimeSinceOpen, "263"},
    {R::Series, "264"},
    {R::TrueCaseNum0, "265"},
    {R::Obj2Name, "267"},
    {R::Obj2ViewRect, "268"},
    {R::Obj2Val, "269"},
    {R::Obj2Text, "270"},
    {R::SelectedIcons, "271"},
    {R::ValidIndex, "275"},
    {R::SetCase, "276"},
    {R::ActiveWind, "281"},
    {R::GetNamedChild, "282"},
    {R::GetNamedLib, "283"},
    {R::SortRankText, "284 285"},
    {R::Fails, "12 49 50 66 105 137 139-143 150-160 166 260-262 286"},
};

std::vector<int16_t> NumbersOf(const char* ranges) {
  std::vector<int16_t> numbers;
  std::istringstream in(ranges);
  std::string range;
  while (in >> range) {
    const size_t dash = range.find('-');
    const int first = std::stoi(range.substr(0, dash));
    const int last = dash == std::string::npos ? first : std::stoi(range.substr(dash + 1));
    for (int n = first; n <= last; ++n) numbers.push_back(static_cast<int16_t>(n));
  }
  return numbers;
}

TEST(BuiltinCatalogue, EveryNumberReachesTheRouteOfItsRow) {
  ASSERT_EQ(std::size(kTable), static_cast<size_t>(kBuiltinRouteCount));
  std::set<int16_t> seen;
  for (const RowOfTable& row : kTable) {
    for (const int16_t n : NumbersOf(row.numbers)) {
      EXPECT_TRUE(seen.insert(n).second) << n << " is in two rows";
      BuiltinRoute route{};
      ASSERT_TRUE(RouteOfFunction(n, &route)) << n;
      EXPECT_EQ(route, row.route) << n;
    }
  }
  EXPECT_EQ(seen.size(), 307u);
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 306);
  // The rows the code holds agree with the route of each of their numbers.
  for (const CatalogueRow& row : CatalogueRows()) {
    for (const int16_t n : row.functions) {
      BuiltinRoute route{};
      ASSERT_TRUE(RouteOfFunction(n, &route));
      EXPECT_EQ(route, row.route) << row.name;
    }
  }
}

using BuiltinCalls = ObjectStoreTest;

TEST_F(BuiltinCalls, NumbersOutsideAndTheFailsRouteAnswerNothing) {
  const CellId x = NumberVariable("x", {1, 2});
  for (const int16_t n : {int16_t{-1}, int16_t{307}, int16_t{-32768}, int16_t{32767}}) {
    BuiltinRoute route{};
    EXPECT_FALSE(RouteOfFunction(n, &route)) << n;
    CellId out = kNoCell;
    EXPECT_FALSE(CallBuiltin(Call(0, {x}), n, &out)) << n;
    EXPECT_EQ(out, kNoCell);
  }
  for (const int16_t n : NumbersOf(kTable[kBuiltinRouteCount - 1].numbers)) {
    EXPECT_EQ(Evaluated(Call(n, {x, x})), "false") << n;
  }
  EXPECT_FALSE(ErrorPending());
  // Counts (157) does nothing at all, its operands unread.
  const CellId divide = Call(73, {NumberConstant(1), NumberConstant(0)});
  EXPECT_EQ(Evaluated(Call(157, {divide})), "false");
  EXPECT_EQ(GetEvaluationCounters().calls[73], 0u);
}

// One call of each row with values worked out by hand: x holds 4, 1, 9.
TEST_F(BuiltinCalls, OneCallOfEachRowGivesItsKernelsValue) {
  const CellId x = NumberVariable("x", {4, 1, 9});
  const CellId letters = fixtures::VariableOf("y", fixtures::TextsOf({"b", "a", "b"}),
                                              fixtures::RelationOf(3));
  const CellId codes = NumberVariable("codes", {65, 66, 67});
  const CellId relationObject = NamedObjectForTest("rel", 11);
  ASSERT_TRUE(AddProperty(relationObject, kCachedRelationKey, fixtures::RelationOf(2)));
  const CellId folder = NamedObjectForTest("folder", 11);
  ASSERT_TRUE(AddIdToProperty(folder, -6, x));
  const auto c = [](double v) { return NumberConstant(v); };
  const auto t = [](const char* s) { return TextConstant(s); };
  const auto ref = [](CellId object) { return Call(266, {object}); };
  const double july = OleDateFromCalendar(2001, 7, 1, 0, 0, 0) - kDateValueOffset;
  // The text of a date is the locale's: the route gives what the kernel gives.
  OwnedValue day(NumberCellForTest(july));
  OwnedValue text;
  ASSERT_TRUE(ApplyNumberToText(day.id(), 196, text.out()));
  const std::string dateText = fixtures::DescribeValue(text.id());
  struct Case {
    R route;
    CellId node;
    std::string expected;
  };
  const Case cases[] = {
      {R::UnaryNumeric, Call(0, {x}), "d{2,1,3}"},
      {R::Not, Call(23, {c(0)}), "B:1"},
      {R::BinaryNumeric, Call(70, {x, c(1)}), "d{5,2,10}"},
      {R::Comparison, Call(79, {x, c(2)}), "b{1,0,1}"},
      {R::Logical, Call(82, {Call(79, {x, c(2)}), Call(76, {x, c(5)})}), "b{1,0,0}"},
      {R::Ternary, Call(204, {c(10), c(3), c(0.5)}), "n:0.1171875"},  // 120 / 1024
      {R::Statistic, Call(29, {x}), "n:4.666666667"},
      {R::StatisticOfOneArgument, Call(51, {x}), "i:3"},
      {R::ResultItem, Call(130, {x}), "false"},  // no analysis holds residuals of x
      {R::RankFamily, Call(119, {x}), "d{1,0,2}"},
      {R::OneBasedTwin, Call(55, {x}), "d{2,1,3}"},
      {R::Conversion, Call(59, {c(2.7)}), "i:2"},
      {R::TextOf, Call(48, {x}), "t{4,1,9}"},
      {R::NameOf, Call(58, {x}), "s:x"},
      {R::NumCats, Call(62, {x}), "i:3"},
      {R::TrueCases0, Call(64, {Call(79, {x, c(2)})}), "l{0,2}"},
      {R::Plugged, Call(69, {x}), "B:1"},
      {R::CaseAccess, Call(92, {x, c(2)}), "n:9"},
      {R::TextJoin, Call(94, {t("a"), t("b")}), "s:a\tb"},
      {R::If, Call(103, {c(1), c(5), Call(73, {c(1), c(0)})}), "n:5"},
      {R::CoerceToRelation, Call(108, {c(7), x}), "d{7,7,7}"},
      {R::CaseNum0, Call(109, {x}), "d{0,1,2}"},
      {R::Sort0, Call(110, {x}), "l{1,0,2}"},
      {R::Len, Call(120, {t("abc")}), "i:3"},
      {R::CutText, Call(121, {t("abcd"), c(2)}), "s:ab"},
      {R::Mid, Call(123, {t("abcdef"), c(2), c(3)}), "s:bcd"},
      {R::Pos, Call(124, {t("abcabc"), t("c"), c(1)}), "n:3"},
      {R::Nest0, Call(127, {letters}), "l{0,0,1}"},
      {R::ValueOf, Call(128, {x}), "d{4,1,9}"},
      {R::ConstVal, Call(129, {c(5)}), "n:5"},
      {R::CaseAttribute, Call(161, {relationObject}), "b{0,0}"},
      {R::Constant, Call(219, {}), "n:3.141592654"},
      {R::Null, Call(257, {}), "d{}"},
      {R::CodeAndText, Call(168, {codes}), "s:ABC"},
      {R::MakeList, ListCall(173, {x, c(5)}), "r29[2]"},
      {R::AppendList, Call(258, {ListCall(173, {x, c(5)})}), "d{4,1,9,5}"},
      {R::AppendMakeList, ListCall(259, {x, c(5)}), "d{4,1,9,5}"},
      {R::Repetition, Call(175, {x, c(2)}), "t{4,1,9,4,1,9}"},
      {R::NumberText, Call(180, {c(2.5), c(2)}), "t{2.50}"},
      {R::Text2Num, Call(185, {t("2.5")}), "d{2.5}"},
      {R::Append, Call(186, {x, c(5)}), "d{4,1,9,5}"},
      {R::RefVal, Call(187, {x}), "rv"},
      {R::DerefVal, Call(188, {Call(187, {x})}), "d{4,1,9}"},
      {R::RefObj, ref(x), "ro"},
      {R::DateOfText, Call(195, {Call(196, {c(july)})}), "n:35612"},  // OLE 37073 - 1461
      {R::DateText, Call(196, {c(july)}), dateText},
      {R::GetListCase0, Call(210, {ListCall(173, {x, c(5)}), c(1)}), "n:5"},
      {R::MakeTextVector, Call(218, {codes, fixtures::NumberVariable("lengths", {1, 2})}),
       "t{A,BC}"},
      {R::Series, Call(264, {c(3)}), "d{0,1,2}"},
      {R::TrueCaseNum0, Call(265, {x}), "d{0,1,2}"},
      {R::Obj2Name, Call(267, {ref(x)}), "s:x"},
      {R::Obj2ViewRect, Call(268, {ref(x)}), "w{0,0,0,0}"},
      {R::Obj2Val, Call(269, {ref(x)}), "d{4,1,9}"},
      {R::Obj2Text, Call(270, {ref(x)}), "t{4,1,9}"},
      {R::SelectedIcons, Call(271, {}), "r34[0]"},
      {R::ValidIndex, Call(275, {Call(71, {x, c(5)})}), "b{0,0,1}"},
      {R::SetCase, Call(276, {x, c(0), c(7)}), "d{7,1,9}"},
      {R::ActiveWind, Call(281, {}), "n:nan"},
      {R::GetNamedChild, Call(282, {ref(folder), t("X")}), "ro"},
      {R::GetNamedLib, Call(283, {t("Nothing")}), "n:nan"},
      {R::SortRankText, Call(284, {letters}), "l{1,0,2}"},
      {R::Fails, Call(157, {x}), "false"},
  };
  std::set<R> covered;
  for (const Case& one : cases) {
    covered.insert(one.route);
    BuiltinRoute route{};
    ASSERT_TRUE(RouteOfFunction(static_cast<int16_t>(GetCellCode(one.node)), &route));
    EXPECT_EQ(route, one.route) << GetCellCode(one.node);
    EXPECT_EQ(Evaluated(one.node), one.expected) << "function " << GetCellCode(one.node);
  }
  // TimeSinceOpen, the one row whose value is the clock's, has a test of its own.
  EXPECT_EQ(covered.size(), static_cast<size_t>(kBuiltinRouteCount - 1));
}

TEST_F(BuiltinCalls, OneBasedTwinsAndSubscriptsAgree) {
  const CellId x = NumberVariable("x", {30, 10, 20, 10});
  const CellId cuts = NumberVariable("cuts", {5, 15, 25});
  const auto c = [](double v) { return NumberConstant(v); };
  // rank(x) = rank0(x) + 1 element by element, ties sharing their mean rank.
  EXPECT_EQ(Evaluated(Call(119, {x})), "d{3,0.5,2,0.5}");
  EXPECT_EQ(Evaluated(Call(55, {x})), "d{4,1.5,3,1.5}");
  // lookuplast = lookupfloor + 1: the last cut at or below each value.
  EXPECT_EQ(Evaluated(Call(97, {cuts, x})), "l{2,0,1,0}");
  EXPECT_EQ(Evaluated(Call(102, {cuts, x})), "d{3,1,2,1}");
  // lookup(t, x) = lookup0(t, x) + 1, the first equal item of a text table.
  const CellId table = fixtures::VariableOf("t", fixtures::TextsOf({"b", "a", "c"}),
                                            fixtures::RelationOf(3));
  EXPECT_EQ(Evaluated(Call(99, {table, TextConstant("c")})), "i:2");
  EXPECT_EQ(Evaluated(Call(101, {table, TextConstant("c")})), "n:3");
  // x[3] is getcase(x, 3) and getcase0(x, 2).
  EXPECT_EQ(Evaluated(Call(100, {x, c(3)})), "n:20");
  EXPECT_EQ(Evaluated(Call(92, {x, c(2)})), "n:20");
  // numeric of a missing value is false.
  EXPECT_EQ(Evaluated(Call(57, {c(MissingValue)})), "B:0");
  EXPECT_EQ(Evaluated(Call(57, {x})), "b{1,1,1,1}");
}

TEST_F(BuiltinCalls, IfEvaluatesOnlyTheBranchAScalarConditionChooses) {
  const auto c = [](double v) { return NumberConstant(v); };
  const CellId divide = Call(73, {c(1), c(0)});
  EXPECT_EQ(Evaluated(Call(103, {c(1), c(7), divide})), "n:7");
  EXPECT_EQ(GetEvaluationCounters().calls[73], 0u);
  EXPECT_EQ(Evaluated(Call(103, {c(0), c(7), divide})), "n:inf");
  EXPECT_EQ(GetEvaluationCounters().calls[73], 1u);
  // A vector condition evaluates both branches and chooses element by element.
  const CellId v = NumberVariable("v", {1, 0, 1});
  EXPECT_EQ(Evaluated(Call(103, {v, c(7), divide})), "d{7,inf,7}");
  EXPECT_EQ(GetEvaluationCounters().calls[73], 2u);
}

TEST_F(BuiltinCalls, StatisticsFollowSocketsAndReferences) {
  const CellId v = NumberVariable("v", {3, 8, 5});
  const CellId w = NumberVariable("w", {2, 1});
  const CellId inner = NamedObjectForTest("inner", 21);
  const CellId outer = NamedObjectForTest("outer", 21);
  ASSERT_TRUE(SetFirstArgument(inner, v));
  ASSERT_TRUE(SetFirstArgument(outer, inner));
  EXPECT_EQ(Evaluated(Call(26, {outer})), "n:8");
  ASSERT_TRUE(RelinkReference(inner, w, kFirstArgumentKey));
  EXPECT_EQ(Evaluated(Call(26, {outer})), "n:2");
  // max of a RefObj to a variable is max of the variable.
  EXPECT_EQ(Evaluated(Call(26, {Call(266, {v})})), "n:8");
  // A FOR condition leaves out the cases where it is false.
  const CellId condition = NumberVariable("c", {1, 0, 1});
  EXPECT_EQ(Evaluated(Call(26, {v, condition})), "n:5");
  // Likelihood is no statistic of a plain vector; the others are.
  EXPECT_EQ(Evaluated(Call(251, {v})), "false");
  EXPECT_EQ(Evaluated(Call(28, {v})), "n:16");
  // An empty socket breaks the chain.
  ASSERT_TRUE(UnlinkReference(inner, kFirstArgumentKey));
  EXPECT_EQ(Evaluated(Call(26, {outer})), "false");
  EXPECT_EQ(Evaluated(Call(69, {outer})), "B:0");
}

TEST_F(BuiltinCalls, RouteErrorsOfObjectsAndRelations) {
  const auto c = [](double v) { return NumberConstant(v); };
  // textof, ValueOf and ConstVal take only their own kinds.
  EXPECT_EQ(Evaluated(Call(48, {c(1)})), "726");
  EXPECT_EQ(Evaluated(Call(128, {c(1)})), "726");
  EXPECT_EQ(Evaluated(Call(129, {NumberVariable("x", {1})})), "726");
  // coercetorelation repeats only a single value.
  const CellId two = NumberVariable("two", {1, 2});
  const CellId three = NumberVariable("three", {1, 2, 3});
  EXPECT_EQ(Evaluated(Call(108, {two, three})), "718");
  EXPECT_EQ(Evaluated(Call(108, {TextConstant("a"), three})), "t{a,a,a}");
}

}  // namespace
}  // namespace korvel
