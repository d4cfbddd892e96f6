/*
 * Works out the relation, and with it the case count, of a built-in call's answer. RelationOfCall
 * reads the function number from the node, RelationRuleOf turns it into a rule, and RelationByRule
 * carries the rule out, from sharing the arguments' relation to counting cases in their values.
 * The answer goes through Hand into the result slot instead of being returned, and where none can
 * be found the slot is not set. Hand takes over one reference, so whatever reaches it must be new,
 * retained or released from its holder.
 */
#include "lang/call_relations.h"

#include <array>
#include <cstddef>

#include "foundation/clamps.h"
#include "foundation/nesting_bound.h"
#include "lang/builtin_catalogue.h"
#include "lang/case_operations.h"
#include "lang/element_access.h"
#include "lang/exclusion_masks.h"
#include "lang/language_services.h"
#include "lang/list_building.h"
#include "lang/object_answers.h"
#include "lang/statistic_calls.h"
#include "lang/value_readers.h"
#include "lang/vector_operands.h"
#include "store/argument_relations.h"
#include "store/cell_constructors.h"
#include "store/constant_cells.h"
#include "store/id_lists.h"
#include "store/object_values.h"
#include "store/owned_value.h"
#include "store/property_table.h"
#include "store/socket_chains.h"

namespace korvel {

namespace {

using N = BuiltinFunctionNumber;
using Rule = RelationRule;

// One rule with the function numbers that follow it. The rows serve only as input for
// BuildRuleTable, which turns them round into a table indexed by function number.
struct RuleRow {
  Rule rule;
  std::span<const N> functions;
};

constexpr N kSingleCase[] = {58, 62, 69, 107, 164, 165, 168, 187, 219, 263, 266, 281, 282, 283};
constexpr N kOfSecondArgument[] = {92, 95, 97, 98, 99, 100, 101, 102, 104, 218};
constexpr N kOfFirstArgument[] = {274, 276};
constexpr N kTrueCount[] = {64, 65};
constexpr N kCaseNumber[] = {67, 109};
constexpr N kSameCountAsArgument[] = {68, 110, 284};
constexpr N kIf[] = {103};
constexpr N kCoerceToRelation[] = {108};
constexpr N kListArguments[] = {173};
constexpr N kRepeatCases[] = {174};
constexpr N kRepeatVector[] = {175};
constexpr N kAppend[] = {186};
constexpr N kHeldByReference[] = {188, 210};
constexpr N kNoCases[] = {257};
constexpr N kListTotal[] = {258, 259};
constexpr N kSeries[] = {264};
constexpr N kFourCases[] = {268};
constexpr N kOfReferredObject[] = {269, 270};
constexpr N kSelectedIcons[] = {271};

constexpr RuleRow kRuleRows[] = {
    {Rule::SingleCase, kSingleCase},
    {Rule::OfSecondArgument, kOfSecondArgument},
    {Rule::OfFirstArgument, kOfFirstArgument},
    {Rule::TrueCount, kTrueCount},
    {Rule::CaseNumber, kCaseNumber},
    {Rule::SameCountAsArgument, kSameCountAsArgument},
    {Rule::If, kIf},
    {Rule::CoerceToRelation, kCoerceToRelation},
    {Rule::ListArguments, kListArguments},
    {Rule::RepeatCases, kRepeatCases},
    {Rule::RepeatVector, kRepeatVector},
    {Rule::Append, kAppend},
    {Rule::HeldByReference, kHeldByReference},
    {Rule::NoCases, kNoCases},
    {Rule::ListTotal, kListTotal},
    {Rule::Series, kSeries},
    {Rule::FourCases, kFourCases},
    {Rule::OfReferredObject, kOfReferredObject},
    {Rule::SelectedIcons, kSelectedIcons},
};

constexpr std::array<Rule, kBuiltinFunctionCount> BuildRuleTable() {
  std::array<Rule, kBuiltinFunctionCount> table{};
  // The fill is the default for functions that no row lists, and it also marks an entry as still
  // free for the check in the loop.
  table.fill(Rule::SharedByArguments);
  for (const RuleRow& row : kRuleRows) {
    for (const N function : row.functions) {
      // The table is built at compile time, so reaching this throw stops the build. Adding 92 to
      // the first-argument list while it still stands under the second, for example, would not
      // compile.
      if (table[static_cast<size_t>(function)] != Rule::SharedByArguments) throw "listed twice";
      table[static_cast<size_t>(function)] = row.rule;
    }
  }
  return table;
}

constexpr std::array<Rule, kBuiltinFunctionCount> kRuleTable = BuildRuleTable();

bool IsSingleArgumentKey(PropertyKey key) {
  return key == kFirstArgumentKey || key == kSecondArgumentKey || key == kThirdArgumentKey;
}

bool IsArgumentListKey(PropertyKey key) { return key == kFirstListKey || key == kSecondListKey; }

void Hand(CellId relation) {
  // No cell means no answer, and the slot is then left alone.
  if (relation != kNoCell) SetResultSlot(relation);
}

// A new relation of the case count; counts past a signed 32-bit count post 714, negative
// ones give none.
void HandNewRelation(int64_t cases) {
  if (cases < 0) return;
  if (cases > INT32_MAX) {
    PostError(kTooManyCasesError);
    return;
  }
  CellId relation = kNoCell;
  if (NewRelationCell(static_cast<int32_t>(cases), &relation)) Hand(relation);
}

bool ArgumentRelation(CellId node, PropertyKey key, OwnedValue* relation, int32_t* cases) {
  return RelationOfArgument(node, key, relation->out()) &&
         GetRelationCaseCount(relation->id(), cases);
}

void HandArgumentRelation(CellId node, PropertyKey key) {
  CellId relation = kNoCell;
  if (RelationOfArgument(node, key, &relation)) Hand(relation);
}

// The relation a value reference carries, retained.
void HandRelationOfReference(CellId value) {
  OwnedValue reference;
  if (!RefValOfValue(value, reference.out())) return;
  // The relation lies in a field of the reference, whose holder ends with this method. It is
  // retained before it is handed on, so the slot has a reference of its own.
  const CellId relation = GetCellFcdr(reference.id());
  if (IsLiveCell(relation)) Hand(RetainCellId(relation));
}

void CaseNumberRelation(CellId node) {
  OwnedValue relation;
  int32_t cases = 0;
  if (!ArgumentRelation(node, kFirstArgumentKey, &relation, &cases)) return;
  // An argument with a relation other than the single-case one passes that relation on. A
  // single-case argument is read as a number instead, so an argument of 5 gives a new relation of
  // five cases.
  if (relation.id() != SingleCaseRelation()) {
    Hand(relation.Release());
    return;
  }
  OwnedValue value;
  if (ArgumentValueOf(node, kFirstArgumentKey, value.out())) {
    HandNewRelation(ValueAsInteger(value.id()));
  }
}

void IfRelation(CellId node) {
  CellId condition = kNoCell;
  CellId final = kNoCell;
  OwnedValue relation;
  OwnedValue value;
  // This holds only for a condition of the single-case relation with a scalar value. Then just one
  // branch will be the answer, and its relation is taken alone, so the two branches may differ in
  // their case counts.
  if (ArgumentCell(node, kFirstArgumentKey, &condition) && FollowLinkObjects(condition, &final) &&
      RelationOfObject(final, relation.out()) && relation.id() == SingleCaseRelation() &&
      ValueOfCell(final, value.out()) && IsScalarCell(value.id())) {
    const bool truth = ValueIsTrue(value.id());
    // A failed test must not pass for false, which would hand over the relation of the third
    // argument.
    if (!ErrorPending()) HandArgumentRelation(node, truth ? kSecondArgumentKey : kThirdArgumentKey);
    return;
  }
  // Reached when the condition is a vector or one of the steps above failed. All arguments must
  // then agree on a relation, unless an error is already pending.
  if (!ErrorPending()) SharedRelationOfCallArguments(node);
}

void CoerceToRelationRelation(CellId node) {
  OwnedValue a;
  OwnedValue b;
  int32_t countA = 0;
  int32_t countB = 0;
  if (!ArgumentRelation(node, kFirstArgumentKey, &a, &countA) ||
      !ArgumentRelation(node, kSecondArgumentKey, &b, &countB)) {
    return;
  }
  // The same test as in RouteCoerceToRelation, so relation and value agree. In both accepted cases
  // the answer has as many cases as b, and it takes b's relation even when a has an equal count
  // under another one.
  if (countA == countB || a.id() == SingleCaseRelation()) {
    Hand(b.Release());
  } else {
    PostError(kCallRelationsDifferError);
  }
}

// k x c cases for a scalar count k, the sum of the counts for a vector.
void RepeatRelation(CellId node, bool eachCase) {
  OwnedValue relation;
  int32_t cases = 0;
  OwnedValue counts;
  if (!ArgumentRelation(node, kFirstArgumentKey, &relation, &cases) ||
      !ArgumentValueOf(node, kSecondArgumentKey, counts.out())) {
    return;
  }
  // One count multiplies the cases: 3 over 5 cases gives 15. The product is formed in 64 bits, so
  // 100000 times 100000 arrives whole in HandNewRelation and is reported there instead of
  // wrapping. A negative count gives no relation.
  if (!eachCase || IsScalarCell(counts.id())) {
    const int32_t k = ValueAsInteger(counts.id());
    if (k >= 0) HandNewRelation(static_cast<int64_t>(k) * cases);
    return;
  }
  const NumberOperand numbers(counts.id());
  if (!numbers.ok()) return;
  int64_t total = 0;
  for (const double count : numbers.elements()) {
    // With a count for each case the counts are added up, so 2, 0 and 3 give 5. Each is first held
    // within 32 bits, and the loop stops once the sum is past the limit; the sum is then still too
    // large, so HandNewRelation posts the error.
    total += SaturatingToInt32(count);
    if (total > INT32_MAX) break;
  }
  HandNewRelation(total);
}

void AppendRelation(CellId node) {
  OwnedValue a;
  OwnedValue b;
  int32_t countA = 0;
  int32_t countB = 0;
  if (ArgumentRelation(node, kFirstArgumentKey, &a, &countA) &&
      ArgumentRelation(node, kSecondArgumentKey, &b, &countB)) {
    // One side is widened before the addition, so two large counts cannot overflow.
    HandNewRelation(static_cast<int64_t>(countA) + countB);
  }
}

void ListTotalRelation(CellId node, BuiltinFunctionNumber function) {
  OwnedValue list;
  // For 258 the first argument's value is already the list. For 259 the arguments are listed on
  // the node itself and are first gathered into a list of value references; from there both take
  // the same path.
  if (function == 258) {
    if (!ArgumentValueOf(node, kFirstArgumentKey, list.out())) return;
  } else {
    int32_t block = kNoBlock;
    if (!IsObjectCell(node) || !GetProperty(node, kFirstListKey, &block) ||
        !RefValListOfObjects(block, list.out())) {
      return;
    }
  }
  CellId relation = kNoCell;
  if (RelationOfListTotal(list.id(), &relation)) Hand(relation);
}

void HeldByReferenceRelation(CellId node, BuiltinFunctionNumber function) {
  OwnedValue value;
  if (!ArgumentValueOf(node, kFirstArgumentKey, value.out())) return;
  // For 188 the argument is the reference itself. For 210 it is a value from which the second
  // argument first picks an element, and that element's reference is used.
  if (function == 188) {
    HandRelationOfReference(value.id());
    return;
  }
  OwnedValue index;
  OwnedValue element;
  if (ArgumentValueOf(node, kSecondArgumentKey, index.out()) &&
      SubscriptValue(value.id(), index.id(), element.out())) {
    HandRelationOfReference(element.id());
  }
}

// Carries out one rule for the node. Some rules evaluate an argument because the count depends on
// its value, while others, such as the single case or the argument's own relation, need no value.
// Rules that serve several functions with different steps get the function number passed on.
void RelationByRule(CellId node, BuiltinFunctionNumber function) {
  switch (RelationRuleOf(function)) {
    case Rule::SharedByArguments:
      SharedRelationOfCallArguments(node);
      return;
    case Rule::Statistic:
      RelationOfStatisticCall(node, function);
      return;
    case Rule::SingleCase:
      Hand(RetainSingleCaseRelation());
      return;
    case Rule::OfSecondArgument:
      HandArgumentRelation(node, kSecondArgumentKey);
      return;
    case Rule::OfFirstArgument:
      HandArgumentRelation(node, kFirstArgumentKey);
      return;
    case Rule::TrueCount: {
      OwnedValue value;
      CellId relation = kNoCell;
      if (ArgumentValueOf(node, kFirstArgumentKey, value.out()) &&
          RelationOfTrueCount(value.id(), &relation)) {
        Hand(relation);
      }
      return;
    }
    case Rule::CaseNumber:
      CaseNumberRelation(node);
      return;
    case Rule::SameCountAsArgument: {
      OwnedValue relation;
      int32_t cases = 0;
      // Only the count is taken over. The answer gets a new relation and does not share the one of
      // the argument.
      if (ArgumentRelation(node, kFirstArgumentKey, &relation, &cases)) HandNewRelation(cases);
      return;
    }
    case Rule::If:
      IfRelation(node);
      return;
    case Rule::CoerceToRelation:
      CoerceToRelationRelation(node);
      return;
    case Rule::ListArguments:
      // One case for each listed argument, counted without evaluating them.
      HandNewRelation(IdCountInProperty(node, kFirstListKey));
      return;
    case Rule::RepeatCases:
      RepeatRelation(node, true);
      return;
    case Rule::RepeatVector:
      RepeatRelation(node, false);
      return;
    case Rule::Append:
      AppendRelation(node);
      return;
    case Rule::HeldByReference:
      HeldByReferenceRelation(node, function);
      return;
    case Rule::NoCases: {
      CellId relation = kNoCell;
      if (RetainConstantCell(kConstantNoCases, &relation)) Hand(relation);
      return;
    }
    case Rule::ListTotal:
      ListTotalRelation(node, function);
      return;
    case Rule::Series: {
      OwnedValue value;
      if (ArgumentValueOf(node, kFirstArgumentKey, value.out())) {
        // A count of 7 gives seven cases. A negative one gives no relation, in step with
        // RouteSeries, which fails for it.
        HandNewRelation(ValueAsInteger(value.id()));
      }
      return;
    }
    case Rule::FourCases:
      HandNewRelation(4);
      return;
    case Rule::OfReferredObject: {
      CellId object = kNoCell;
      CellId relation = kNoCell;
      if (ObjectArgument(node, kFirstArgumentKey, &object) && RelationOfObject(object, &relation)) {
        Hand(relation);
      }
      return;
    }
    case Rule::SelectedIcons:
      // The first pair of parentheses fetches the function that does the counting, the second
      // calls it.
      HandNewRelation(CountSelectedIconsUpcall()());
      return;
  }
}

}  // namespace

RelationRule RelationRuleOf(BuiltinFunctionNumber function) {
  BuiltinRoute route{};
  // Numbers below 26 and numbers without a route get the shared rule here, before the table is
  // indexed.
  if (function < 26 || !RouteOfFunction(function, &route)) return Rule::SharedByArguments;
  // These three routes decide ahead of the table, so a row that lists a function on one of them
  // would have no effect.
  if (route == BuiltinRoute::Statistic || route == BuiltinRoute::StatisticOfOneArgument ||
      route == BuiltinRoute::ResultItem) {
    return Rule::Statistic;
  }
  return kRuleTable[static_cast<size_t>(function)];
}

void RelationOfCall(CellId node) {
  NestingLevel level;
  // Arguments can be calls themselves, so a nesting level is taken before any work. Past the
  // bound, or for a node that is no longer live, the result slot stays unset.
  if (!level.ok() || !IsLiveCell(node)) return;
  RelationByRule(node, static_cast<BuiltinFunctionNumber>(GetCellCode(node)));
}

void SharedRelationOfCallArguments(CellId node) {
  SharedRelation shared(SharedRelation::Rule::OneCaseAgrees, kCallRelationsDifferError);
  // The arguments come from the three single keys and from both list keys, so functions with fixed
  // arguments and those with lists are treated alike. Should Release yield no cell, Hand sets
  // nothing.
  shared.TakeAll(ArgumentObjects(node, IsSingleArgumentKey, IsArgumentListKey));
  Hand(shared.Release());
}

}  // namespace korvel
