/*
 * Dispatches a built-in call, given by its function number, to the routine that carries it out.
 * The rows tie each route to its numbers and its routine, and a byte table derived from them at
 * compile time turns a number into a row index, so a lookup is one range check and two array
 * reads. CallBuiltin finds the route, takes a nesting level, counts the call and runs the routine.
 * The argument helpers fetch a property of the call's node and evaluate or coerce it. The call
 * counters are the only state here that changes at run time.
 */
#include "lang/builtin_catalogue.h"

#include <array>
#include <cstddef>

#include "foundation/nesting_bound.h"
#include "foundation/string_lists.h"
#include "lang/builtin_routes.h"
#include "lang/element_runs.h"
#include "lang/object_answers.h"
#include "lang/value_coercions.h"
#include "lang/value_readers.h"
#include "store/property_table.h"

namespace korvel {

namespace {

using N = BuiltinFunctionNumber;

// Item function + 1 of this string list is the name of a function; BuiltinNameText does the shift.
constexpr int16_t kBuiltinNamesList = 37;

// The rows' functions, as the catalogue lists them.
constexpr N kUnaryNumeric[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11,  13,  14,
                               15, 16, 17, 18, 19, 20, 21, 22, 24, 25, 36,  38,  39,  40,
                               41, 42, 43, 44, 45, 46, 47, 200, 206, 220, 221, 222};
// Negation has a row of its own although it shares EvaluateElementwiseCall with the numeric rows,
// so its route can be told from theirs.
constexpr N kNot[] = {23};
constexpr N kBinaryNumeric[] = {70,  71,  72,  73,  74,  75,  84,  85,  86,  89,  90,  91,  106,
                                201, 202, 209, 223, 224, 225, 226, 227, 228, 235, 236, 237};
constexpr N kComparison[] = {76, 77, 78, 79, 80, 81};
constexpr N kLogical[] = {82, 83, 87, 88};
constexpr N kTernary[] = {189, 190, 191, 203, 204, 205, 207, 208, 229, 230, 231, 232, 233, 234};
constexpr N kStatistic[] = {26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 54, 111};
// This row, kStatistic and kResultItem all lead to RouteStatistic. The routine receives the
// function number, not the route, so the number is what distinguishes the three groups there.
constexpr N kStatisticOfOneArgument[] = {51, 112, 113, 114, 115, 116, 117, 118, 277};
constexpr N kResultItem[] = {
    130, 131, 132, 133, 134, 135, 136, 138, 144, 145, 146, 147, 148, 149, 170, 171, 172,
    211, 212, 213, 214, 215, 216, 217, 238, 239, 240, 241, 242, 243, 244, 245, 246, 247,
    248, 249, 250, 251, 252, 253, 254, 255, 256, 278, 279, 280, 287, 288, 289, 290, 291,
    292, 293, 294, 295, 296, 297, 298, 299, 300, 301, 302, 303, 304, 305, 306};
constexpr N kRankFamily[] = {37, 52, 53, 119};
// Keep these apart from their 0-based counterparts, which sit in other rows; CallBuiltinPlusOne is
// the helper that turns a 0-based answer into a 1-based one.
constexpr N kOneBasedTwin[] = {55, 56, 65, 67, 68, 95, 101, 102, 104};
constexpr N kConversion[] = {57, 59, 60, 61, 63};
constexpr N kTextOf[] = {48};
constexpr N kNameOf[] = {58};
constexpr N kNumCats[] = {62};
constexpr N kTrueCases0[] = {64};
constexpr N kPlugged[] = {69};
constexpr N kCaseAccess[] = {92, 96, 97, 98, 100, 107, 274};
constexpr N kTextJoin[] = {93, 94, 99};
constexpr N kIf[] = {103};
constexpr N kCoerceToRelation[] = {108};
constexpr N kCaseNum0[] = {109};
constexpr N kSort0[] = {110};
constexpr N kLen[] = {120};
constexpr N kCutText[] = {121, 122, 272, 273};
constexpr N kMid[] = {123, 125};
constexpr N kPos[] = {124, 126};
constexpr N kNest0[] = {127};
constexpr N kValueOf[] = {128};
constexpr N kConstVal[] = {129};
constexpr N kCaseAttribute[] = {161, 162, 163};
constexpr N kConstant[] = {164, 165, 219};
constexpr N kNull[] = {257};
constexpr N kCodeAndText[] = {167, 168, 169, 184};
constexpr N kMakeList[] = {173};
constexpr N kAppendList[] = {258};
constexpr N kAppendMakeList[] = {259};
constexpr N kRepetition[] = {174, 175};
constexpr N kNumberText[] = {176, 177, 178, 179, 180, 181, 182, 183};
constexpr N kText2Num[] = {185};
constexpr N kAppend[] = {186};
constexpr N kRefVal[] = {187};
constexpr N kDerefVal[] = {188};
constexpr N kRefObj[] = {266};
constexpr N kDateOfText[] = {192, 193, 194, 195, 197, 199};
constexpr N kDateText[] = {196, 198};
constexpr N kGetListCase0[] = {210};
constexpr N kMakeTextVector[] = {218};
constexpr N kTimeSinceOpen[] = {263};
constexpr N kSeries[] = {264};
constexpr N kTrueCaseNum0[] = {265};
constexpr N kObj2Name[] = {267};
constexpr N kObj2ViewRect[] = {268};
constexpr N kObj2Val[] = {269};
constexpr N kObj2Text[] = {270};
constexpr N kSelectedIcons[] = {271};
constexpr N kValidIndex[] = {275};
constexpr N kSetCase[] = {276};
constexpr N kActiveWind[] = {281};
constexpr N kGetNamedChild[] = {282};
constexpr N kGetNamedLib[] = {283};
constexpr N kSortRankText[] = {284, 285};
// Numbers inside 0-306 that lead to RouteFails. They have to be listed, since the table build
// rejects a number that is in no row. To give one of them a routine, move it out of this list into
// another row; leaving it in both stops the build.
constexpr N kFails[] = {12,  49,  50,  66,  105, 137, 139, 140, 141, 142, 143, 150, 151, 152,
                        153, 154, 155, 156, 157, 158, 159, 160, 166, 260, 261, 262, 286};

using R = BuiltinRoute;

// In the route order, so that a route is its row's index.
constexpr std::array<CatalogueRow, kBuiltinRouteCount> kRows = {{
    {R::UnaryNumeric, "unary numeric", kUnaryNumeric, EvaluateElementwiseCall},
    {R::Not, "not", kNot, EvaluateElementwiseCall},
    {R::BinaryNumeric, "binary numeric", kBinaryNumeric, EvaluateElementwiseCall},
    {R::Comparison, "comparison", kComparison, EvaluateElementwiseCall},
    {R::Logical, "logical", kLogical, EvaluateElementwiseCall},
    {R::Ternary, "ternary", kTernary, EvaluateElementwiseCall},
    {R::Statistic, "statistic", kStatistic, RouteStatistic},
    {R::StatisticOfOneArgument, "statistic of one argument", kStatisticOfOneArgument,
     RouteStatistic},
    {R::ResultItem, "result item", kResultItem, RouteStatistic},
    {R::RankFamily, "rank family", kRankFamily, RouteRankFamily},
    {R::OneBasedTwin, "1-based twins", kOneBasedTwin, RouteOneBasedTwin},
    {R::Conversion, "conversions", kConversion, RouteConversion},
    {R::TextOf, "textof", kTextOf, RouteTextOf},
    {R::NameOf, "nameof", kNameOf, RouteNameOf},
    {R::NumCats, "numcats", kNumCats, RouteNumCats},
    {R::TrueCases0, "truecases0", kTrueCases0, RouteTrueCases0},
    {R::Plugged, "plugged", kPlugged, RoutePlugged},
    {R::CaseAccess, "case access", kCaseAccess, RouteCaseAccess},
    {R::TextJoin, "text joins", kTextJoin, RouteTextJoin},
    {R::If, "IF", kIf, EvaluateElementwiseCall},
    {R::CoerceToRelation, "coercetorelation", kCoerceToRelation, RouteCoerceToRelation},
    {R::CaseNum0, "casenum0", kCaseNum0, RouteCaseNum0},
    {R::Sort0, "sort0", kSort0, RouteSort0},
    {R::Len, "len", kLen, RouteLen},
    {R::CutText, "left, right, ChopLeft, ChopRight", kCutText, RouteCutText},
    {R::Mid, "mid", kMid, RouteMid},
    {R::Pos, "pos", kPos, RoutePos},
    {R::Nest0, "nest0", kNest0, RouteNest0},
    {R::ValueOf, "ValueOf", kValueOf, RouteValueOf},
    {R::ConstVal, "ConstVal", kConstVal, RouteConstVal},
    {R::CaseAttribute, "case attributes", kCaseAttribute, RouteCaseAttribute},
    {R::Constant, "constants", kConstant, RouteConstant},
    {R::Null, "Null", kNull, RouteNull},
    {R::CodeAndText, "code and text", kCodeAndText, RouteCodeAndText},
    {R::MakeList, "MakeList", kMakeList, RouteMakeList},
    {R::AppendList, "AppendList", kAppendList, RouteAppendList},
    {R::AppendMakeList, "AppendMakeList", kAppendMakeList, RouteAppendMakeList},
    {R::Repetition, "repetition", kRepetition, RouteRepetition},
    {R::NumberText, "number text", kNumberText, RouteNumberText},
    {R::Text2Num, "Text2Num", kText2Num, RouteText2Num},
    {R::Append, "Append", kAppend, RouteAppend},
    {R::RefVal, "RefVal", kRefVal, RouteRefVal},
    {R::DerefVal, "DerefVal", kDerefVal, RouteDerefVal},
    {R::RefObj, "RefObj", kRefObj, RouteRefObj},
    {R::DateOfText, "dates of texts", kDateOfText, RouteDateOfText},
    {R::DateText, "date texts", kDateText, RouteDateText},
    {R::GetListCase0, "GetListCase0", kGetListCase0, RouteGetListCase0},
    {R::MakeTextVector, "MakeTextVector", kMakeTextVector, RouteMakeTextVector},
    {R::TimeSinceOpen, "TimeSinceOpen", kTimeSinceOpen, RouteTimeSinceOpen},
    {R::Series, "Series", kSeries, RouteSeries},
    {R::TrueCaseNum0, "TrueCaseNum0", kTrueCaseNum0, RouteTrueCaseNum0},
    {R::Obj2Name, "Obj2Name", kObj2Name, RouteObj2Name},
    {R::Obj2ViewRect, "Obj2ViewRect", kObj2ViewRect, RouteObj2ViewRect},
    {R::Obj2Val, "Obj2Val", kObj2Val, RouteObj2Val},
    {R::Obj2Text, "Obj2Text", kObj2Text, RouteObj2Text},
    {R::SelectedIcons, "SelectedIcons", kSelectedIcons, RouteSelectedIcons},
    {R::ValidIndex, "ValidIndex", kValidIndex, RouteValidIndex},
    {R::SetCase, "SetCase", kSetCase, RouteSetCase},
    {R::ActiveWind, "ActiveWind", kActiveWind, RouteActiveWind},
    {R::GetNamedChild, "GetNamedChild", kGetNamedChild, RouteGetNamedChild},
    {R::GetNamedLib, "GetNamedLib", kGetNamedLib, RouteGetNamedLib},
    {R::SortRankText, "SortText, RankText", kSortRankText, RouteSortRankText},
    {R::Fails, "fails", kFails, RouteFails},
}};

// Marks a table entry not yet filled. Row indices are stored in the same byte, so the number of
// rows must stay below 255 for the mark to remain distinct.
constexpr uint8_t kUnrouted = 0xFF;

// The 307-entry table derived from the rows. A number listed twice, or not at all, stops
// the build.
constexpr std::array<uint8_t, kBuiltinFunctionCount> BuildRouteTable() {
  // Filled row by row, each function number receiving the index of its row: 23 stands in the
  // second row, so table[23] becomes 1. The throws are never meant to run; reaching one during
  // constant evaluation makes the initialiser of kRouteTable ill-formed, which is how a bad row
  // becomes a compile error.
  std::array<uint8_t, kBuiltinFunctionCount> table{};
  table.fill(kUnrouted);
  for (size_t row = 0; row < kRows.size(); ++row) {
    // CallBuiltin uses a route directly as an index into kRows, so a row moved out of the enum's
    // order would run another row's routine.
    if (static_cast<size_t>(kRows[row].route) != row) throw "a row out of the route order";
    for (const N function : kRows[row].functions) {
      // The range is tested before the cast, because a negative number turned into size_t would be
      // a huge index.
      if (function < 0 || function >= kBuiltinFunctionCount) throw "a number outside 0-306";
      if (table[static_cast<size_t>(function)] != kUnrouted) throw "a number in two rows";
      table[static_cast<size_t>(function)] = static_cast<uint8_t>(row);
    }
  }
  // Completeness is checked last, once all rows are in. It lets RouteOfFunction index kRows
  // without testing for kUnrouted.
  for (const uint8_t route : table) {
    if (route == kUnrouted) throw "a number in no row";
  }
  return table;
}

// The constexpr here forces the build at compile time; without it the checks above could be put
// off to program start.
constexpr std::array<uint8_t, kBuiltinFunctionCount> kRouteTable = BuildRouteTable();

// One set of counters for the whole program, raised by a plain increment without locking.
EvaluationCounters counters;

}  // namespace

// The span views the constant array itself, so it stays valid for the whole run and nobody has to
// free it.
std::span<const CatalogueRow> CatalogueRows() { return kRows; }

// Fails only for a number outside 0-306 and then leaves *out as it was. Numbers in the failing row
// still succeed here and get the route R::Fails.
bool RouteOfFunction(BuiltinFunctionNumber function, BuiltinRoute* out) {
  if (function < 0 || function >= kBuiltinFunctionCount) return false;
  *out = kRows[kRouteTable[static_cast<size_t>(function)]].route;
  return true;
}

// The order matters: the range check comes first because NoteBuiltinCall indexes with the number
// unchecked, and the nesting level is taken before counting, so a call refused for depth is not
// counted. On either early refusal *out is kNoCell.
bool CallBuiltin(CellId node, BuiltinFunctionNumber function, CellId* out) {
  *out = kNoCell;
  BuiltinRoute route{};
  if (!RouteOfFunction(function, &route)) return false;
  // Stays in scope until the routine has returned, so calls made while evaluating operands nest
  // inside it.
  NestingLevel level;
  if (!level.ok()) return false;
  NoteBuiltinCall(function);
  // The number is passed on because one routine can serve many functions, and several rows share a
  // routine.
  return kRows[static_cast<size_t>(route)].routine(node, function, out);
}

// The caller must have checked that the number lies in 0-306; there is no test here. A call that
// later fails in its routine has already been counted.
void NoteBuiltinCall(BuiltinFunctionNumber function) {
  ++counters.calls[static_cast<size_t>(function)];
}

// The twin's 0-based answer is kept in a local owner and released on return, while a new cell with
// one added goes to the caller: 4 becomes 5, and a vector {0, 4} becomes {1, 5}. If the twin
// fails, nothing is added and *out is not written.
bool CallBuiltinPlusOne(CellId node, BuiltinFunctionNumber twin, CellId* out) {
  OwnedValue value;
  return CallBuiltin(node, twin, value.out()) && AddOneToValue(value.id(), out);
}

// Gives the property's cell as stored, without evaluating it. The helpers below hold it in a plain
// CellId and do not release it, so treat it as borrowed. The object test comes first, so a node of
// another kind fails before any property is looked up.
bool ArgumentCell(CellId node, PropertyKey key, CellId* out) {
  *out = kNoCell;
  return IsObjectCell(node) && GetProperty(node, key, out);
}

// Goes one step further than ArgumentCell and evaluates the cell. Callers here receive the result
// in an OwnedValue, so it is theirs to release.
bool ArgumentValueOf(CellId node, PropertyKey key, CellId* out) {
  CellId argument = kNoCell;
  *out = kNoCell;
  return ArgumentCell(node, key, &argument) && ValueOfCell(argument, out);
}

// The textual form of an argument: an icon object answers with its own text, and anything else is
// evaluated and then coerced to a string or text vector.
bool ArgumentValue(CellId node, PropertyKey key, CellId* out) {
  CellId argument = kNoCell;
  *out = kNoCell;
  if (!ArgumentCell(node, key, &argument)) return false;
  // Liveness is tested before the kind is read. A cell that is not live skips this branch and goes
  // on to ValueOfCell.
  if (IsLiveCell(argument) && GetCellKind(argument) == CellKind::KindIconObject) {
    return TextOfObject(argument, out);
  }
  // Only the coerced result leaves the function; the evaluated value is a step in between and is
  // released on return.
  OwnedValue value;
  return ValueOfCell(argument, value.out()) && ToStringOrTextVector(value.id(), out);
}

// Evaluates the argument before looking for the object, so the property may hold an expression
// whose value leads to an object. Failure of either step fails the whole call.
bool ObjectArgument(CellId node, PropertyKey key, CellId* out) {
  *out = kNoCell;
  OwnedValue value;
  return ArgumentValueOf(node, key, value.out()) && ObjectOfValue(value.id(), out);
}

// List items count from 1 and functions from 0, so function 0 reads item 1 and function 306 reads
// item 307. The text is cleared first, which leaves it empty for a number out of range.
void BuiltinNameText(BuiltinFunctionNumber function, CountedString* out) {
  ClearCountedString(out);
  if (function < 0 || function >= kBuiltinFunctionCount) return;
  CopyListString(out, kBuiltinNamesList, static_cast<int16_t>(function + 1));
}

// Returns a reference to the live counters, not a snapshot: later calls and a reset show through
// it, so copy the struct to compare before and after.
const EvaluationCounters& GetEvaluationCounters() { return counters; }
void ResetEvaluationCounters() { counters = EvaluationCounters{}; }

// Evaluates operands in key order and stops at the first failure. Values already obtained stay in
// the caller's array, whose owners release them. The array and kOperandKeys must both hold at
// least count entries; a count of 0 succeeds without touching either.
bool EvaluateOperands(CellId node, int32_t count, OwnedValue* values) {
  for (int32_t i = 0; i < count; ++i) {
    if (!ArgumentValueOf(node, kOperandKeys[i], values[i].out())) return false;
  }
  return true;
}

}  // namespace korvel
