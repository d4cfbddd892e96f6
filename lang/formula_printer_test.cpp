/*
 * Checks the printer mainly by round trip: a text is compiled, its tree printed, and the print
 * compiled again, after which the two trees must match. Tables pin the exact text for parentheses,
 * separators and constants, and one test builds a node for each function number by hand, since not
 * every number can be written in a formula. The remaining tests cover a tree nested past the
 * bound, which must give no text, and the short names. TearDown puts the locale separators back,
 * because several tests change them and both the scanner and the printer depend on them.
 */
#include "lang/formula_printer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/nesting_bound.h"
#include "foundation/number_text.h"
#include "foundation/string_lists.h"
#include "lang/builtin_catalogue.h"
#include "lang/formula_parser.h"
#include "store/block_content.h"
#include "store/cell_constructors.h"
#include "store/expression_nodes.h"
#include "store/object_references.h"
#include "store/property_table.h"
#include "testing/counted_text.h"
#include "testing/evaluation_trees.h"
#include "testing/formula_fixtures.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using fixtures::CompileFormula;
using fixtures::PrintedText;
using fixtures::TextOf;
using fixtures::NumberVariable;

class FormulaPrinter : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    // The order matters: tests pick x, y and z out of variables as elements 3, 4 and 5, so a name
    // added before them shifts those indexes.
    for (const char* name : {"a", "b", "c", "x", "y", "z", "my var", "it's"}) {
      variables.push_back(NumberVariable(name, {1, 2, 3}));
    }
  }
  void TearDown() override {
    ResetLocaleSeparators();
    ResetErrorState();
    ObjectStoreTest::TearDown();
  }
  std::vector<CellId> variables;

  // The text compiled, printed, and the print compiled again to the same tree.
  static std::string RoundTrip(const std::string& text) {
    const fixtures::CompiledFormula first = CompileFormula(text);
    EXPECT_EQ(first.error, 0) << text << ": syntax error " << first.syntax.code << " at "
                              << first.syntax.start;
    const std::string printed = PrintedText(first.tree);
    // The print is compiled under the same locale separators as the first text, so a test that
    // wants others must set them before calling RoundTrip.
    const fixtures::CompiledFormula second = CompileFormula(printed);
    EXPECT_EQ(second.error, 0) << text << " printed as " << printed << ": syntax error "
                               << second.syntax.code << " at " << second.syntax.start;
    std::string difference;
    // The trees are compared, not the texts, because the print may differ from what was typed:
    // STDERROR(x) comes back as stderr('x').
    EXPECT_TRUE(fixtures::SameTree(first.tree, second.tree, &difference))
        << text << " printed as " << printed << ": " << difference;
    return printed;
  }
};

// The function's spelling from the catalogue that the printer also reads, so expected texts built
// with it follow any change of a name there.
std::string Name(int32_t function) {
  CountedString name;
  BuiltinNameText(static_cast<BuiltinFunctionNumber>(function), &name);
  return TextOf(name);
}

TEST_F(FormulaPrinter, PrintsWithTheParenthesesThePrecedencesNeed) {
  struct Case {
    const char* text;
    const char* printed;
  };
  // The pairs a-(b-c) and (a-b)-c, and 2**(3**2) and 2**3**2, show that parentheses stay only
  // where dropping them would change the grouping. Aliases print under the function's own name and
  // the minus sign as a call of neg. In the IF cases the parentheses appear only when the IF is an
  // operand.
  const Case cases[] = {
      {"(a+b)*c", "('a'+'b')*'c'"},
      {"a+b*c", "'a'+'b'*'c'"},
      {"a-(b-c)", "'a'-('b'-'c')"},
      {"(a-b)-c", "'a'-'b'-'c'"},
      {"2**3**2", "2**3**2"},
      {"2**(3**2)", "2**(3**2)"},
      {"mean(x FOR x>0)", "mean('x' for 'x'>0)"},
      {"'my var'*x", "'my var'*'x'"},
      {"'it''s'", "'it''s'"},
      {"a ChiSqrProb b", "'a' ChiSqrProb 'b'"},
      {"a div b", "'a' div 'b'"},
      {"STDERROR(x)+ZPCT(y)", "stderr('x')+zpctpt('y')"},
      {"a+(IF c THEN a ELSE b)", "'a'+(IF 'c' THEN 'a' ELSE 'b')"},
      {"IF c THEN a ELSE b", "IF 'c' THEN 'a' ELSE 'b'"},
      {"\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
      {"integer(x)+float(x)+boolean(x)+string(x)+my2d(a,b)",
       "integer('x')+float('x')+boolean('x')+string('x')+my2d('a','b')"},
      {"TRUE and FALSE", "TRUE and FALSE"},
      {"0.1+1e-300+9007199254740993+1.7976931348623157e308",
       "0.1+1e-300+9007199254740992+1.7976931348623157e+308"},
      {"MakeList(1,x,\"t\")", "MakeList(1,'x',\"t\")"},
      {"-x+\xb0", "neg('x')+inf"},
      {"x[2]", "getcase('x',2)"},
      {"pi+lesser(1,2)", "pi+lesser(1,2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RoundTrip(c.text), c.printed);
  }
}

TEST_F(FormulaPrinter, WithACommaSeparatorNumbersAndArgumentsStayApart) {
  SetLocaleSeparatorBytes(',', '.');
  // Here 1,5 is a single number and the spaced comma separates the arguments; printed without the
  // blanks, 1,5,2 would no longer show where the first argument ends.
  EXPECT_EQ(RoundTrip("lesser(1,5 , 2)"), "lesser(1,5 , 2)");
  EXPECT_EQ(RoundTrip("MakeList(0,1 , 1e-300 , x)+0,5"), "MakeList(0,1 , 1e-300 , 'x')+0,5");
}

TEST_F(FormulaPrinter, NonFiniteAndNegativeConstantsPrintAsSymbols) {
  struct Case {
    double value;
    const char* printed;
  };
  // The nodes are built directly because no formula gives a negative constant: the text -2.5
  // compiles to neg(2.5). 5e-324 is the smallest positive double and DBL_MAX the largest finite
  // one, the two ends of the shortest-digits conversion.
  const Case cases[] = {
      {std::numeric_limits<double>::infinity(), "\xb0"},
      {-std::numeric_limits<double>::infinity(), "-\xb0"},
      {std::numeric_limits<double>::quiet_NaN(), "\xa5"},
      {-2.5, "-2.5"},
      {5e-324, "5e-324"},
      {DBL_MAX, "1.7976931348623157e+308"},
      {123456789012.0, "123456789012"},
  };
  for (const Case& c : cases) {
    CellId node = kNoCell;
    ASSERT_TRUE(NewNumberConstantNode(&c.value, &node));
    EXPECT_EQ(PrintedText(node), c.printed);
  }
  // These compile back to the same values, as inf, nan and neg calls.
  const fixtures::CompiledFormula compiled = CompileFormula("-\xb0+\xa5+-2.5");
  // The values survive but the tree does not: what was one constant, such as minus infinity, comes
  // back as a call of neg on inf.
  EXPECT_EQ(fixtures::TreeText(compiled.tree), "+(+(neg(inf),nan),neg(2.5))");
}

// Every number 0-306 as a node over x, y and z prints as the printer's table says.
TEST_F(FormulaPrinter, ANodeOfEveryNumberPrintsByItsForm) {
  const CellId x = variables[3];
  const CellId y = variables[4];
  const CellId z = variables[5];
  // The printer's own sets of numbers are local to it, so this list and the three below repeat
  // them. A number moved from one group to another has to be changed in both places.
  auto isStatistic = [](int n) {
    return (n >= 26 && n <= 35) || n == 54 || (n >= 111 && n <= 118) ||
           (n >= 211 && n <= 217) || (n >= 238 && n <= 250) || (n >= 252 && n <= 256) ||
           (n >= 278 && n <= 280) || (n >= 287 && n <= 306);
  };
  const std::vector<int> unknown = {12,  49,  50,  66,  105, 137, 139, 140, 141, 142, 143, 150,
                                    151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 166, 286};
  const std::vector<int> symbols = {70, 71, 72, 73, 76, 77, 78, 79, 80, 81, 84, 93, 94};
  const std::vector<int> words = {74, 75, 82, 83, 87, 88, 89, 90, 91};
  auto in = [](const std::vector<int>& list, int n) {
    return std::find(list.begin(), list.end(), n) != list.end();
  };
  // Covers each number below kBuiltinFunctionCount, so a function added to the catalogue is tested
  // at once and fails here unless it prints with commas or is put in one of the groups above.
  for (int n = 0; n < kBuiltinFunctionCount; ++n) {
    SCOPED_TRACE(n);
    CellId node = kNoCell;
    std::string expected;
    if (n == 173 || n == 259) {
      ASSERT_TRUE(NewFunctionCallCell(static_cast<uint16_t>(n), &node));
      ASSERT_TRUE(AppendToFirstList(node, x));
      ASSERT_TRUE(AppendToFirstList(node, y));
      expected = Name(n) + "('x','y')";
    } else if (n >= 144 && n <= 149) {
      CellId smoother = kNoCell;
      // These calls take a smoother cell, not a variable, and the printer looks through it to the
      // owner. The link to x under kSmootherOwnerKey is therefore what puts 'x' in the text.
      ASSERT_TRUE(NewSmootherCell(1, &smoother));
      ASSERT_TRUE(LinkReference(smoother, x, kSmootherOwnerKey));
      ASSERT_TRUE(NewNodeWithArgument(static_cast<uint16_t>(n), smoother, &node));
      expected = Name(n) + "('x')";
    } else {
      // The remaining numbers all get three arguments, more than many of them print. Operators and
      // statistics show only x and y, so a z in their text would be an error.
      ASSERT_TRUE(NewNodeWithThreeArguments(static_cast<uint16_t>(n), x, y, z, &node));
      if (in(unknown, n)) {
        expected = "???";
      } else if (in(symbols, n)) {
        expected = "'x'" + Name(n) + "'y'";
      } else if (in(words, n)) {
        expected = "'x' " + Name(n) + " 'y'";
      } else if (n == 103) {
        expected = "IF 'x' THEN 'y' ELSE 'z'";
      } else if (isStatistic(n)) {
        expected = Name(n) + "('x' for 'y')";
      } else {
        expected = Name(n) + "('x','y','z')";
      }
    }
    EXPECT_EQ(PrintedText(node), expected);
  }
  // Without operands a constant prints its name alone; an infix call missing one prints
  // nothing.
  CellId node = kNoCell;
  ASSERT_TRUE(NewFunctionCallCell(219, &node));
  EXPECT_EQ(PrintedText(node), "pi");
  // Number 70 is an infix operator given only its first operand.
  ASSERT_TRUE(NewNodeWithArgument(70, x, &node));
  EXPECT_EQ(PrintedText(node), "");
}

// Texts in every parseable form, the aliases and symbols, compile, print and compile again to
// the same tree, with either decimal separator.
TEST_F(FormulaPrinter, GeneratedTextsSurviveBeingPrintedAndCompiledAgain) {
  std::vector<std::string> texts;
  // The texts follow ParseFormOf, so each number with a form other than None contributes at least
  // one text written in that form.
  for (int n = 0; n < kBuiltinFunctionCount; ++n) {
    const std::string name = Name(n);
    switch (ParseFormOf(n)) {
      case ParseForm::One:
        texts.push_back(name + "('x')");
        break;
      case ParseForm::OneWithFor:
        texts.push_back(name + "('x')");
        texts.push_back(name + "('x' FOR 'y'>1.5)");
        break;
      case ParseForm::Two:
        texts.push_back(name + "('x', 0.25)");
        break;
      case ParseForm::Three:
        texts.push_back(name + "('x', 2, \"t\")");
        break;
      case ParseForm::List:
        texts.push_back(name + "('x')");
        // A quote inside a text and one inside a name, both of which the printer has to double
        // again.
        texts.push_back(name + "(1, 'y', \"a\"\"b\", 'it''s')");
        break;
      case ParseForm::Constant:
        texts.push_back(name + "+1");
        break;
      case ParseForm::RefObj:
        texts.push_back(name + "('my var')");
        break;
      case ParseForm::If:
        texts.push_back("IF 'x'>1 THEN 'y' ELSE -'z'");
        break;
      case ParseForm::Infix:
        texts.push_back("'a' " + name + " 'b' " + name + " 'c'");
        // The chain above groups from the left without parentheses; this text groups from the
        // right, so the printer must keep the parentheses to get the same tree back.
        texts.push_back("'a' " + name + " ('b' " + name + " 'c')");
        break;
      case ParseForm::None:
        break;
    }
  }
  // These three are added by hand because they work as operators too, while the switch above
  // covers only the form that ParseFormOf reports. The + beside them mixes in a second precedence.
  for (int n : {89, 90, 91}) texts.push_back("'a' " + Name(n) + " 'b' + 'c' " + Name(n) + " 2");
  const std::vector<std::string> more = {
      "ARCTAN(x)+ARCSIN(x)+ARCCOS(x)+ARCTANH(x)+ARCSINH(x)+ARCCOSH(x)",
      "TRUE or FALSE", "NUMNUMERIC(x FOR y>1)+NUMNONNUMERIC(x)+STDEV(x)+STDDEV(y)+SGN(z)",
      "STDERROR(x FOR x<2)+ZPCT(0.5)", "\xc3(x)+\xb7(y)-\xb9*\xb8/\xb0+\xa5+\xc2(x)",
      "x\xd6y\xb2z and x\xb3y or x\xady and x^2",
      "a+b-c*x/y div z mod 2**a**b < 1 and b <= 2 or c >= 3 xor a > b diff a = b & \"s\" && b <> c",
      "(a or b) and (c < (x + y)) * (z - (a - b))", "-a*b-(-x)**2--y", "a[1]+b[2][c]*x[y[1]]",
      "'it''s'+'my var'", "\"\"&\"a\"\"\"", "0.1+1e-300+9007199254740993+1.7976931348623157e308",
      "123456.789e-3+5e-324+0.30000000000000004", "IF a THEN IF b THEN 1 ELSE 2 ELSE 3",
      "mean(x for x>0)",
  };
  texts.insert(texts.end(), more.begin(), more.end());
  for (const uint8_t separator : {uint8_t{'.'}, uint8_t{','}}) {
    // The grouping character is swapped along with the decimal separator so that the two never
    // coincide.
    SetLocaleSeparatorBytes(separator, separator == '.' ? ',' : '.');
    for (std::string text : texts) {
      if (separator == ',') {
        // The same formulas written for the comma: decimal commas, spaced argument commas.
        std::string written;
        // A point counts as a decimal point only before a digit. An argument comma gets a blank on
        // each side, so ('x', 0.25) becomes ('x' ,  0,25). Quotes are not looked at, so a comma or
        // a decimal inside a quoted text would be rewritten as well.
        for (size_t i = 0; i < text.size(); ++i) {
          const bool inNumber = text[i] == '.' && i + 1 < text.size() && std::isdigit(text[i + 1]);
          written += inNumber ? "," : text[i] == ',' ? " , " : std::string(1, text[i]);
        }
        text = written;
      }
      SCOPED_TRACE(text);
      RoundTrip(text);
    }
  }
}

TEST_F(FormulaPrinter, PrintingPastTheNestingBoundGivesNoText) {
  CellId node = variables[3];
  // Each turn wraps the previous node in another call, giving a chain 5000 calls deep. It is built
  // node by node because the parser would refuse a text nested that far.
  for (int i = 0; i < 5000; ++i) ASSERT_TRUE(NewNodeWithArgument(24, node, &node));
  BlockId block = kNoBlock;
  EXPECT_FALSE(PrintExpressionToBlock(node, &block));
  // The text collected before the bound was reached must not be handed out either.
  EXPECT_EQ(block, kNoBlock);
  EXPECT_EQ(GetErrorState().errorCode, kStackSpaceError);
}

TEST_F(FormulaPrinter, ShortNamesFollowTheirStyle) {
  struct Case {
    const char* text;
    const char* shortName;
  };
  // Short names are not formula text: names stand without quotes, a condition follows a comma
  // instead of "for", and some functions shrink to a letter or a symbol, so sin(ln(x)) gives
  // sin(Lx). Some forms drop the arguments, as sort does, and IF gives the empty text.
  const Case cases[] = {
      {"sqrt(x)", "\xc3x"}, {"x+y", "x+y"},         {"x div y", "x/y"},
      {"x<=y", "x\xb2y"},   {"x xor y", "x x y"},   {"mean(x)", "mean(x)"},
      {"mean(x for y)", "mean(x,y)"},                {"nscores(x)", "nx"},
      {"sort(x)", "sort"},  {"sin(ln(x))", "sin(Lx)"}, {"IF x THEN y ELSE z", ""},
      {"ChiProb(1,2)", "ChiProb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CountedString shortName;
    ShortNameOfNode(CompileFormula(c.text).tree, &shortName);
    EXPECT_EQ(TextOf(shortName), c.shortName);
  }
}

}  // namespace
}  // namespace korvel
