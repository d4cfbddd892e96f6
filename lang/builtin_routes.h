#pragma once
// The routines of the catalogue's rows (builtin_catalogue.h), each (node, function number,
// out value), and what they share for reading their operands.

#include <cstdint>

#include "lang/arithmetic.h"
#include "store/cell_space.h"
#include "store/owned_value.h"
#include "store/property_keys.h"

namespace korvel {

// The three operands, in the order every route reads them.
inline constexpr PropertyKey kOperandKeys[3] = {kFirstArgumentKey, kSecondArgumentKey,
                                                kThirdArgumentKey};

// The first count operands evaluated in order; the first missing or failed one stops.
bool EvaluateOperands(CellId node, int32_t count, OwnedValue* values);

// Numbers and their kernels; the element-wise routes are element_runs.h's.
bool RouteRankFamily(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteOneBasedTwin(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteConversion(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteTrueCases0(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteCaseAccess(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteCoerceToRelation(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteCaseNum0(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteSort0(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteConstant(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteNull(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteRepetition(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteAppend(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteSeries(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteValidIndex(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteSetCase(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteFails(CellId node, BuiltinFunctionNumber n, CellId* out);

// Texts.
bool RouteTextJoin(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteLen(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteCutText(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteMid(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RoutePos(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteNest0(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteCodeAndText(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteNumberText(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteText2Num(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteDateOfText(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteDateText(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteMakeTextVector(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteSortRankText(CellId node, BuiltinFunctionNumber n, CellId* out);

// Objects, references, lists and the environment.
bool RouteStatistic(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteTextOf(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteNameOf(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteNumCats(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RoutePlugged(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteValueOf(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteConstVal(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteCaseAttribute(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteMakeList(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteAppendList(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteAppendMakeList(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteRefVal(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteDerefVal(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteRefObj(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteGetListCase0(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteTimeSinceOpen(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteTrueCaseNum0(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteObj2Name(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteObj2ViewRect(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteObj2Val(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteObj2Text(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteSelectedIcons(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteActiveWind(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteGetNamedChild(CellId node, BuiltinFunctionNumber n, CellId* out);
bool RouteGetNamedLib(CellId node, BuiltinFunctionNumber n, CellId* out);

}  // namespace korvel
