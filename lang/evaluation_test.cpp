// Evaluation of derived variables: their caches between changes, the links they record, and
// the one nesting bound that stops objects that loop and trees too deep for the stack.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/nesting_bound.h"
#include "lang/builtin_catalogue.h"
#include "lang/call_relations.h"
#include "lang/object_answers.h"
#include "platform/event_queue.h"
#include "store/change_propagation.h"
#include "store/link_table.h"
#include "store/object_accessors.h"
#include "store/object_references.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/property_table.h"
#include "store/value_delivery.h"
#include "testing/evaluation_trees.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using fixtures::Call;
using fixtures::DerivedOf;
using fixtures::Evaluated;
using fixtures::NumberConstant;
using fixtures::NumberVariable;
using fixtures::PendingUpdateList;
using fixtures::RecordedLinks;

constexpr int16_t kAdd = 70;
constexpr int16_t kNeg = 24;
constexpr int16_t kActiveWind = 281;

using Evaluation = ObjectStoreTest;

TEST_F(Evaluation, ADerivedVariableComputesOnceBetweenChanges) {
  const CellId x = NumberVariable("x", {1, 2, 3});
  const CellId d = DerivedOf(Call(kAdd, {x, NumberConstant(1)}), "d");
  EXPECT_EQ(Evaluated(d), "d{2,3,4}");
  EXPECT_EQ(Evaluated(d), "d{2,3,4}");
  EXPECT_EQ(GetEvaluationCounters().calls[kAdd], 1u);
  const auto links = RecordedLinks(d, kDataContextKey);
  ASSERT_FALSE(links.empty());
  EXPECT_NE(std::find(links.begin(), links.end(), std::pair(x, kValueLinkKey)), links.end());

  // A change of x drops the cache and the links; the next read computes again and records
  // the same links.
  PropagateValueChange(x);
  EXPECT_FALSE(HasProperty(d, kCachedDataKey));
  EXPECT_TRUE(RecordedLinks(d, kDataContextKey).empty());
  EXPECT_EQ(Evaluated(d), "d{2,3,4}");
  EXPECT_EQ(GetEvaluationCounters().calls[kAdd], 2u);
  EXPECT_EQ(RecordedLinks(d, kDataContextKey), links);
  EXPECT_EQ(fixtures::RelationText(d), "rel:3");
}

TEST_F(Evaluation, AChainOfTwoHundredDerivedVariablesEvaluates) {
  CellId last = NumberVariable("x", {0, 10});
  for (int i = 0; i < 200; ++i) last = DerivedOf(Call(kAdd, {last, NumberConstant(1)}), "d");
  EXPECT_EQ(Evaluated(last), "d{200,210}");
  EXPECT_EQ(GetNestingState().depth, 0);
  EXPECT_EQ(GetNestingState().deepest, 400);  // a request and a call for each variable
}

TEST_F(Evaluation, DerivedVariablesThatNameEachOtherFailWithStackSpace) {
  CellId a = DerivedOf(Call(kAdd, {NumberConstant(0), NumberConstant(1)}), "a");
  const CellId b = DerivedOf(Call(kAdd, {a, NumberConstant(1)}), "b");
  // A crafted store: a's formula reads b.
  CellId formula = kNoCell;
  ASSERT_TRUE(GetComputedObject(a, &formula));
  ASSERT_TRUE(RelinkReference(formula, b, kFirstArgumentKey));
  EXPECT_EQ(Evaluated(a), "708");
  EXPECT_EQ(GetNestingState().depth, 0);
  EXPECT_FALSE(HasProperty(a, kCachedDataKey));
  EXPECT_FALSE(HasProperty(b, kCachedDataKey));
  // Their relations loop the same way.
  EXPECT_EQ(fixtures::RelationText(b), "708");
  // Nothing was left half done: after the error the two still fail alike.
  EXPECT_EQ(Evaluated(b), "708");
}

// A tree of nested negations over a constant, depth nodes deep.
CellId NegationTree(int depth) {
  CellId tree = NumberConstant(5);
  for (int i = 0; i < depth; ++i) tree = Call(kNeg, {tree});
  return tree;
}

TEST_F(Evaluation, TreesNestTo999CallsAndFailAtTheThousandth) {
  const CellId deep = NegationTree(999);
  EXPECT_EQ(Evaluated(deep), "n:-5");
  EXPECT_EQ(GetNestingState().deepest, 999);
  EXPECT_EQ(fixtures::RelationText(deep), "rel:1");
  const CellId deeper = Call(kNeg, {deep});
  EXPECT_EQ(Evaluated(deeper), "708");
  EXPECT_EQ(GetNestingState().depth, 0);
}

TEST_F(Evaluation, ATreeOfAHundredThousandLevelsFailsWithoutACrash) {
  const CellId tree = NegationTree(100000);
  EXPECT_EQ(Evaluated(tree), "708");
  EXPECT_EQ(fixtures::RelationText(tree), "708");
  EXPECT_EQ(GetNestingState().depth, 0);
}

// Derived variables whose formula is the next one: each read is one request.
CellId RequestChain(int length) {
  CellId last = NumberVariable("x", {3});
  for (int i = 0; i < length; ++i) last = DerivedOf(last, "d");
  return last;
}

TEST_F(Evaluation, RequestsNestTo999AndFailAtTheThousandth) {
  EXPECT_EQ(Evaluated(RequestChain(999)), "d{3}");
  EXPECT_EQ(GetNestingState().deepest, 999);
  EXPECT_EQ(Evaluated(RequestChain(1000)), "708");
  EXPECT_EQ(GetNestingState().depth, 0);
}

// Formula windows each of whose formula is the next, ending in ActiveWind, which queues the
// object the value refers to: each hands the value on as one delivery.
CellId DeliveryChain(int windows) {
  CellId last = Call(kActiveWind, {});
  for (int i = 0; i < windows; ++i) last = DerivedOf(last, "d");
  return last;
}

TEST_F(Evaluation, DeliveriesNestTo999AndFailAtTheThousandth) {
  const CellId target = NamedObjectForTest("target");
  OwnedValue reference;
  ASSERT_TRUE(GetObjectReference(target, reference.out()));
  SendValueToObject(DeliveryChain(998), reference.id(), kNoCell);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(GetNestingState().deepest, 999);
  EXPECT_EQ(PendingUpdateList(), std::vector<CellId>{target});
  SendValueToObject(DeliveryChain(999), reference.id(), kNoCell);
  EXPECT_EQ(GetErrorState().errorCode, kStackSpaceError);
  EXPECT_EQ(PendingUpdateList().size(), 1u);
  EXPECT_EQ(GetNestingState().depth, 0);
}

}  // namespace
}  // namespace korvel
