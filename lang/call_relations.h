#pragma once
// The relation of a built-in call's result, by the function's rule: the relation its
// arguments share, the single-case relation of a constant or a statistic, the relation of one
// argument, or a new relation of as many cases as the result has.

#include <cstdint>

#include "foundation/error_state.h"
#include "lang/arithmetic.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr ErrorCode kCallRelationsDifferError = 718;

enum class RelationRule : uint8_t {
  SharedByArguments,  // the default
  Statistic,          // the statistics and result items: the same walk as their value
  SingleCase,
  OfSecondArgument,
  OfFirstArgument,
  TrueCount,          // as many cases as the argument's value has true elements
  CaseNumber,         // the argument's relation, or as many cases as its value says
  SameCountAsArgument,
  If,                 // a scalar condition's branch, else the default
  CoerceToRelation,
  ListArguments,      // as many cases as the argument list has arguments
  RepeatCases,
  RepeatVector,
  Append,
  HeldByReference,    // the relation a value reference carries
  NoCases,            // the shared relation of 0 cases
  ListTotal,
  Series,
  FourCases,
  OfReferredObject,
  SelectedIcons,
};

// The rule of a function number; numbers outside 26-306 share their arguments' relation.
RelationRule RelationRuleOf(BuiltinFunctionNumber function);
// Leaves the relation of the call's result in the result slot, or nothing. Each call is one
// level of the nesting bound.
void RelationOfCall(CellId node);
// The default rule: the relation shared by every argument (-36, -37, -64 and the members of
// -47 and -48, each followed to the end of its socket chain); a relation of one case or none
// agrees with any other, two different ones of more cases post 718, and an argument without
// a relation, or no argument at all, gives none.
void SharedRelationOfCallArguments(CellId node);

}  // namespace korvel
