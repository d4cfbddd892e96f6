// The routes over values: ranks and scores, conversions, element access, case sequences and
// the shared constants.

#include <algorithm>

#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "lang/builtin_catalogue.h"
#include "lang/builtin_routes.h"
#include "lang/case_operations.h"
#include "lang/element_access.h"
#include "lang/list_building.h"
#include "lang/object_answers.h"
#include "lang/text_building.h"
#include "lang/value_coercions.h"
#include "lang/value_readers.h"
#include "lang/vector_operands.h"
#include "numeric/special_values.h"
#include "store/cell_constructors.h"
#include "store/constant_cells.h"
#include "store/object_values.h"
#include "store/socket_chains.h"

namespace korvel {

namespace {

// Evaluates calls of the built-ins over values. A typical route reads its operands from the call
// node, then passes them to a worker that writes the answer to out, and returns false at the first
// step that fails. The 1-based functions with a 0-based twin are answered by calling the twin and
// adding one, so their logic lives in the twin's route alone. Readers such as ValueAsInteger and
// ValueIsTrue return bare results, which is why ErrorPending is asked at several places before an
// answer is built.
constexpr ErrorCode kRelationsDifferError = 718;

bool CaseCountOfRelation(CellId object, int32_t* count) {
  OwnedValue relation;
  return RelationOfObject(object, relation.out()) && GetRelationCaseCount(relation.id(), count);
}

// The 0-based twin of a 1-based built-in.
BuiltinFunctionNumber TwinOf(BuiltinFunctionNumber n) {
  // The caller does no more than add one to the twin's answer, so a pair belongs here only if the
  // two functions differ by exactly that. Two functions may share a twin, as 95 and 101 do. The
  // answer -1 marks a number without one.
  switch (n) {
    case 55: return 119;  // rank, of rank0
    case 56: return 127;  // nest, of nest0
    case 65: return 64;   // truecases, of truecases0
    case 67: return 109;  // casenum, of casenum0
    case 68: return 110;  // sort, of sort0
    case 95: return 99;   // lookupsorted, of lookup0
    case 101: return 99;  // lookup, of lookup0
    case 102: return 97;  // lookuplast, of lookupfloor
    case 104: return 98;  // lookupfirst, of lookupceil
    default: return -1;
  }
}

// A number vector of count copies of x.
bool RepeatedNumber(double x, int32_t count, CellId* out) {
  // A negative count is raised to 0 and so gives an empty vector.
  ResultVector<double> result(ElementType::Double, std::max(count, 0));
  if (!result.ok()) return false;
  std::ranges::fill(result.elements(), x);
  *out = result.Release();
  return true;
}

bool IsTextValue(CellId value) {
  // Both a single string and a text vector count as text; RouteCoerceToRelation reads a value of
  // another kind as a number.
  const CellKind kind = GetCellKind(value);
  return kind == CellKind::KindString || kind == CellKind::KindTextVector;
}

}  // namespace

bool RouteRankFamily(CellId node, BuiltinFunctionNumber n, CellId* out) {
  OwnedValue value;
  if (!ArgumentValueOf(node, kFirstArgumentKey, value.out())) return false;
  OwnedValue selection;
  CellId selector = kNoCell;
  CellId final = kNoCell;
  // The selector is optional. If there is none, or its links lead nowhere, selection stays
  // unfilled and the scores are still computed; only a selector that is found but has no
  // obtainable value fails the call.
  if (ArgumentCell(node, kSelectorKey, &selector) && FollowLinkObjects(selector, &final) &&
      !ValueOfCell(final, selection.out())) {
    return false;
  }
  return ScoresOfValue(value.id(), selection.id(), n, out);
}

bool RouteOneBasedTwin(CellId node, BuiltinFunctionNumber n, CellId* out) {
  const BuiltinFunctionNumber twin = TwinOf(n);
  // A number without a twin fails before anything is called. For rank, 55 becomes 119, and a 0 in
  // the answer of rank0 comes out as 1.
  return twin >= 0 && CallBuiltinPlusOne(node, twin, out);
}

bool RouteConversion(CellId node, BuiltinFunctionNumber n, CellId* out) {
  OwnedValue a;
  if (!ArgumentValueOf(node, kFirstArgumentKey, a.out())) return false;
  switch (n) {
    case 57:  // numeric
      return FiniteTest(a.id(), out);
    case 59:  // integer
      return NewIntegerCell(ValueAsInteger(a.id()), out);
    case 60: {  // float
      double x = 0.0;
      return ValueAsNumber(a.id(), &x) && NewNumberCell(&x, out);
    }
    case 61: {  // boolean
      const bool truth = ValueIsTrue(a.id());
      // The truth value alone cannot tell false from a failed test, so a pending error stops the
      // answer here.
      return !ErrorPending() && NewBooleanCell(truth ? 1 : 0, out);
    }
    case 63: {  // string
      CountedString text;
      return ValueToText(a.id(), &text) && NewStringCellFromPString(text, out);
    }
    default:
      return false;
  }
}

bool RouteTrueCases0(CellId node, BuiltinFunctionNumber, CellId* out) {
  OwnedValue a;
  return ArgumentValueOf(node, kFirstArgumentKey, a.out()) && TrueCaseIndices(a.id(), out);
}

bool RouteCaseAccess(CellId node, BuiltinFunctionNumber n, CellId* out) {
  OwnedValue ab[2];
  if (!EvaluateOperands(node, 2, ab) || ErrorPending()) return false;
  const CellId a = ab[0].id();
  const CellId b = ab[1].id();
  switch (n) {
    case 92:  // getcase0
      return SubscriptValue(a, b, out);
    case 100: {  // getcase
      OwnedValue index;
      // Index 1 becomes 0, after which getcase and getcase0 take the same path through
      // SubscriptValue.
      return SubtractOneFromValue(b, index.out()) && SubscriptValue(a, index.id(), out);
    }
    case 96: {  // lag
      CellId missing = kNoCell;
      return GetConstantCell(kConstantMissing, &missing) && LagValue(a, missing, b, out);
    }
    case 97:  // lookupfloor
      return LookupByCuts(a, b, kCutsAtOrBelow, out);
    case 98:  // lookupceil
      return LookupByCuts(a, b, kCutsAtOrAbove, out);
    case 107:  // corr
      return CorrelateValues(a, b, out);
    case 274:  // InvertIndex
      return InvertIndexVector(a, b, out);
    default:
      return false;
  }
}

bool RouteCoerceToRelation(CellId node, BuiltinFunctionNumber, CellId* out) {
  CellId a = kNoCell;
  CellId b = kNoCell;
  if (!ArgumentCell(node, kFirstArgumentKey, &a) || !ArgumentCell(node, kSecondArgumentKey, &b)) {
    return false;
  }
  OwnedValue relationA;
  int32_t countA = 0;
  int32_t countB = 0;
  if (!RelationOfObject(a, relationA.out()) || !GetRelationCaseCount(relationA.id(), &countA) ||
      !CaseCountOfRelation(b, &countB)) {
    return false;
  }
  // The counts are compared, not the relations: a value with as many cases as b passes unchanged
  // even if its relation is another one.
  if (countA == countB) return ValueOfCell(a, out);
  // Only a value of the shared single-case relation can be spread over the cases of b. A value
  // whose own relation differs from it ends in the error, even if that relation happens to have
  // one case.
  if (relationA.id() != SingleCaseRelation()) {
    PostError(kRelationsDifferError);
    return false;
  }
  OwnedValue value;
  if (!ValueOfCell(a, value.out())) return false;
  // Text is repeated by the text worker, and the rest is read as one number: 2.5 against a b of 4
  // cases gives a vector of four times 2.5.
  if (IsTextValue(value.id())) return RepeatTextValue(value.id(), countB, 1, out);
  double x = 0.0;
  return ValueAsNumber(value.id(), &x) && RepeatedNumber(x, countB, out);
}

bool RouteCaseNum0(CellId node, BuiltinFunctionNumber, CellId* out) {
  int32_t count = 0;
  // The count comes from the relation of the call node, so the argument's value is not evaluated
  // in this route.
  return CaseCountOfRelation(node, &count) && CaseSequence(count, out);
}

bool RouteSort0(CellId node, BuiltinFunctionNumber, CellId* out) {
  OwnedValue a;
  return ArgumentValueOf(node, kFirstArgumentKey, a.out()) && SortIndexOfNumbers(a.id(), out);
}

bool RouteConstant(CellId, BuiltinFunctionNumber n, CellId* out) {
  // Missing is the answer for each number other than 164 and 219.
  SpecialValueCode code = kMissingValueCode;
  if (n == 164) code = kPlusInfinityCode;
  if (n == 219) code = kPiCode;
  double x = 0.0;
  SetSpecialValue(&x, code);
  return NewNumberCell(&x, out);
}

bool RouteNull(CellId, BuiltinFunctionNumber, CellId* out) {
  // The shared constant is retained, since whoever receives out owns a reference to it, just as
  // with a newly made cell.
  return RetainConstantCell(kConstantEmptyVector, out);
}

bool RouteRepetition(CellId node, BuiltinFunctionNumber n, CellId* out) {
  OwnedValue ab[2];
  if (!EvaluateOperands(node, 2, ab)) return false;
  // The 174 variant repeats by case, the other the vector as a whole. RepeatRelation in
  // lang/call_relations.cpp works out the case count for the same two functions, so a change to
  // how either one repeats has to be made in both places.
  return n == 174 ? RepeatCasesOfValue(ab[0].id(), ab[1].id(), out)
                  : RepeatVectorOfValue(ab[0].id(), ab[1].id(), out);
}

bool RouteAppend(CellId node, BuiltinFunctionNumber, CellId* out) {
  OwnedValue ab[2];
  return EvaluateOperands(node, 2, ab) && AppendValues(ab[0].id(), ab[1].id(), out);
}

bool RouteSeries(CellId node, BuiltinFunctionNumber, CellId* out) {
  OwnedValue a;
  if (!ArgumentValueOf(node, kFirstArgumentKey, a.out())) return false;
  const int32_t n = ValueAsInteger(a.id());
  // A negative n gives false without an error posted here, while 0 goes on to CaseSequence.
  return n >= 0 && !ErrorPending() && CaseSequence(n, out);
}

bool RouteValidIndex(CellId node, BuiltinFunctionNumber, CellId* out) {
  OwnedValue a;
  return ArgumentValueOf(node, kFirstArgumentKey, a.out()) && !ErrorPending() &&
         ValidIndexVector(a.id(), out);
}

bool RouteSetCase(CellId node, BuiltinFunctionNumber, CellId* out) {
  OwnedValue abc[3];
  // The operands go in the order SetCases expects: the value to change, the index, then the new
  // cases. DeliverCases in lang/call_delivery.cpp passes them the same way.
  return EvaluateOperands(node, 3, abc) && !ErrorPending() &&
         SetCases(abc[0].id(), abc[1].id(), abc[2].id(), out);
}

// Leaves out untouched and posts no error; the false result is the whole answer.
bool RouteFails(CellId, BuiltinFunctionNumber, CellId*) { return false; }

}  // namespace korvel
