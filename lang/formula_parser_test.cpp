/*
 * Compiles formula texts through CompileFormula and checks what comes back: the tree, written out
 * by TreeText as calls with their arguments, or the syntax error with its code and byte range.
 * SetUp makes the variables that most texts name, and TearDown clears the error states so that a
 * failed compile leaves nothing behind for the next test. Two tables cover good and bad texts. The
 * later tests build what a table cannot easily hold, such as raw length bytes, users lists that
 * form a cycle, and nesting 100000 levels deep.
 */
#include "lang/formula_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/text_windows.h"
#include "foundation/nesting_bound.h"
#include "lang/syntax_errors.h"
#include "store/id_lists.h"
#include "store/name_index.h"
#include "store/object_references.h"
#include "store/property_table.h"
#include "testing/counted_text.h"
#include "testing/evaluation_trees.h"
#include "testing/formula_fixtures.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using fixtures::CompileFormula;
using fixtures::TextOf;
using fixtures::TreeText;
using fixtures::NumberVariable;

class FormulaParser : public ObjectStoreTest {
 protected:
  void SetUp() override {
    ObjectStoreTest::SetUp();
    // The name sum belongs to a function as well. The bare word finds the variable here, so sum(x)
    // fails at its parenthesis, and the tests reach the function through the byte B7 instead.
    for (const char* name : {"a", "b", "c", "d", "x", "y", "z", "my var", "sum"}) {
      NumberVariable(name, {1, 2, 3});
    }
  }
  void TearDown() override {
    ResetSyntaxErrorState();
    ResetErrorState();
    ObjectStoreTest::TearDown();
  }
};

TEST_F(FormulaParser, TextsParseToTheirTrees) {
  struct Case {
    const char* text;
    const char* tree;
  };
  // Chains of one operator group from the left, so 2**3**2 is (2**3)**2. A minus sign takes only
  // the primary after it, which makes -2**2 the square of neg(2). Some literals are split, as
  // before the 4 in 3/4, because a hex escape swallows the hex digits that follow it.
  // 9007199254740993 is 2^53+1, which no double holds, so it reads as 9007199254740992.
  const Case cases[] = {
      {"1+2*3", "+(1,*(2,3))"},
      {"1-2-3", "-(-(1,2),3)"},
      {"2**3**2", "**(**(2,3),2)"},
      {"2**(3**2)", "**(2,**(3,2))"},
      {"a<b and c<d", "and(<('a','b'),<('c','d'))"},
      {"x & y < z", "&('x',<('y','z'))"},
      {"x && y or z", "&&('x',or('y','z'))"},
      {"a div b mod c xor d diff 1", "diff(xor(mod(div('a','b'),'c'),'d'),1)"},
      {"sdev(x FOR x>0)", "sdev('x',>('x',0))"},
      {"Mean(x for x<>0)", "mean('x',<>('x',0))"},
      {"-2**2", "**(neg(2),2)"},
      {"-a*b", "*(neg('a'),'b')"},
      {"--x", "neg(neg('x'))"},
      {"a+b[2]", "+('a',getcase('b',2))"},
      {"x[1][2]", "getcase(getcase('x',1),2)"},
      {"IF a THEN b ELSE c+1", "IF('a','b',+('c',1))"},
      {"1+(IF a THEN b ELSE c)*2", "+(1,*(IF('a','b','c'),2))"},
      {"TRUE or false", "or(TRUE,FALSE)"},
      {"ARCTAN(1)+arcsinh(2)", "+(atan(1),asinh(2))"},
      {"STDEV(x)+stddev(y)+SGN(z)", "+(+(sdev('x'),sdev('y')),sign('z'))"},
      {"NUMNUMERIC(x FOR x>1)+NUMNONNUMERIC(y)", "+(numnum('x',>('x',1)),numnonnum('y'))"},
      {"STDERROR(x)+stderr(y FOR y>1)", "+(stderr('x'),stderr('y',>('y',1)))"},
      {"ZPCT(0.5)+zpctpt(0.25)", "+(zpctpt(0.5),zpctpt(0.25))"},
      {"\xc3(4)+\xb7(x)", "+(sqrt(4),sum('x'))"},
      {"\xb9+\xb8+\xb0+\xa5", "+(+(+(pi,pi),inf),nan)"},
      {"\xc2(1)", "not(1)"},
      {"3\xd6" "4\xb2" "2", "<=(/(3,4),2)"},
      {"1\xb3" "2 and 1\xad" "2 and 2^3", "and(and(>=(1,2),<>(1,2)),**(2,3))"},
      {"'a' ChiSqrProb 'b' + 1", "+(ChiSqrProb('a','b'),1)"},
      {"2*x invt 3", "invt(*(2,'x'),3)"},
      {"ChiSqrProb(1,2)+mdchi(3,4)", "+(ChiSqrProb(1,2),mdchi(3,4))"},
      {"MakeList(1,x,\"t\")", "MakeList[1,'x',\"t\"]"},
      {"AppendMakeList(x)", "AppendMakeList['x']"},
      {"RefObj(x)", "RefObj('x')"},
      {"pi*Null", "*(pi,Null)"},
      {"lesser(1,2)+mid(\"abc\",1,2)", "+(lesser(1,2),mid(\"abc\",1,2))"},
      {"integer(x)+float(1)+my2d(1,2)", "+(+(integer('x'),float(1)),my2d(1,2))"},
      {"'my var'+'MY VAR'", "+('my var','my var')"},
      {"\"say \"\"hi\"\"\"", "\"say \"hi\"\""},
      {"0.1+1e-300+9007199254740993", "+(+(0.10000000000000001,1e-300),9007199254740992)"},
      {"{a comment} 1 (* and (* another *) *) + 2", "+(1,2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const fixtures::CompiledFormula compiled = CompileFormula(c.text);
    EXPECT_EQ(compiled.error, 0) << compiled.syntax.code;
    EXPECT_EQ(TreeText(compiled.tree), c.tree);
  }
}

TEST_F(FormulaParser, SyntaxErrorsAreReportedOverTheirToken) {
  struct Case {
    const char* text;
    int16_t code;
    uint32_t start, end;
  };
  // The ranges are byte offsets with the end exclusive: in STDEV(x FOR x>0), 8 to 11 is the word
  // FOR, which STDEV rejects although sdev takes it. At the end of the text the range is empty, as
  // 2 to 2 for "1+".
  const Case cases[] = {
      {"1+", kUnexpectedEndError, 2, 2},
      {"1 2", kExtraTextError, 2, 3},
      {"STDEV(x FOR x>0)", kExpectedCloseParenError, 8, 11},
      {"sqrt", kExpectedOpenParenError, 4, 4},
      {"max(1,2)", kExpectedCloseParenError, 5, 6},
      {"sum(x)", kNotAFunctionError, 3, 4},
      {"x(1)", kNotAFunctionError, 1, 2},
      {"MakeList()", kUnrecognizedError, 9, 10},
      {"foo+1", kUnrecognizedError, 0, 3},
      {"and(1,2)", kUnrecognizedError, 0, 3},
      {"lesser(1 2)", kIllegalCharError, 9, 10},
      {"IF 1 2", kIllegalCharError, 5, 6},
      {"x[1", kIllegalCharError, 3, 3},
      {"RefObj(nothing)", kUnrecognizedError, 7, 14},
      // Only the first of two errors counts.
      {"foo + bar", kUnrecognizedError, 0, 3},
      {"(1", kExpectedCloseParenError, 2, 2},
      {"x_1", kIllegalCharError, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const fixtures::CompiledFormula compiled = CompileFormula(c.text);
    EXPECT_EQ(compiled.error, kSyntaxError);
    EXPECT_EQ(compiled.tree, kNoCell);
    EXPECT_EQ(compiled.syntax.code, c.code);
    EXPECT_EQ(compiled.syntax.start, c.start);
    EXPECT_EQ(compiled.syntax.end, c.end);
  }
}

// An embedded name gives the name its bytes; one whose length is negative or runs past the
// text makes no node, and the compilation ends with the text left over.
TEST_F(FormulaParser, EmbeddedNamesReadOnlyWhatTheTextHolds) {
  auto embedded = [](int32_t length, const std::string& rest) {
    std::string text = "1+#";
    // The length goes in as its four bytes in the machine's own order. For 6 three of them are
    // zero, so the text has to travel as a std::string with its size, not as a C string.
    text.append(reinterpret_cast<const char*>(&length), 4);
    return text + rest;
  };
  EXPECT_EQ(TreeText(CompileFormula(embedded(6, "my var*2")).tree), "+(1,*('my var',2))");
  // The name has six bytes, so 7 is the smallest length that runs past the text. INT32_MAX would
  // also overflow a 32-bit sum of position and length.
  for (int32_t length : {-1, INT32_MIN, 7, INT32_MAX}) {
    SCOPED_TRACE(length);
    const fixtures::CompiledFormula compiled = CompileFormula(embedded(length, "my var"));
    EXPECT_EQ(compiled.tree, kNoCell);
    EXPECT_EQ(compiled.syntax.code, kExtraTextError);
    // The text left over begins at the # itself, not after the length bytes.
    EXPECT_EQ(compiled.syntax.start, 2u);
  }
  // Here the text ends after one of the four length bytes.
  EXPECT_EQ(CompileFormula("1+#\x01").syntax.code, kExtraTextError);
}

TEST_F(FormulaParser, EquallyNearVariablesOfOneNameAreAmbiguous) {
  NumberVariable("v", {1});
  // Names match without regard to case, so both variables answer to v.
  NumberVariable("V", {2});
  const fixtures::CompiledFormula compiled = CompileFormula("1+v");
  EXPECT_EQ(compiled.syntax.code, kDuplicateNameCode);
  EXPECT_EQ(compiled.syntax.start, 2u);
  EXPECT_EQ(compiled.syntax.end, 3u);
  EXPECT_EQ(TextOf(compiled.syntax.name), "v");
}

TEST_F(FormulaParser, AFormulaCannotNameWhatUsesIt) {
  const CellId owner = NumberVariable("owner", {1});
  // y's formula uses the owner.
  const fixtures::CompiledFormula uses = CompileFormula("owner+1");
  ASSERT_NE(uses.tree, kNoCell);
  CellId y = kNoCell;
  ASSERT_TRUE(MakeDerivedVariable(uses.tree, fixtures::Counted("usesOwner"), &y));
  // The owner itself, its user y, and y again in quotes and in another case: each would make the
  // owner's value depend on itself.
  for (const char* text : {"owner*2", "usesOwner+1", "'USESOWNER'"}) {
    SCOPED_TRACE(text);
    const fixtures::CompiledFormula compiled = CompileFormula(text, owner);
    EXPECT_EQ(compiled.syntax.code, kCircularReferenceError);
  }
  // The marks are gone afterwards, whatever the outcome.
  EXPECT_FALSE(HasRuntimeAttribute(owner, kCircularCheckAttribute));
  EXPECT_FALSE(HasRuntimeAttribute(y, kCircularCheckAttribute));
  // A variable that does not use the owner can still be named in its formula.
  EXPECT_EQ(CompileFormula("x+1", owner).error, 0);
}

TEST_F(FormulaParser, AUsersCycleFromADamagedFileEnds) {
  const CellId owner = NumberVariable("owner", {1});
  const CellId first = ObjectCellForTest();
  const CellId second = ObjectCellForTest();
  // The users lists lead from owner to first, from first to second, and from second back to both
  // first and owner. A walk that followed them without marking the cells already seen would never
  // end.
  ASSERT_TRUE(AddIdToProperty(owner, kUsersListKey, first));
  ASSERT_TRUE(AddIdToProperty(first, kUsersListKey, second));
  ASSERT_TRUE(AddIdToProperty(second, kUsersListKey, first));
  ASSERT_TRUE(AddIdToProperty(second, kUsersListKey, owner));
  EXPECT_EQ(TreeText(CompileFormula("x+1", owner).tree), "+('x',1)");
  EXPECT_EQ(CompileFormula("owner", owner).syntax.code, kCircularReferenceError);
}

TEST_F(FormulaParser, NestingPastTheBoundFailsWith708) {
  std::string roots;
  for (int i = 0; i < 100000; ++i) roots += "\xc3(";
  // Three ways to nest: parentheses, minus signs and calls of sqrt. A parse path that took no
  // nesting level would overflow the stack here.
  for (const std::string& text :
       {std::string(100000, '(') + "1" + std::string(100000, ')'), std::string(100000, '-') + "1",
        roots + "1" + std::string(100000, ')')}) {
    const fixtures::CompiledFormula compiled = CompileFormula(text);
    EXPECT_EQ(compiled.error, kStackSpaceError);
    EXPECT_EQ(compiled.tree, kNoCell);
    // A level not given back on the failure path would leave less room for every later compile.
    EXPECT_EQ(GetNestingState().depth, 0);
  }
  // Within the bound the same shapes compile.
  EXPECT_EQ(TreeText(CompileFormula(std::string(300, '(') + "1" + std::string(300, ')')).tree),
            "1");
  EXPECT_EQ(TreeText(CompileFormula("---1").tree), "neg(neg(neg(1)))");
}

}  // namespace
}  // namespace korvel
