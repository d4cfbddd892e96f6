// The relation of a call's result, one case per rule of the functions' table.

#include "lang/call_relations.h"

#include <gtest/gtest.h>

#include <string>

#include "store/object_values.h"
#include "store/owned_value.h"
#include "testing/evaluation_trees.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using fixtures::Call;
using fixtures::ListCall;
using fixtures::NumberConstant;
using fixtures::NumberVariable;
using fixtures::RelationText;
using Rule = RelationRule;

// The cases take both ends of the 26-306 range (26 and 306) and their outer neighbours 25 and 307,
// which fall back to the default rule. 70, 265 and 285 lie inside the range and must still give
// the default, so being in range is not enough to have a rule of its own.
TEST(CallRelations, TheTableGivesEachFunctionItsRule) {
  struct Case {
    int16_t function;
    Rule rule;
  };
  const Case cases[] = {
      {0, Rule::SharedByArguments},   {25, Rule::SharedByArguments},
      {70, Rule::SharedByArguments},  {265, Rule::SharedByArguments},
      {285, Rule::SharedByArguments}, {-1, Rule::SharedByArguments},
      {307, Rule::SharedByArguments}, {26, Rule::Statistic},
      {51, Rule::Statistic},          {130, Rule::Statistic},
      {306, Rule::Statistic},         {58, Rule::SingleCase},
      {283, Rule::SingleCase},        {100, Rule::OfSecondArgument},
      {218, Rule::OfSecondArgument},  {276, Rule::OfFirstArgument},
      {65, Rule::TrueCount},          {67, Rule::CaseNumber},
      {284, Rule::SameCountAsArgument}, {103, Rule::If},
      {108, Rule::CoerceToRelation},  {173, Rule::ListArguments},
      {174, Rule::RepeatCases},       {175, Rule::RepeatVector},
      {186, Rule::Append},            {210, Rule::HeldByReference},
      {257, Rule::NoCases},           {259, Rule::ListTotal},
      {264, Rule::Series},            {268, Rule::FourCases},
      {270, Rule::OfReferredObject},  {271, Rule::SelectedIcons},
  };
  for (const Case& c : cases) EXPECT_EQ(RelationRuleOf(c.function), c.rule) << c.function;
}

using CallRelationRules = ObjectStoreTest;

// x has three cases and y two, so the count in the text tells which argument the relation came
// from: 3 for x, 2 for y, 5 for both added together.
TEST_F(CallRelationRules, EachRuleGivesTheRelationOfItsResult) {
  const CellId x = NumberVariable("x", {4, 1, 9});
  const CellId y = NumberVariable("y", {1, 0});
  const auto c = [](double v) { return NumberConstant(v); };
  // Calls 268 and 269 below get their object wrapped in a call of 266, not directly.
  const auto ref = [](CellId object) { return Call(266, {object}); };
  struct Case {
    CellId node;
    std::string relation;
  };
  // Products and sums trace as follows: 174 and 175 with the constant 2 give 3 x 2 = 6, 174 with
  // the counts {1, 2, 0} gives 1 + 2 + 0 = 3, and 186 gives 3 + 2 = 5. Function 103 with the
  // vector y as condition falls to the default rule, where 3 cases against 2 post 718.
  const Case cases[] = {
      {Call(70, {x, c(1)}), "rel:3"},
      {Call(70, {x, y}), "718"},
      {Call(29, {x}), "rel:1"},
      {Call(130, {x}), "rel:3"},
      {Call(58, {x}), "rel:1"},
      {Call(92, {x, y}), "rel:2"},
      {Call(274, {x, y}), "rel:3"},
      {Call(64, {y}), "rel:1"},
      {Call(109, {c(5)}), "rel:5"},
      {Call(110, {x}), "rel:3"},
      {Call(103, {c(1), x, y}), "rel:3"},
      {Call(103, {c(0), x, y}), "rel:2"},
      {Call(103, {y, x, y}), "718"},
      {Call(108, {c(7), x}), "rel:3"},
      {Call(108, {x, y}), "718"},
      {ListCall(173, {x, y, c(1)}), "rel:3"},
      {Call(174, {x, c(2)}), "rel:6"},
      {Call(174, {x, NumberVariable("k", {1, 2, 0})}), "rel:3"},
      {Call(175, {x, c(2)}), "rel:6"},
      {Call(175, {x, c(-1)}), "none"},
      {Call(186, {x, y}), "rel:5"},
      {Call(188, {Call(187, {x})}), "rel:3"},
      {Call(257, {}), "rel:0"},
      {Call(258, {ListCall(173, {x, y})}), "rel:5"},
      {Call(264, {c(4)}), "rel:4"},
      {Call(264, {c(-1)}), "none"},
      {Call(268, {ref(x)}), "rel:4"},
      {Call(269, {ref(x)}), "rel:3"},
      {Call(271, {}), "rel:0"},
  };
  for (const Case& one : cases) {
    EXPECT_EQ(RelationText(one.node), one.relation) << "function " << GetCellCode(one.node);
  }
  // The rules that take an argument's relation hand that very relation.
  OwnedValue own;
  OwnedValue taken;
  ASSERT_TRUE(RelationOfObject(x, own.out()));
  // Both relations have three cases and would read as "rel:3", so only the ids can tell x's own
  // relation (109) from a new one of the same count (110).
  ASSERT_TRUE(RelationOfObject(Call(109, {x}), taken.out()));
  EXPECT_EQ(taken.id(), own.id());
  ASSERT_TRUE(RelationOfObject(Call(110, {x}), taken.out()));
  EXPECT_NE(taken.id(), own.id());
}

// k x c cases are counted in 64 bits: past a signed 32-bit count, 714.
TEST_F(CallRelationRules, RepeatedCasesPastTheLargestCountPost714) {
  const CellId x = NumberVariable("x", {4, 1, 9});
  const CellId huge = NumberConstant(1e9);
  EXPECT_EQ(RelationText(Call(174, {x, huge})), "714");
  EXPECT_EQ(RelationText(Call(175, {x, huge})), "714");
  // Each count fits in 32 bits by itself; only their total, 4000000001, does not.
  EXPECT_EQ(RelationText(Call(174, {x, NumberVariable("k", {2e9, 2e9, 1})})), "714");
  // 3 x 715827882 = 2147483646, one below the largest signed 32-bit count, so it must still
  // succeed.
  EXPECT_EQ(RelationText(Call(175, {x, NumberConstant(715827882)})), "rel:2147483646");
}

}  // namespace
}  // namespace korvel
