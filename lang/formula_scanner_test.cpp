/*
 * Runs the scanner through CompileText with small parse routines that record what they see instead
 * of building a tree. Scan gathers a whole text into a list of tokens, which the tests compare
 * with expected kinds, zero-based spans and characters, along with the syntax error record.
 * Further tests cover the decimal character, embedded names with bad lengths, a compilation inside
 * another, and very deep comments. A ParseRoutine takes no arguments and cannot capture, so
 * results leave it through globals and static locals.
 */
#include "lang/formula_scanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/number_text.h"
#include "lang/syntax_errors.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

using fixtures::TextOf;

// One scanned token in a form that can be compared. The span is half open and counts from 0, so
// "ab1" after two blanks is 2 to 5.
struct Token {
  TokenKind kind;
  int32_t start;
  int32_t end;
  std::string chars;
  bool operator==(const Token&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of Token.
void PrintTo(const Token& token, std::ostream* os) {
  *os << "{" << static_cast<int>(token.kind) << ", " << token.start << ", " << token.end << ", \""
      << token.chars << "\"}";
}

// Filled by TakeAllTokens, which only appends; whoever starts a scan clears it first.
std::vector<Token> scanned;

// The parse routine that takes every token up to the end.
void TakeAllTokens() {
  // The bound ends the test if the scanner never reaches the end. The list then lacks its End
  // token and the comparison fails.
  for (int i = 0; i < 1000; ++i) {
    const ScannerState& s = *CurrentScanner();
    // Recorded before the test for End, so each expected list closes with an End token. The less
    // one turns scanner positions into indices of the text.
    scanned.push_back({s.tokenKind, s.tokenStart - 1, s.position - 1, TextOf(s.tokenChars)});
    if (s.tokenKind == TokenKind::End) return;
    NextToken();
  }
}

// The text goes over as raw bytes, so escapes such as \xc3 arrive as single Mac Roman characters.
// TakeAllTokens stops on End, so no error for extra text is added.
std::vector<Token> Scan(const std::string& text) {
  scanned.clear();
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  CompileText(bytes, 0, static_cast<int32_t>(bytes.size()), TakeAllTokens);
  return scanned;
}

constexpr TokenKind N = TokenKind::Name;
constexpr TokenKind T = TokenKind::Text;
constexpr TokenKind R = TokenKind::Real;
constexpr TokenKind I = TokenKind::Integer;
constexpr TokenKind E = TokenKind::End;
constexpr TokenKind Q = TokenKind::QuotedName;

class FormulaScanner : public ObjectStoreTest {
 protected:
  // The error records are reached through free functions and not through the fixture, so an error
  // left here could show up in the next test.
  void TearDown() override {
    ResetSyntaxErrorState();
    ResetErrorState();
    ObjectStoreTest::TearDown();
  }
};

TEST_F(FormulaScanner, TokensAndTheirSpans) {
  struct Case {
    std::string text;
    std::vector<Token> tokens;
    int16_t syntaxError;  // 0 for none
    // Compared only when syntaxError is not 0.
    int32_t errorStart, errorEnd;
  };
  const std::vector<Case> cases = {
      // Blanks and a tab before a name: its span starts at its first letter.
      {" \tab1", {{N, 2, 5, "ab1"}, {E, 5, 5, ""}}, 0, 0, 0},
      {"a{ {b} c}+1",
       {{N, 0, 1, "a"}, {N, 9, 10, "+"}, {I, 10, 11, "1"}, {E, 11, 11, ""}}, 0, 0, 0},
      {"(* (* x *) y *)2", {{I, 15, 16, "2"}, {E, 16, 16, ""}}, 0, 0, 0},
      {"<> <= >= ** && := < =",
       {{N, 0, 2, "<>"}, {N, 3, 5, "<="}, {N, 6, 8, ">="}, {N, 9, 11, "**"}, {N, 12, 14, "&&"},
        {N, 15, 17, ":="}, {N, 18, 19, "<"}, {N, 20, 21, "="}, {E, 21, 21, ""}},
       0, 0, 0},
      {"3 3.5 3e2 3E-2 1e .5",
       {{I, 0, 1, "3"}, {R, 2, 5, "3.5"}, {R, 6, 9, "3e2"}, {R, 10, 14, "3E-2"}, {R, 15, 17, "1e"},
        {R, 18, 20, ".5"}, {E, 20, 20, ""}},
       0, 0, 0},
      // A text left open runs to the end; its closing character is one past the end.
      {"'my var'+\"open",
       {{Q, 0, 8, "my var"}, {N, 8, 9, "+"}, {T, 9, 15, "open"}, {E, 15, 15, ""}}, 0, 0, 0},
      // Doubled quotes stand for one quote.
      {"\"say \"\"hi\"\"\" 'it''s'",
       {{T, 0, 12, "say \"hi\""}, {Q, 13, 20, "it's"}, {E, 20, 20, ""}}, 0, 0, 0},
      // An illegal character is reported over itself and the scan goes on.
      {"x_1", {{N, 0, 1, "x"}, {I, 2, 3, "1"}, {E, 3, 3, ""}}, kIllegalCharError, 1, 2},
      {"a\nb", {{N, 0, 1, "a"}, {N, 2, 3, "b"}, {E, 3, 3, ""}}, kIllegalCharError, 1, 2},
      {"1 {open", {{I, 0, 1, "1"}, {E, 8, 8, ""}}, kExpectedBraceError, 2, 8},
      {"(* open", {{E, 7, 7, ""}}, kExpectedCommentEndError, 0, 7},
      // The end character inside the text ends it.
      {"a\x13+b", {{N, 0, 1, "a"}, {E, 1, 1, ""}}, 0, 0, 0},
      // Symbol bytes of Mac Roman.
      {"\xc3\xb7\xb9\xb0\xa5\xd6\xb2\xb3\xad\xc2^",
       {{N, 0, 1, "\xc3"}, {N, 1, 2, "\xb7"}, {N, 2, 3, "\xb9"}, {N, 3, 4, "\xb0"},
        {N, 4, 5, "\xa5"}, {N, 5, 6, "\xd6"}, {N, 6, 7, "\xb2"}, {N, 7, 8, "\xb3"},
        {N, 8, 9, "\xad"}, {N, 9, 10, "\xc2"}, {N, 10, 11, "^"}, {E, 11, 11, ""}},
       0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both states are cleared for each case, since a record left by the case before would hide or
    // fake an error in this one.
    ResetErrorState();
    ResetSyntaxErrorState();
    EXPECT_EQ(Scan(c.text), c.tokens);
    const SyntaxErrorRecord& record = GetSyntaxErrorRecord();
    if (c.syntaxError == 0) {
      EXPECT_FALSE(record.present);
      continue;
    }
    // The general error state says only that there was a syntax error; which one, and where, is in
    // the record.
    EXPECT_EQ(GetErrorState().errorCode, kSyntaxError);
    EXPECT_EQ(record.code, c.syntaxError);
    EXPECT_EQ(static_cast<int32_t>(record.start), c.errorStart);
    EXPECT_EQ(static_cast<int32_t>(record.end), c.errorEnd);
  }
}

TEST_F(FormulaScanner, WithACommaSeparatorCommaDigitsAreOneNumberAndAPointIsIllegal) {
  // Makes the comma the decimal character, so "1," is a Real with no digits after it, while " ,5"
  // starts with a comma symbol because a number begins only with a digit or a point.
  SetLocaleSeparatorBytes(',', '.');
  // A comma right after digits is taken into the number; one after a blank is a comma.
  EXPECT_EQ(Scan("1,5 1, 5 1 ,5"),
            (std::vector<Token>{{R, 0, 3, "1,5"}, {R, 4, 6, "1,"}, {I, 7, 8, "5"}, {I, 9, 10, "1"},
                                {N, 11, 12, ","}, {I, 12, 13, "5"}, {E, 13, 13, ""}}));
  EXPECT_FALSE(GetSyntaxErrorRecord().present);
  // A point is no decimal character then: it is reported, never taken as an empty number.
  EXPECT_EQ(Scan(".5"), (std::vector<Token>{{I, 1, 2, "5"}, {E, 2, 2, ""}}));
  // ScanNumber takes nothing from the point, so it falls through to the illegal character case,
  // and the 5 is scanned as an Integer at 1.
  EXPECT_EQ(GetSyntaxErrorRecord().code, kIllegalCharError);
  // The separators outlive the test. EXPECT failures do not leave the function, so this line is
  // reached even when a check fails.
  ResetLocaleSeparators();
}

// What the embedded name reads, the length given in the machine's byte order.
std::string EmbeddedName(int32_t length, const std::string& rest, bool* read) {
  std::vector<uint8_t> bytes{'#', 0, 0, 0, 0};
  std::memcpy(bytes.data() + 1, &length, 4);
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  // Static because a lambda passed as a ParseRoutine may not capture locals.
  static bool ok;
  static CountedString name;
  static int32_t after;
  // The routine never moves on to End, so CompileText also records extra text; the embedded name
  // test does not look at that, and TearDown clears it.
  CompileText(bytes, 0, static_cast<int32_t>(bytes.size()), [] {
    ok = ReadEmbeddedName(&name);
    after = CurrentScanner()->position;
  });
  *read = ok;
  return ok ? TextOf(name) + "@" + std::to_string(after) : "";
}

TEST_F(FormulaScanner, EmbeddedNamesStayWithinTheText) {
  bool read = false;
  // The '#' is at 0, the length at 1 to 4 and the name at 5 to 7. Position is set to 8, and
  // reading the '+' makes it 9.
  EXPECT_EQ(EmbeddedName(3, "abc+", &read), "abc@9");  // the look-ahead is the '+'
  EXPECT_TRUE(read);
  EXPECT_EQ(EmbeddedName(0, "", &read), "@6");
  EXPECT_TRUE(read);
  // Length 4 is one byte more than the text holds. INT32_MAX plus the five bytes before the name
  // exceeds 32 bits, so refusing it depends on the wider sum.
  for (int32_t length : {-1, INT32_MIN, 4, INT32_MAX, 2147483600}) {
    SCOPED_TRACE(length);
    EmbeddedName(length, "abc", &read);
    EXPECT_FALSE(read);
  }
  // Fewer than four bytes of length.
  static bool ok = true;
  // Starts as true above, so the false must come from the call. Three bytes end before the length
  // does.
  const std::vector<uint8_t> shortText{'#', 1, 0};
  CompileText(shortText, 0, 3, [] { ok = ReadEmbeddedName(&CurrentScanner()->tokenChars); });
  EXPECT_FALSE(ok);
}

TEST_F(FormulaScanner, CompilationsNestAndClampTheirRange) {
  static std::vector<Token> inner;
  // Points to a local of the outer CompileText, so it is compared only while that call is running.
  static ScannerState* outer = nullptr;
  const std::string text = "x+y";
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  CompileText(bytes, 0, 3, [] {
    outer = CurrentScanner();
    const std::vector<uint8_t> other{'4', '2'};
    scanned.clear();
    // The range is clamped to 0 to 2, the whole of "42".
    CompileText(other, -5, 99, TakeAllTokens);
    inner = scanned;
    // The outer scanner must be back before its own parse goes on, or the loop below would read a
    // state that no longer exists.
    EXPECT_EQ(CurrentScanner(), outer);
    while (CurrentScanner()->tokenKind != TokenKind::End) NextToken();
  });
  EXPECT_EQ(CurrentScanner(), nullptr);
  EXPECT_EQ(inner, (std::vector<Token>{{I, 0, 2, "42"}, {E, 2, 2, ""}}));
}

TEST_F(FormulaScanner, DeepCommentsCostNoStack) {
  std::string text(200000, '(');
  // Gives 100000 comment openings, which would take as many stack frames if each nested comment
  // were a call. The same number of closings puts the 7 at 400000.
  for (size_t i = 1; i < text.size(); i += 2) text[i] = '*';
  std::string closing;
  for (int i = 0; i < 100000; ++i) closing += "*)";
  EXPECT_EQ(Scan(text + closing + "7"), (std::vector<Token>{{I, 400000, 400001, "7"},
                                                             {E, 400001, 400001, ""}}));
  EXPECT_EQ(Scan(text), (std::vector<Token>{{E, 200000, 200000, ""}}));
  EXPECT_EQ(GetSyntaxErrorRecord().code, kExpectedCommentEndError);
}

}  // namespace
}  // namespace korvel
