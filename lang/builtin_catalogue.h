#pragma once
// The built-in function catalogue: every operator and function of the formula language is a
// call node (kind 50) holding a function number 0-306 and its operands as properties (-36,
// -37, -64, the list -47, the selector -20). Evaluating a node selects, by the number, the
// route of its catalogue row, which fetches the operands the way the row needs (evaluated,
// as text, or the operand object itself) and applies the row's kernel.
//
// Each route answers one new or retained value the caller releases, or false; a missing
// operand, a failed operand and a pending error fail it, and every operand value is
// released whatever the outcome. Every evaluated node is one level of the program's nesting
// bound.

#include <array>
#include <cstdint>
#include <span>

#include "foundation/counted_strings.h"
#include "lang/arithmetic.h"
#include "store/cell_space.h"
#include "store/property_keys.h"

namespace korvel {

inline constexpr int32_t kBuiltinFunctionCount = 307;

// The rows of the catalogue, in its order.
enum class BuiltinRoute : uint8_t {
  UnaryNumeric,
  Not,
  BinaryNumeric,
  Comparison,
  Logical,
  Ternary,
  Statistic,
  StatisticOfOneArgument,
  ResultItem,
  RankFamily,
  OneBasedTwin,
  Conversion,
  TextOf,
  NameOf,
  NumCats,
  TrueCases0,
  Plugged,
  CaseAccess,
  TextJoin,
  If,
  CoerceToRelation,
  CaseNum0,
  Sort0,
  Len,
  CutText,
  Mid,
  Pos,
  Nest0,
  ValueOf,
  ConstVal,
  CaseAttribute,
  Constant,
  Null,
  CodeAndText,
  MakeList,
  AppendList,
  AppendMakeList,
  Repetition,
  NumberText,
  Text2Num,
  Append,
  RefVal,
  DerefVal,
  RefObj,
  DateOfText,
  DateText,
  GetListCase0,
  MakeTextVector,
  TimeSinceOpen,
  Series,
  TrueCaseNum0,
  Obj2Name,
  Obj2ViewRect,
  Obj2Val,
  Obj2Text,
  SelectedIcons,
  ValidIndex,
  SetCase,
  ActiveWind,
  GetNamedChild,
  GetNamedLib,
  SortRankText,
  Fails,
};
inline constexpr int32_t kBuiltinRouteCount = static_cast<int32_t>(BuiltinRoute::Fails) + 1;

using RouteRoutine = bool (*)(CellId node, BuiltinFunctionNumber function, CellId* out);

struct CatalogueRow {
  BuiltinRoute route;
  const char* name;
  std::span<const BuiltinFunctionNumber> functions;
  RouteRoutine routine;
};

// The rows; together their function lists hold each number 0-306 exactly once.
std::span<const CatalogueRow> CatalogueRows();
// The route of a number; false outside 0-306.
bool RouteOfFunction(BuiltinFunctionNumber function, BuiltinRoute* out);

// Evaluates the node as the function: false at once for a number outside 0-306.
bool CallBuiltin(CellId node, BuiltinFunctionNumber function, CellId* out);
// Counts a call of the function (0-306) in the evaluation counters, as CallBuiltin does before
// its route runs.
void NoteBuiltinCall(BuiltinFunctionNumber function);
// CallBuiltin of the same node as its 0-based twin, plus one.
bool CallBuiltinPlusOne(CellId node, BuiltinFunctionNumber twin, CellId* out);

// The operand cell itself under the key; false when the node has none.
bool ArgumentCell(CellId node, PropertyKey key, CellId* out);
// The operand's value.
bool ArgumentValueOf(CellId node, PropertyKey key, CellId* out);
// The operand as text: a window or icon object its text form, anything else its value as a
// string or text vector.
bool ArgumentValue(CellId node, PropertyKey key, CellId* out);
// The object the operand's value refers to; false when it refers to none.
bool ObjectArgument(CellId node, PropertyKey key, CellId* out);

// The function's name, item number + 1 of string list 37; empty outside 0-306.
void BuiltinNameText(BuiltinFunctionNumber function, CountedString* out);

// How often each function's route has run since the last reset: for telling how often a
// formula is computed, never for the results.
struct EvaluationCounters {
  std::array<uint32_t, kBuiltinFunctionCount> calls{};
};
const EvaluationCounters& GetEvaluationCounters();
void ResetEvaluationCounters();

}  // namespace korvel
