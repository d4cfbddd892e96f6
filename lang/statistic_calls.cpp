/*
 * Answers a statistic call, and finds the relation of its result, by dispatching on the object the
 * call is asked of. StatisticTarget resolves the argument first. A window then answers with a
 * result item, a smoother through an upcall, and anything else through StatisticOfValue, which
 * reads the value and passes it to lang/statistics. RelationOfStatisticCall repeats the branches
 * of EvaluateStatisticCall, so a change to one dispatch must be made in the other or value and
 * relation will disagree.
 */
#include "lang/statistic_calls.h"

#include "lang/builtin_catalogue.h"
#include "lang/builtin_routes.h"
#include "lang/call_relations.h"
#include "lang/case_operations.h"
#include "lang/language_services.h"
#include "lang/object_answers.h"
#include "lang/statistics.h"
#include "store/dependency_links.h"
#include "store/object_values.h"
#include "store/socket_chains.h"
#include "store/window_outputs.h"

namespace korvel {

namespace {

constexpr BuiltinFunctionNumber kRefObjFunction = 266;
// WindowItemOfFunction's answer when the function is not among the window's results; the window is
// then treated like any other value. Other negative answers end the call.
constexpr int32_t kNotAResult = -2;

bool InRange(BuiltinFunctionNumber n, BuiltinFunctionNumber first, BuiltinFunctionNumber last) {
  return n >= first && n <= last;
}

// The statistics computed over a value's numbers.
bool IsValueStatistic(BuiltinFunctionNumber n) {
  // This admits more than lang/statistics computes: 112 passes here, but IsComputedStatistic turns
  // it down later.
  return InRange(n, 26, 35) || n == 54 || InRange(n, 111, 118) || InRange(n, 211, 217) ||
         InRange(n, 238, 250) || InRange(n, 252, 256) || InRange(n, 278, 280) ||
         InRange(n, 287, 306);
}

// The statistics whose result is one value.
bool HasSingleCaseResult(BuiltinFunctionNumber n) {
  // Unlike IsValueStatistic this includes the lengths, 51 and 277. It leaves out 278, 279, 287 to
  // 298 and 303 to 306, which therefore take the relation of the call's arguments.
  return InRange(n, 26, 35) || n == 51 || n == 54 || InRange(n, 111, 118) ||
         InRange(n, 211, 217) || InRange(n, 238, 250) || InRange(n, 252, 256) || n == 277 ||
         n == 280 || InRange(n, 299, 302);
}

// The object the statistic is asked of. A chain of RefObj calls longer than the cell space
// can only come back to itself, and fails as a broken chain does.
bool StatisticTarget(CellId node, CellId* out) {
  CellId argument = kNoCell;
  if (!ArgumentCell(node, kFirstArgumentKey, &argument)) return false;
  // A chain of k RefObj calls needs k + 1 rounds, the last one to accept the target, hence the <=
  // against the cell count.
  for (int32_t steps = 0; steps <= GetCellSpaceState().cellCount; ++steps) {
    CellId final = kNoCell;
    if (!FollowLinkObjects(argument, &final)) return false;
    if (GetCellKind(final) != CellKind::KindFunctionCall || GetCellCode(final) != kRefObjFunction) {
      *out = final;
      return true;
    }
    if (!ArgumentCell(final, kFirstArgumentKey, &argument)) return false;
  }
  return false;
}

// The window's answer for one of its result items.
CellId ItemAnswer(CellId window, int32_t item, RequestMode mode) {
  ResultSlotScope slot;
  // The request's outcome is not tested here; what Finish takes from the result slot decides
  // between an answer and kNoCell.
  RequestResultItem(mode, item, window);
  CellId answer = kNoCell;
  return slot.Finish(&answer) ? answer : kNoCell;
}

}  // namespace

bool EvaluateStatisticCall(CellId node, BuiltinFunctionNumber function, CellId* out) {
  *out = kNoCell;
  CellId target = kNoCell;
  if (!StatisticTarget(node, &target)) return false;
  switch (GetCellKind(target)) {
    case CellKind::KindIconObject: {
      const int32_t item = WindowItemOfFunction(target, function);
      if (item >= 0) {
        // The dependency is recorded before the window is asked, so it stands even when no answer
        // comes back.
        RecordValueDependency(target);
        *out = ItemAnswer(target, item, RequestMode::Data);
        return *out != kNoCell;
      }
      if (item != kNotAResult) return false;
      break;
    }
    case CellKind::KindSmoother:
      return SmootherStatisticUpcall()(target, function, out);
    default:
      break;
  }
  return StatisticOfValue(node, target, function, out);
}

bool StatisticOfValue(CellId node, CellId object, BuiltinFunctionNumber function, CellId* out) {
  const bool lengthOnly = function == 51 || function == 277;
  if (!lengthOnly && !IsValueStatistic(function)) return false;
  OwnedValue value;
  if (!ValueOfCell(object, value.out())) return false;
  if (lengthOnly) return ValueLengthCell(value.id(), out);
  CellId condition = kNoCell;
  // Having no second argument means there is no FOR condition. The choice matters for missing
  // values, which are left out over all cases but take part where a condition holds.
  if (!ArgumentCell(node, kSecondArgumentKey, &condition)) {
    return StatisticOverAllCases(value.id(), function, out);
  }
  OwnedValue truth;
  return ValueOfCell(condition, truth.out()) &&
         StatisticWhereCondition(value.id(), truth.id(), function, out);
}

void RelationOfStatisticCall(CellId node, BuiltinFunctionNumber function) {
  CellId target = kNoCell;
  if (!StatisticTarget(node, &target)) return;
  switch (GetCellKind(target)) {
    case CellKind::KindIconObject: {
      const int32_t item = WindowItemOfFunction(target, function);
      if (item >= 0) {
        const CellId relation = ItemAnswer(target, item, RequestMode::Relation);
        // Without an answer the result slot is left as it was.
        if (relation != kNoCell) SetResultSlot(relation);
        return;
      }
      if (item != kNotAResult) return;
      break;
    }
    case CellKind::KindSmoother:
      SmootherRelationUpcall()(target);
      return;
    default:
      break;
  }
  if (HasSingleCaseResult(function)) {
    SetResultSlot(RetainSingleCaseRelation());
  } else {
    SharedRelationOfCallArguments(node);
  }
}

bool RouteStatistic(CellId node, BuiltinFunctionNumber n, CellId* out) {
  return EvaluateStatisticCall(node, n, out);
}

}  // namespace korvel
