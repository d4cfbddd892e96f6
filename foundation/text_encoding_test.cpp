#include "foundation/text_encoding.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "testing/code_page_tables.h"
#include "testing/counted_text.h"

namespace korvel {
namespace {

using fixtures::Counted;
using fixtures::kPublishedMacRoman;
using fixtures::TextOf;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(TextEncoding, EveryMacRomanCodeHasItsPublishedCharacter) {
  for (int code = 0; code < 256; ++code) {
    const char32_t expected =
        code < 128 ? static_cast<char32_t>(code) : kPublishedMacRoman[code - 128];
    EXPECT_EQ(MacRomanToUnicode(static_cast<uint8_t>(code)), expected) << code;
    uint8_t back = 0;
    ASSERT_TRUE(UnicodeToMacRoman(expected, &back)) << code;
    EXPECT_EQ(back, code);
  }
  EXPECT_EQ(MacRomanToUnicode(219), U'\u00A4');
  EXPECT_EQ(MacRomanToUnicode(240), U'\uF8FF');
}

TEST(TextEncoding, AllCodesRoundTripThroughUtf8) {
  std::vector<uint8_t> text(256);
  std::iota(text.begin(), text.end(), 0);
  text.erase(text.begin() + 10);  // LF is no line end inside; CR stays
  const std::string outside = MacRomanToUtf8(text);
  EXPECT_TRUE(IsValidUtf8(outside));
  EXPECT_EQ(outside.find('\r'), std::string::npos);
  EXPECT_EQ(Utf8ToMacRoman(outside), text);
  // Byte for byte against the published table, encoded independently.
  EXPECT_EQ(MacRomanToUtf8(Bytes("\x80\xA5\xDB\xF0\xDE")),
            "\xC3\x84\xE2\x80\xA2\xC2\xA4\xEF\xA3\xBF\xEF\xAC\x81");
}

TEST(TextEncoding, LineEnds) {
  EXPECT_EQ(MacRomanToUtf8(Bytes("a\rb\r")), "a\nb\n");
  EXPECT_EQ(Utf8ToMacRoman("a\r\nb\nc\rd\n\n"), Bytes("a\rb\rc\rd\r\r"));
  EXPECT_EQ(Utf8ToMacRoman("x\x93\r\ny"), Bytes("x\xD2\ry"));  // the Windows-1252 path too
  CountedString string;
  CountedFromUtf8("one\r\ntwo", &string);
  EXPECT_EQ(CountedToUtf8(string), "one\ntwo");
}

// A text block and the clipboard's text: one LF per line outside, whatever the inside text's
// stray LFs; CR inside whatever came in.
TEST(TextEncoding, TextBlocksCrossTheClipboardWithOneLineEndEach) {
  struct Case {
    const char* inside;
    const char* outside;
  };
  for (const Case& c : {Case{"a\rb\r", "a\nb\n"}, Case{"a\r\nb", "a\nb"}, Case{"a\nb\n", "ab"},
                        Case{"\x80\r\x8A", "\xC3\x84\n\xC3\xA4"}, Case{"", ""}}) {
    EXPECT_EQ(TextBlockToWindows(Bytes(c.inside)), c.outside) << c.inside;
  }
  EXPECT_EQ(TextBlockFromWindows("a\r\nb\nc\rd"), Bytes("a\rb\rc\rd"));
  EXPECT_EQ(TextBlockFromWindows("\xE4\n"), Bytes("\x8A\r"));  // not UTF-8: Windows-1252
}

TEST(TextEncoding, CharactersMacRomanLacksBecomeQuestionMarks) {
  struct Case {
    std::string utf8;
    std::string macRoman;
  };
  const Case cases[] = {
      {"caf\xC3\xA9", "caf\x8E"},                 // e-acute
      {"\xE2\x89\xA4 2", "\xB2 2"},               // less-or-equal
      {"\xE2\x82\xAC", "?"},                      // the euro sign
      {"\xE4\xB8\xAD\xE6\x96\x87", "??"},         // two CJK characters
      {"a\xF0\x9F\x98\x80" "b", "a?b"},           // one 4-byte character, one mark
      {"\xEF\xBB\xBF" "BOM", "BOM"},              // a leading byte-order mark is dropped
      {"x\xEF\xBB\xBF", "x?"},                    // elsewhere it is a character
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToMacRoman(c.utf8), Bytes(c.macRoman)) << c.utf8;
}

// Text that is not valid UTF-8 is Windows-1252, read through the character maps; the maps'
// pairing places the euro sign's code on the not-equal sign.
TEST(TextEncoding, InvalidUtf8IsReadAsWindows1252) {
  struct Case {
    std::string text;
    std::string macRoman;
  };
  const Case cases[] = {
      {"\x93quoted\x94 caf\xE9", "\xD2quoted\xD3 caf\x8E"},
      {"\x80", "\xAD"},
      {"\xC0\xAF", "\xCB\xF8"},          // an overlong form
      {"\xED\xA0\x80", "\x92\xCA\xAD"},  // a surrogate
      {"ok\xE2\x82", "ok\x89\xE2"},      // cut short
      {"\xF4\x90\x80\x80", "\x99\xB8\xAD\xAD"},  // past U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(IsValidUtf8(c.text)) << c.text;
    EXPECT_EQ(Utf8ToMacRoman(c.text), Bytes(c.macRoman)) << c.text;
  }
}

TEST(TextEncoding, CountedStringsCutAt255MacRomanBytes) {
  std::string accents;
  for (int i = 0; i < 300; ++i) accents += "\xC3\xA9";
  CountedString string;
  CountedFromUtf8(accents, &string);
  EXPECT_EQ(TextOf(string), std::string(255, '\x8E'));
  EXPECT_EQ(CountedToUtf8(Counted("\xA5 \xB0")), "\xE2\x80\xA2 \xE2\x88\x9E");  // bullet, infinity
}

}  // namespace
}  // namespace korvel
