/*
 * Walks an expression tree depth first and appends its text to the output buffer. PrintNode
 * chooses by the kind of the cell; calls go to PrintCallNode, which sends their arguments back to
 * PrintNode through Operand along with the precedence that decides on parentheses. The bool
 * helpers return false as soon as an append or a lookup fails, and the callers then stop, leaving
 * in the buffer what was already written. PrintExpressionToBlock collects that output in a block
 * and frees it when printing failed.
 */
#include "lang/formula_printer.h"

#include <array>
#include <charconv>
#include <cmath>

#include "foundation/nesting_bound.h"
#include "foundation/number_text.h"
#include "foundation/string_lists.h"
#include "lang/builtin_catalogue.h"
#include "lang/formula_parser.h"
#include "lang/output_buffer.h"
#include "lang/value_readers.h"
#include "store/block_store.h"
#include "store/id_lists.h"
#include "store/object_names.h"
#include "store/property_table.h"

namespace korvel {

namespace {

// Item numbers have a meaning only within their own list: kTrueItem and kFalseItem belong to
// kKeywords, kForItem to kWordList, and the others to kPrinterList, which is the list Item reads.
constexpr int16_t kPrinterList = 64;
constexpr int16_t kKeywords = 79;
constexpr int16_t kCloseItem = 18;
constexpr int16_t kOpenItem = 28;
constexpr int16_t kThenItem = 29;
constexpr int16_t kElseItem = 30;
constexpr int16_t kCommaItem = 31;
constexpr int16_t kUnknownItem = 32;
constexpr int16_t kForItem = 228;
constexpr int16_t kTrueItem = 24;
constexpr int16_t kFalseItem = 15;

constexpr uint8_t kDoubleQuote = '"';
constexpr uint8_t kSingleQuote = '\'';

bool Text(const CountedString& text) { return AppendOutputText(text); }

bool ListItem(int16_t list, int16_t item) {
  CountedString text;
  CopyListString(&text, list, item);
  return Text(text);
}

bool Item(int16_t item) { return ListItem(kPrinterList, item); }
bool Blank() { return AppendOutputByte(' '); }

bool FunctionName(int32_t function) {
  CountedString name;
  BuiltinNameText(static_cast<BuiltinFunctionNumber>(function), &name);
  return Text(name);
}

// With ',' as the decimal separator "1,5" would read as one number, and so would the "1," of
// "1, 5": a blank stands on each side of an argument comma then.
bool ArgumentComma() {
  const bool spaced = DecimalSeparator() == ',';
  if (spaced && !Blank()) return false;
  if (!Item(kCommaItem)) return false;
  return !spaced || Blank();
}

// Between the quotes, each quote inside doubled.
bool Quoted(std::span<const uint8_t> chars, uint8_t quote) {
  if (!AppendOutputByte(quote)) return false;
  for (uint8_t c : chars) {
    if (!AppendOutputByte(c)) return false;
    // Only the enclosing kind of quote is doubled: the name it's becomes 'it''s', while a double
    // quote inside a name is written once.
    if (c == quote && !AppendOutputByte(c)) return false;
  }
  return AppendOutputByte(quote);
}

// The functions whose second argument is a condition, written after "for" instead of a comma, as
// in mean('x' for 'x'>0).
bool IsStatistic(int32_t n) {
  return (n >= 26 && n <= 35) || n == 54 || (n >= 111 && n <= 118) || (n >= 211 && n <= 217) ||
         (n >= 238 && n <= 250) || (n >= 252 && n <= 256) || (n >= 278 && n <= 280) ||
         (n >= 287 && n <= 306);
}

// Word operators stand with a blank on each side, symbols bare.
bool IsWordOperator(int32_t n) {
  return n == 74 || n == 75 || n == 82 || n == 83 || (n >= 87 && n <= 91);
}

// Numbers 89 to 91 print between their operands whatever form ParseFormOf gives them.
bool IsInfix(int32_t n) {
  return ParseFormOf(n) == ParseForm::Infix || (n >= 89 && n <= 91);
}

bool PrintsUnknown(int32_t n) {
  switch (n) {
    case 12: case 49: case 50: case 66: case 105: case 137: case 166: case 286:
      return true;
    default:
      return (n >= 139 && n <= 143) || (n >= 150 && n <= 160);
  }
}

// A missing argument counts as a failure here, so callers test HasProperty first where an argument
// is optional.
bool Operand(CellId node, PropertyKey key, int32_t precedence) {
  CellId operand = kNoCell;
  return GetProperty(node, key, &operand) && PrintNode(operand, precedence);
}

bool PrintValue(CellId value) {
  switch (GetCellKind(value)) {
    case CellKind::KindString: {
      // Texts longer than a counted string print through their block.
      const BlockId block = GetCellFcar(value);
      if (block == kNoBlock) return Quoted({}, kDoubleQuote);
      LockedBlock locked(block, LockedBlock::Access::Read);
      if (!locked.ok()) return false;
      return Quoted(locked.bytes(), kDoubleQuote);
    }
    case CellKind::KindNumber: {
      CountedString text;
      ConstantNumberText(GetCellNumber(value), &text);
      return Text(text);
    }
    case CellKind::KindBoolean:
      return ListItem(kKeywords, GetCellByte(value) != 0 ? kTrueItem : kFalseItem);
    default: {
      CountedString text;
      return ValueToText(value, &text) && Text(text);
    }
  }
}

bool PrintName(CellId object) {
  CountedString name;
  GetTrackedName(object, &name);
  return Quoted(CountedText(name), kSingleQuote);
}

}  // namespace

void ConstantNumberText(double value, CountedString* out) {
  ClearCountedString(out);
  if (std::isnan(value)) {
    AppendCharToCountedString(out, kBulletByte);
    return;
  }
  if (std::isinf(value)) {
    if (value < 0) AppendCharToCountedString(out, '-');
    AppendCharToCountedString(out, kInfinityByte);
    return;
  }
  std::array<char, 64> chars{};
  // Without a format or precision, to_chars writes the shortest text that reads back to the same
  // double, in fixed or scientific form, whichever is shorter. That is at most 24 characters, so
  // 64 are enough. It ignores the locale and writes '.', which the loop replaces with the current
  // separator.
  const auto result = std::to_chars(chars.data(), chars.data() + chars.size(), value);
  for (const char* c = chars.data(); c < result.ptr; ++c) {
    AppendCharToCountedString(out, *c == '.' ? DecimalSeparator() : static_cast<uint8_t>(*c));
  }
}

bool PrintNode(CellId node, int32_t parentPrecedence) {
  NestingLevel level;
  if (!level.ok() || !IsLiveCell(node)) return false;
  switch (GetCellKind(node)) {
    case CellKind::KindFunctionCall:
      PrintCallNode(GetCellCode(node), node, parentPrecedence);
      // PrintCallNode returns nothing, so its success is read from the error state.
      return !ErrorPending();
    case CellKind::KindAlias: {
      const CellId constant = GetCellFcdr(node);
      return IsLiveCell(constant) && PrintValue(constant);
    }
    case CellKind::KindIconObject:
      return PrintName(node);
    default:
      if (IsObjectCell(node)) return Item(kUnknownItem);
      return PrintValue(node);
  }
}

void PrintCallNode(int32_t n, CellId node, int32_t p) {
  if (n < 0 || n >= kBuiltinFunctionCount || PrintsUnknown(n)) {
    Item(kUnknownItem);
    return;
  }
  if (IsInfix(n)) {
    // Both operands are looked for before anything is written, so an infix call that lacks one
    // prints nothing, not half an expression.
    if (!HasProperty(node, kFirstArgumentKey) || !HasProperty(node, kSecondArgumentKey)) return;
    const int32_t q = OperatorPrecedence(n);
    // Parentheses are needed when this operator binds more loosely than its surroundings, as the
    // sum in ('a'+'b')*'c'.
    if (q < p && !Item(kOpenItem)) return;
    if (!Operand(node, kFirstArgumentKey, q)) return;
    const bool word = IsWordOperator(n);
    if ((word && !Blank()) || !FunctionName(n) || (word && !Blank())) return;
    // The right operand is held to one more than the operator's own precedence because chains
    // group from the left: 'a'-('b'-'c') keeps its parentheses, while ('a'-'b')-'c' prints as
    // 'a'-'b'-'c'.
    if (!Operand(node, kSecondArgumentKey, q + 1)) return;
    if (q < p) Item(kCloseItem);
    return;
  }
  if (n == 103) {  // IF
    // The ELSE branch takes in everything after it, so an IF used as an operand is closed off;
    // otherwise (IF a THEN b ELSE c)*2 would read back with c*2 as its last branch.
    if (p > 0 && !Item(kOpenItem)) return;
    if (!FunctionName(n) || !Blank() || !Operand(node, kFirstArgumentKey, 0) || !Blank() ||
        !Item(kThenItem) || !Blank() || !Operand(node, kSecondArgumentKey, 0) || !Blank() ||
        !Item(kElseItem) || !Blank() || !Operand(node, kThirdArgumentKey, 0)) {
      return;
    }
    if (p > 0) Item(kCloseItem);
    return;
  }
  if (!FunctionName(n)) return;
  if (n >= 144 && n <= 149) {  // a smoother's result: the smoother's own argument
    CellId smoother = kNoCell;
    if (!Item(kOpenItem) || !GetProperty(node, kFirstArgumentKey, &smoother) ||
        !Operand(smoother, kSmootherOwnerKey, 0)) {
      return;
    }
    Item(kCloseItem);
    return;
  }
  if (n == 173 || n == 259) {  // the lists
    if (!Item(kOpenItem)) return;
    const std::vector<int32_t> arguments = IdsInProperty(node, kFirstListKey);
    for (size_t i = 0; i < arguments.size(); ++i) {
      if (i > 0 && !ArgumentComma()) return;
      if (!PrintNode(arguments[i], 0)) return;
    }
    Item(kCloseItem);
    return;
  }
  if (!HasProperty(node, kFirstArgumentKey)) return;  // a constant: its name alone
  if (!Item(kOpenItem) || !Operand(node, kFirstArgumentKey, 0)) return;
  if (IsStatistic(n)) {
    if (HasProperty(node, kSecondArgumentKey) &&
        (!ListItem(kWordList, kForItem) || !Operand(node, kSecondArgumentKey, 0))) {
      return;
    }
  } else {
    for (PropertyKey key : {kSecondArgumentKey, kThirdArgumentKey}) {
      // Stops at the first gap: a third argument without a second is not printed.
      if (!HasProperty(node, key)) break;
      if (!ArgumentComma() || !Operand(node, key, 0)) return;
    }
  }
  Item(kCloseItem);
}

bool PrintExpressionToBlock(CellId node, BlockId* out) {
  *out = kNoBlock;
  bool printed = false;
  BlockId block = kNoBlock;
  if (!CollectOutputIntoBlock([&] { printed = PrintNode(node, 0); }, &block)) return false;
  // Both are tested because PrintNode can return false without raising an error, for a cell that
  // is not live, for instance. On success the block passes to the caller.
  if (printed && !ErrorPending()) {
    *out = block;
    return true;
  }
  FreeBlock(block);
  return false;
}

}  // namespace korvel
