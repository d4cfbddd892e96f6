/*
 * Parses the text behind the current scanner into a tree of function nodes by recursive descent,
 * with an operator stack for binary operators. Each parsing routine starts at the scanner's
 * current token and normally leaves the first token it did not use. Results travel through one
 * shared result slot, which the "Into" and sub-expression entries save and clear around a nested
 * parse. After an error the routines go on reading tokens but build no more nodes.
 * CompileFormulaOfObject prepares the name index and the marks that name lookups depend on, and
 * removes the marks once the parse returns.
 */
#include "lang/formula_parser.h"

#include <array>
#include <cstring>
#include <vector>

#include "foundation/nesting_bound.h"
#include "foundation/number_text.h"
#include "foundation/string_lists.h"
#include "lang/builtin_catalogue.h"
#include "lang/formula_names.h"
#include "lang/formula_scanner.h"
#include "lang/syntax_errors.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "store/expression_nodes.h"
#include "store/object_references.h"

namespace korvel {

namespace {

using F = ParseForm;

constexpr int16_t kForWord = 251;

constexpr int32_t kNeg = 24;
// The subscript x[i] builds this function too, so it gives the same kind of node as a call with
// two arguments.
constexpr int32_t kGetCase = 100;
constexpr int32_t kIf = 103;
constexpr int32_t kRefObj = 266;

// The written form of every function number.
constexpr std::array<ParseForm, kBuiltinFunctionCount> BuildForms() {
  std::array<ParseForm, kBuiltinFunctionCount> forms{};
  // Numbers not listed below, such as 12, 49 and 50, stay None, and ParseBuiltinCall then passes
  // over their names.
  forms.fill(F::None);
  auto set = [&](std::initializer_list<int> numbers, ParseForm form) {
    for (int n : numbers) forms[static_cast<size_t>(n)] = form;
  };
  auto range = [&](int first, int last, ParseForm form) {
    for (int n = first; n <= last; ++n) forms[static_cast<size_t>(n)] = form;
  };
  range(0, 11, F::One);
  range(13, 25, F::One);
  range(36, 48, F::One);
  set({51, 52, 53, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 67, 68, 69}, F::One);
  set({109, 110, 119, 120, 127, 128, 129, 167, 168, 169, 184, 185, 187, 188}, F::One);
  set({192, 193, 194, 195, 197, 199, 200, 206, 220, 221, 222, 258, 264, 265}, F::One);
  set({267, 268, 269, 270, 275, 277, 283, 284, 285}, F::One);
  // The statistics of one argument print a condition with " for " like the others, and take
  // one written so: a text that was a syntax error before.
  range(112, 118, F::OneWithFor);
  range(26, 35, F::OneWithFor);
  set({54, 111}, F::OneWithFor);
  // Infix functions cannot be called by name; ReadBinaryOperator reads them. Functions 89 to 91
  // are operators as well but have the form Two, so they can be written either way.
  range(70, 84, F::Infix);
  set({87, 88, 93, 94}, F::Infix);
  set({85, 86, 89, 90, 91, 92, 95, 96, 97, 98, 99, 100, 101, 102, 104, 106, 107, 108}, F::Two);
  set({121, 122, 174, 175, 186, 201, 202, 209, 210, 218, 272, 273, 274, 282}, F::Two);
  range(176, 183, F::Two);
  range(223, 228, F::Two);
  range(235, 237, F::Two);
  set({123, 124, 125, 126, 189, 190, 191, 203, 204, 205, 207, 208, 276}, F::Three);
  range(229, 234, F::Three);
  set({173, 259}, F::List);
  set({164, 165, 219, 257, 263, 271, 281}, F::Constant);
  set({kRefObj}, F::RefObj);
  set({kIf}, F::If);
  return forms;
}

// Built at compile time, so a function number outside the table stops the build instead of writing
// past the array.
constexpr std::array<ParseForm, kBuiltinFunctionCount> kForms = BuildForms();

// The aliases and symbols of list 79, tried after the plain names: the function each parses
// as, and in which form.
struct Alias {
  int16_t item;
  int16_t function;  // -1: a boolean constant, -2: a parenthesised expression, -3: minus
  // Can be narrower than the function's own form: item 18 parses function 33 as One although the
  // table gives it OneWithFor, so no condition is read there.
  ParseForm form;
};
constexpr Alias kAliases[] = {
    {9, 14, F::One},    {10, 15, F::One},  {11, 16, F::One},       {12, 22, F::One},
    {13, 20, F::One},   {14, 21, F::One},  {15, -1, F::Constant},  {17, 32, F::OneWithFor},
    {18, 33, F::One},   {20, 30, F::One},  {21, 30, F::One},       {22, 36, F::One},
    {23, 54, F::OneWithFor},               {24, -1, F::Constant},  {25, 44, F::One},
    {1, -2, F::None},   {26, 0, F::One},   {27, 28, F::One},       {28, -3, F::None},
    {29, 219, F::Constant},                {30, 219, F::Constant}, {31, 164, F::Constant},
    {32, 165, F::Constant},                {39, 23, F::One},
};

// Upper-case names of the functions, made on first use; the string lists never change.
struct UpperNames {
  bool made = false;
  std::array<CountedString, kBuiltinFunctionCount> functions;
};
UpperNames upperNames;

// The first call fills the whole table, so the name comparisons for later tokens cost no further
// list reads. The number is not checked and must lie within the table.
const CountedString& UpperFunctionName(int32_t function) {
  if (!upperNames.made) {
    for (int32_t n = 0; n < kBuiltinFunctionCount; ++n) {
      BuiltinNameText(static_cast<BuiltinFunctionNumber>(n), &upperNames.functions[n]);
      UpperCaseCountedString(&upperNames.functions[n]);
    }
    upperNames.made = true;
  }
  return upperNames.functions[static_cast<size_t>(function)];
}

// Dereferences the current scanner without a test, so one has to be set before any parsing routine
// runs.
ScannerState& Scanner() { return *CurrentScanner(); }

// Compares with the upper-case copy of the token, so the case typed in the formula does not
// matter.
bool TokenIs(const CountedString& upper) {
  return CompareCountedStrings(Scanner().tokenUpper, upper) == 0;
}

// A quoted or embedded name spelled like a keyword is not taken for one, since only the kind Name
// passes.
bool IsKeywordToken(int16_t item) {
  return Scanner().tokenKind == TokenKind::Name && IsKeyword(item);
}

// Reads past the expected keyword, or reports it missing and reads on all the same.
void ExpectKeyword(int16_t item) {
  if (!IsKeywordToken(item)) {
    // Only the parentheses have codes of their own; a missing comma, THEN or ELSE is reported as
    // an illegal character.
    const int16_t code = item == kOpenParenKeyword    ? kExpectedOpenParenError
                         : item == kCloseParenKeyword ? kExpectedCloseParenError
                                                      : kIllegalCharError;
    ReportSyntaxErrorHere(code);
  }
  NextToken();
}

void ParsePrimary();

// A node of the function over the operands made, none of them missing; nothing while an
// error is pending.
void PutNode(int32_t function, std::initializer_list<CellId> operands) {
  if (ErrorPending()) return;
  // A missing operand means that its sub-expression gave no result; the slot then stays as it was,
  // which the callers have cleared.
  for (CellId operand : operands) {
    if (operand == kNoCell) return;
  }
  const auto n = static_cast<uint16_t>(function);
  const CellId* args = operands.begin();
  CellId node = kNoCell;
  bool made = false;
  // Holds for up to three operands; longer argument lists go through ParseList.
  switch (operands.size()) {
    case 0: made = NewFunctionCallCell(n, &node); break;
    case 1: made = NewNodeWithArgument(n, args[0], &node); break;
    case 2: made = NewNodeWithTwoArguments(n, args[0], args[1], &node); break;
    default: made = NewNodeWithThreeArguments(n, args[0], args[1], args[2], &node); break;
  }
  if (made) SetResultSlot(node);
}

// The success flag can be dropped, because a failed parse leaves kNoCell, which PutNode refuses.
CellId SubExpression() {
  CellId node = kNoCell;
  ParseSubExpression(&node);
  return node;
}

// "(" e {"," e} ")": the arguments of the form, count of them.
void ParseArguments(CellId* arguments, int32_t count) {
  // The count is fixed by the form. For a function of two arguments, f(x) meets the closing
  // parenthesis where a comma is expected, and for one of a single argument, f(x, y) meets the
  // comma where the parenthesis should close.
  ExpectKeyword(kOpenParenKeyword);
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) ExpectKeyword(kCommaKeyword);
    arguments[i] = SubExpression();
  }
  ExpectKeyword(kCloseParenKeyword);
}

void ParseList(int32_t function) {
  CellId node = kNoCell;
  // With an error pending no node is made, but the arguments are still read so that the scanner
  // moves past them.
  if (!ErrorPending() && !NewFunctionCallCell(static_cast<uint16_t>(function), &node)) {
    node = kNoCell;
  }
  ExpectKeyword(kOpenParenKeyword);
  std::vector<int32_t> arguments;
  arguments.push_back(SubExpression());
  while (IsKeywordToken(kCommaKeyword)) {
    NextToken();
    arguments.push_back(SubExpression());
  }
  ExpectKeyword(kCloseParenKeyword);
  if (node == kNoCell || ErrorPending()) return;
  BlockId block = kNoBlock;
  if (!NewBlockOfLongs(static_cast<int32_t>(arguments.size()), &block)) return;
  {
    LockedBlock locked(block, LockedBlock::Access::Write);
    if (!locked.ok()) {
      FreeBlock(block);
      return;
    }
    std::memcpy(locked.bytes().data(), arguments.data(), arguments.size() * 4);
  }
  const bool listed = SetFirstList(node, block);
  // This function owns the block from its creation on and frees it whether or not the node got its
  // list.
  FreeBlock(block);
  if (listed) SetResultSlot(node);
}

void ParseRefObj() {
  ExpectKeyword(kOpenParenKeyword);
  // Searches all objects of the name, not only those that take values, and the test below then
  // admits icon objects alone.
  const CellId object = LookupAnyObjectByName(Scanner().tokenUpper);
  if (object == kAmbiguousName) {
    ReportDuplicateNameHere();
  } else if (object == kNoNamedObject || !IsLiveCell(object) ||
             GetCellKind(object) != CellKind::KindIconObject) {
    ReportSyntaxErrorHere(kUnrecognizedError);
  }
  NextToken();
  ExpectKeyword(kCloseParenKeyword);
  // The negative answers for no object and for an ambiguous name are not cells and must not become
  // operands.
  if (object >= 0) PutNode(kRefObj, {object});
}

// The form of the function, the name being the current token.
void ParseInForm(int32_t function, ParseForm form) {
  NextToken();
  CellId a[3] = {kNoCell, kNoCell, kNoCell};
  switch (form) {
    case F::One:
      ParseArguments(a, 1);
      PutNode(function, {a[0]});
      return;
    case F::OneWithFor: {
      ExpectKeyword(kOpenParenKeyword);
      a[0] = SubExpression();
      CountedString word;
      CopyListString(&word, kWordList, kForWord);
      // Remembered here because the token has moved on by the time the node is built. f(x for c)
      // gives a node of f with the arguments x and c, f(x) the same function with x alone.
      const bool condition = Scanner().tokenKind == TokenKind::Name && TokenIs(word);
      if (condition) {
        NextToken();
        a[1] = SubExpression();
      }
      ExpectKeyword(kCloseParenKeyword);
      if (condition) {
        PutNode(function, {a[0], a[1]});
      } else {
        PutNode(function, {a[0]});
      }
      return;
    }
    case F::Two:
      ParseArguments(a, 2);
      PutNode(function, {a[0], a[1]});
      return;
    case F::Three:
      ParseArguments(a, 3);
      PutNode(function, {a[0], a[1], a[2]});
      return;
    case F::List:
      ParseList(function);
      return;
    // No parentheses are read after a constant's name.
    case F::Constant:
      PutNode(function, {});
      return;
    case F::RefObj:
      ParseRefObj();
      return;
    // Takes no parentheses, and the last branch runs as far as an expression can: in IF a THEN b
    // ELSE c + 1 the sum belongs to the ELSE part.
    case F::If:
      a[0] = SubExpression();
      ExpectKeyword(kThenKeyword);
      a[1] = SubExpression();
      ExpectKeyword(kElseKeyword);
      a[2] = SubExpression();
      PutNode(kIf, {a[0], a[1], a[2]});
      return;
    // Not reached: ParseBuiltinCall skips both forms, and ParseAlias handles the aliases with the
    // form None itself.
    case F::None:
    case F::Infix:
      return;
  }
}

void ParseAlias(const Alias& alias) {
  switch (alias.function) {
    case -1: {  // TRUE or FALSE
      const uint8_t value = alias.item == kTrueKeyword ? 1 : 0;
      NextToken();
      if (!ErrorPending()) PutBooleanConstant(value);
      return;
    }
    case -2: {  // a parenthesised expression
      NextToken();
      // The inner expression puts its result straight into the slot, where it becomes the result
      // of this primary.
      ParseExpression();
      ExpectKeyword(kCloseParenKeyword);
      return;
    }
    case -3: {  // prefix minus over one primary
      NextToken();
      CellId operand = kNoCell;
      // Taking a single primary makes the minus bind tighter than every operator and subscript:
      // -a^2 is the power of (-a), and -x[1] subscripts the negated x.
      ParsePrimaryInto(&operand);
      PutNode(kNeg, {operand});
      return;
    }
    default:
      ParseInForm(alias.function, alias.form);
  }
}

void ParseBuiltinCall() {
  if (Scanner().tokenKind == TokenKind::Name || Scanner().tokenKind == TokenKind::QuotedName ||
      Scanner().tokenKind == TokenKind::EmbeddedName) {
    // Function names are tried before the aliases, and within each table the first match wins.
    for (int32_t n = 0; n < kBuiltinFunctionCount; ++n) {
      const ParseForm form = kForms[static_cast<size_t>(n)];
      if (form == F::None || form == F::Infix || !TokenIs(UpperFunctionName(n))) continue;
      ParseInForm(n, form);
      return;
    }
    for (const Alias& alias : kAliases) {
      if (!IsKeyword(alias.item)) continue;
      ParseAlias(alias);
      return;
    }
  }
  ReportSyntaxErrorHere(kUnrecognizedError);
  // The unknown token is passed over, so the parse moves on after the report.
  NextToken();
}

void ParseNameReference() {
  // Variables are looked up first, so an object named like a function hides that function.
  const CellId variable = LookupVariableByName(Scanner().tokenUpper);
  if (variable == kAmbiguousName) {
    ReportDuplicateNameHere();
    NextToken();
    return;
  }
  if (variable == kNoNamedObject) {
    ParseBuiltinCall();
    return;
  }
  // The marks come from CompileFormulaOfObject and cover the formula's owner and all that uses it,
  // so a formula naming its own owner is refused as well.
  if (IsMarkedInProgress(variable)) {
    ReportSyntaxErrorHere(kCircularReferenceError);
  } else if (!ErrorPending()) {
    SetResultSlot(variable);
  }
  NextToken();
  if (IsKeywordToken(kOpenParenKeyword)) {
    ReportSyntaxErrorHere(kNotAFunctionError);
    // The variable is already in the slot at this point and must not stand as the result of what
    // was written as a call.
    ClearResultSlot();
  }
}

void ParsePrimary() {
  // Bounds the recursion through parentheses, arguments and prefix minus; past the limit nothing
  // is read and the slot stays clear.
  NestingLevel level;
  if (!level.ok()) return;
  ScannerState& s = Scanner();
  switch (s.tokenKind) {
    case TokenKind::End:
      ReportSyntaxErrorHere(kUnexpectedEndError);
      // The end token is not passed, so the callers still waiting for a keyword meet the end too.
      return;
    case TokenKind::Text:
      if (!ErrorPending()) PutStringConstant(s.tokenChars);
      NextToken();
      return;
    case TokenKind::Real:
    case TokenKind::Integer: {
      double value = 0;
      ParseDouble(s.tokenChars, &value);
      if (!ErrorPending()) PutNumberConstant(&value);
      NextToken();
      return;
    }
    case TokenKind::Name:
    case TokenKind::QuotedName:
      ParseNameReference();
      return;
    case TokenKind::EmbeddedName: {
      CountedString name;
      if (!ReadEmbeddedName(&name)) return;
      // The name read replaces the token's text, after which it is looked up like a typed name.
      // The token kind stays EmbeddedName, so it cannot act as a keyword.
      CopyCountedString(&s.tokenChars, name);
      CopyCountedString(&s.tokenUpper, name);
      UpperCaseCountedString(&s.tokenUpper);
      ParseNameReference();
      return;
    }
  }
}

struct OperatorRow {
  int16_t function;
  // A higher number binds tighter.
  int16_t precedence;
};

// The operators of list 37 by name, in the order they are compared.
constexpr OperatorRow kNamedOperators[] = {
    {70, 40}, {71, 40}, {72, 50}, {73, 50}, {74, 50}, {75, 50}, {76, 30}, {77, 30},
    {78, 30}, {79, 30}, {80, 30}, {81, 30}, {82, 20}, {83, 10}, {84, 60}, {87, 20},
    {88, 20}, {89, 50}, {90, 50}, {91, 50},
};
// The symbols of list 79 (÷ ≤ ≥ ≠ ^), then & and &&.
constexpr OperatorRow kSymbolOperators[] = {{73, 50}, {77, 30}, {78, 30}, {81, 30}, {84, 60}};
// Runs parallel to kSymbolOperators: the item at an index stands for the operator at that index,
// so both must be changed together.
constexpr int16_t kSymbolItems[] = {33, 34, 35, 36, 37};
// The lowest precedence of all, so everything on either side is combined first.
constexpr OperatorRow kJoinOperators[] = {{93, 8}, {94, 8}};

}  // namespace

// The symbol table needs no search, as its functions 73, 77, 78, 81 and 84 all stand among the
// named operators with equal precedence. Any function that is no operator gets 60, the highest
// level.
int32_t OperatorPrecedence(int32_t function) {
  for (const OperatorRow& row : kNamedOperators) {
    if (row.function == function) return row.precedence;
  }
  for (const OperatorRow& row : kJoinOperators) {
    if (row.function == function) return row.precedence;
  }
  return 60;
}

// Leaves the operator as the current token for the caller to pass, and writes the outputs only
// when it answers true.
bool ReadBinaryOperator(int32_t* function, int32_t* precedence) {
  if (Scanner().tokenKind != TokenKind::Name) return false;
  for (const OperatorRow& row : kNamedOperators) {
    if (!TokenIs(UpperFunctionName(row.function))) continue;
    *function = row.function;
    *precedence = row.precedence;
    return true;
  }
  for (size_t i = 0; i < std::size(kSymbolOperators); ++i) {
    if (!IsKeyword(kSymbolItems[i])) continue;
    *function = kSymbolOperators[i].function;
    *precedence = kSymbolOperators[i].precedence;
    return true;
  }
  for (const OperatorRow& row : kJoinOperators) {
    if (!TokenIs(UpperFunctionName(row.function))) continue;
    *function = row.function;
    *precedence = row.precedence;
    return true;
  }
  return false;
}

ParseForm ParseFormOf(int32_t function) {
  // The table is indexed without a check, so a number outside it is turned away here.
  if (function < 0 || function >= kBuiltinFunctionCount) return F::None;
  return kForms[static_cast<size_t>(function)];
}

bool ParsePrimaryInto(CellId* out) {
  const CellId saved = GetResultSlot();
  // Clearing the slot keeps the caller's earlier result from passing for that of a primary that
  // failed.
  ClearResultSlot();
  ParsePrimary();
  *out = kNoCell;
  return FinishResultCell(saved, out);
}

bool ParseSubExpression(CellId* out) {
  const CellId saved = GetResultSlot();
  ClearResultSlot();
  ParseExpression();
  *out = kNoCell;
  return FinishResultCell(saved, out);
}

void ParseExpression() {
  NestingLevel level;
  if (!level.ok()) return;
  // Position 0 is the sentinel, which never reduces; an operator is pushed only above
  // weaker ones, so one per precedence level can be pending.
  constexpr size_t kStackSize = 9;
  std::array<int32_t, kStackSize> operators{};
  std::array<int32_t, kStackSize> precedences{};
  std::array<CellId, kStackSize> operands{};
  operands.fill(kNoCell);
  // Index of the top operand; the operator at a position joins the operand below it with the one
  // at that position.
  size_t depth = 0;
  if (!ParsePrimaryInto(&operands[0])) return;
  // A failed node leaves kNoCell as the left operand, which later reductions carry down to
  // position 0, so no partial tree reaches the slot.
  auto reduce = [&] {
    CellId node = kNoCell;
    if (!ErrorPending() && operands[depth - 1] != kNoCell && operands[depth] != kNoCell &&
        NewNodeWithTwoArguments(static_cast<uint16_t>(operators[depth]), operands[depth - 1],
                                operands[depth], &node)) {
      operands[depth - 1] = node;
    } else {
      operands[depth - 1] = kNoCell;
    }
    --depth;
  };
  for (;;) {
    int32_t function = 0;
    int32_t precedence = 0;
    // With 70 at precedence 40 and 72 at 50, a 70 b 72 c keeps both pending and ends as 70(a,
    // 72(b, c)), while a 72 b 70 c first reduces to 72(a, b). Equal precedence reduces too, so
    // operators group from the left: a^b^c is (a^b)^c.
    if (ReadBinaryOperator(&function, &precedence)) {
      NextToken();
      CellId right = kNoCell;
      if (!ParsePrimaryInto(&right)) continue;  // the operator is dropped
      while (depth > 0 && precedence <= precedences[depth]) reduce();
      ++depth;
      operators[depth] = function;
      precedences[depth] = precedence;
      operands[depth] = right;
    } else if (IsKeywordToken(kOpenSubscriptKeyword)) {
      NextToken();
      CellId index = kNoCell;
      const bool made = ParseSubExpression(&index);
      ExpectKeyword(kCloseSubscriptKeyword);
      if (!made || ErrorPending()) break;
      CellId node = kNoCell;
      if (!NewNodeWithTwoArguments(kGetCase, operands[depth], index, &node)) break;
      // The subscript applies to the latest operand only, so a + b[1] takes the case of b, and a
      // further subscript applies to the new node.
      operands[depth] = node;
    } else {
      // Any other token, such as a comma, THEN or a closing parenthesis, ends the expression and
      // is left for the caller.
      break;
    }
  }
  while (depth > 0) reduce();
  if (!ErrorPending() && operands[0] != kNoCell) SetResultSlot(operands[0]);
}

void CompileFormulaOfObject() {
  // Returns before any mark is set, so there is nothing to undo.
  if (!LockNameIndexForCompile()) return;
  const CellId owner = GetCurrentWindow();
  // The marks must stand before the parse, as name lookups read both sets. Errors come back by
  // ordinary returns, so the two clears below also run after a failed parse.
  MarkUsersInProgress(owner);
  MarkScopeDepths(owner, 0);
  ParseExpression();
  ClearScopeDepths(owner);
  UnmarkUsersInProgress(owner);
}

}  // namespace korvel
