// The routes over texts: joins, lengths, cuts, positions, codes, number texts and dates.

#include <cstdint>

#include "foundation/clamps.h"
#include "foundation/counted_strings.h"
#include "foundation/error_state.h"
#include "foundation/number_text.h"
#include "lang/builtin_catalogue.h"
#include "lang/builtin_routes.h"
#include "lang/case_operations.h"
#include "lang/comparisons.h"
#include "lang/multi_argument_functions.h"
#include "lang/text_building.h"
#include "lang/value_coercions.h"
#include "lang/value_readers.h"
#include "lang/value_text.h"
#include "store/cell_constructors.h"
#include "store/object_values.h"

namespace korvel {

namespace {

// Evaluates calls of the text built-ins. Each Route function reads its arguments from the call
// node into OwnedValue holders, then hands their cells to a worker that writes the answer to out;
// where one route serves several functions, the number n picks the variant. Reads and worker are
// chained by && or early returns, so the first failure ends the route with false and the worker
// never sees a half-read set of arguments. Texts are read with ArgumentValue, numbers mostly with
// ArgumentValueOf or EvaluateOperands.
constexpr uint8_t kTab = 9;

bool TabText(CellId* out) {
  CountedString tab;
  AppendCharToCountedString(&tab, kTab);
  return NewStringCellFromPString(tab, out);
}

// a, a tab, b.
bool JoinWithTab(CellId a, CellId b, CellId* out) {
  OwnedValue tab;
  OwnedValue left;
  // The tab is made into a string cell so that the join behind & can serve twice: first a with the
  // tab, then that result with b. The intermediate text stays in its holder until the second join
  // has read it.
  return TabText(tab.out()) && ConcatenateValues(a, tab.id(), left.out()) &&
         ConcatenateValues(left.id(), b, out);
}

struct NumberTextStyle {
  FormatStyle style;
  bool trim;
};

// Numbers 176 to 183 pair four formats with trim on or off. A number without a case of its own
// comes out as Engineering without trim, so a new function sent through this route needs its own
// case here.
NumberTextStyle StyleOf(BuiltinFunctionNumber n) {
  switch (n) {
    case 176: return {FormatStyle::General, true};       // Num2Text
    case 177: return {FormatStyle::Fixed, true};         // Num2FixText
    case 178: return {FormatStyle::Scientific, true};    // Num2SciText
    case 179: return {FormatStyle::General, false};      // Num2TextTz
    case 180: return {FormatStyle::Fixed, false};        // Num2FixTextTz
    case 181: return {FormatStyle::Scientific, false};   // Num2SciTextTz
    case 182: return {FormatStyle::Engineering, true};   // Num2EngText
    default: return {FormatStyle::Engineering, false};   // 183 Num2EngTextTz
  }
}

}  // namespace

bool RouteTextJoin(CellId node, BuiltinFunctionNumber n, CellId* out) {
  OwnedValue a;
  OwnedValue b;
  // ErrorPending is asked last, to catch an error that was posted although both reads returned
  // true; no join is tried then.
  if (!ArgumentValue(node, kFirstArgumentKey, a.out()) ||
      !ArgumentValue(node, kSecondArgumentKey, b.out()) || ErrorPending()) {
    return false;
  }
  switch (n) {
    case 93: return ConcatenateValues(a.id(), b.id(), out);  // &
    case 94: return JoinWithTab(a.id(), b.id(), out);        // &&
    default: return LookupText(a.id(), b.id(), out);         // 99 lookup0
  }
}

bool RouteLen(CellId node, BuiltinFunctionNumber, CellId* out) {
  OwnedValue text;
  return ArgumentValue(node, kFirstArgumentKey, text.out()) && TextLengths(text.id(), out);
}

bool RouteCutText(CellId node, BuiltinFunctionNumber n, CellId* out) {
  OwnedValue text;
  OwnedValue count;
  if (!ArgumentValue(node, kFirstArgumentKey, text.out()) ||
      !ArgumentValueOf(node, kSecondArgumentKey, count.out())) {
    return false;
  }
  // Side and chop are chosen separately: 121 gives Left without chop, 272 Left with chop, 273
  // Right with chop, and other numbers Right without chop.
  const CutSide side = (n == 121 || n == 272) ? CutSide::Left : CutSide::Right;
  const bool chop = n == 272 || n == 273;
  return CutText(text.id(), count.id(), side, chop, out);
}

bool RouteMid(CellId node, BuiltinFunctionNumber n, CellId* out) {
  OwnedValue text;
  OwnedValue start;
  OwnedValue length;
  if (!ArgumentValue(node, kFirstArgumentKey, text.out()) ||
      !ArgumentValueOf(node, kSecondArgumentKey, start.out()) ||
      !ArgumentValueOf(node, kThirdArgumentKey, length.out())) {
    return false;
  }
  if (n == 125) return MidText(text.id(), start.id(), length.id(), out);  // mid0
  OwnedValue start0;  // mid counts from 1
  // MidText takes a start counted from 0, so the start of mid is lowered by one first: 3 becomes
  // 2. The length is not changed.
  return SubtractOneFromValue(start.id(), start0.out()) &&
         MidText(text.id(), start0.id(), length.id(), out);
}

bool RoutePos(CellId node, BuiltinFunctionNumber n, CellId* out) {
  OwnedValue text;
  OwnedValue pattern;
  OwnedValue start;
  return ArgumentValue(node, kFirstArgumentKey, text.out()) &&
         ArgumentValue(node, kSecondArgumentKey, pattern.out()) &&
         ArgumentValueOf(node, kThirdArgumentKey, start.out()) &&
         ApplyTextTextNumber(text.id(), pattern.id(), start.id(), n, out);
}

bool RouteNest0(CellId node, BuiltinFunctionNumber, CellId* out) {
  OwnedValue text;
  OwnedValue relation;
  // The relation is that of the call node itself, not of the text argument, so the nesting follows
  // the cases of the call.
  return ArgumentValue(node, kFirstArgumentKey, text.out()) &&
         RelationOfObject(node, relation.out()) &&
         NestWithinCategories(relation.id(), text.id(), out);
}

bool RouteCodeAndText(CellId node, BuiltinFunctionNumber n, CellId* out) {
  OwnedValue a;
  if (!ArgumentValueOf(node, kFirstArgumentKey, a.out())) return false;
  switch (n) {
    case 167: return NumberCodesToCharacters(a.id(), out);  // NumCode2Ascii
    case 168: return CodesToString(a.id(), out);            // AsciiCode2Text
    case 169: return StringToCodes(a.id(), out);            // Text2AsciiCode
    default: return CharactersToNumberCodes(a.id(), out);   // 184 Ascii2NumCode
  }
}

bool RouteNumberText(CellId node, BuiltinFunctionNumber n, CellId* out) {
  OwnedValue ab[2];
  if (!EvaluateOperands(node, 2, ab)) return false;
  // The second operand holds the digits. It is narrowed by saturation, so 40000 becomes 32767
  // instead of wrapping round to a negative count.
  const int16_t digits = SaturatingToInt16(ValueAsInteger(ab[1].id()));
  const NumberTextStyle style = StyleOf(n);
  // ValueAsInteger returns a plain number with no success flag, so a failed conversion shows only
  // as a pending error. It has to be asked for before the digits are used.
  return !ErrorPending() &&
         NumbersToFormattedText(digits, style.style, style.trim, ab[0].id(), out);
}

bool RouteText2Num(CellId node, BuiltinFunctionNumber, CellId* out) {
  OwnedValue a;
  return ArgumentValueOf(node, kFirstArgumentKey, a.out()) && TextToNumberVector(a.id(), out);
}

bool RouteDateOfText(CellId node, BuiltinFunctionNumber n, CellId* out) {
  OwnedValue text;
  return ArgumentValue(node, kFirstArgumentKey, text.out()) &&
         ApplyTextToNumber(text.id(), n, out);
}

bool RouteDateText(CellId node, BuiltinFunctionNumber n, CellId* out) {
  OwnedValue a;
  return ArgumentValueOf(node, kFirstArgumentKey, a.out()) && ApplyNumberToText(a.id(), n, out);
}

bool RouteMakeTextVector(CellId node, BuiltinFunctionNumber, CellId* out) {
  OwnedValue ab[2];
  return EvaluateOperands(node, 2, ab) && MakeTextVectorFromCodes(ab[0].id(), ab[1].id(), out);
}

bool RouteSortRankText(CellId node, BuiltinFunctionNumber n, CellId* out) {
  OwnedValue text;
  if (!ArgumentValue(node, kFirstArgumentKey, text.out())) return false;
  return n == 284 ? SortIndexOfTexts(text.id(), out) : RankTexts(text.id(), out);
}

}  // namespace korvel
