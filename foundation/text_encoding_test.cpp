#include "foundation/text_encoding.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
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

// Outside text files: the encoding each is decided to be and its Mac Roman text. Mac Roman
// codes from Apple's published table: o-umlaut 0x9A, U-umlaut 0x86; Windows-1252 has them at
// 0xF6 and 0xDC.
TEST(TextEncoding, OutsideTextIsDecidedAndDecodedInPlace) {
  struct Case {
    const char* what;
    std::string bytes;
    OutsideEncoding encoding;
    std::string macRoman;
  };
  const std::vector<Case> cases = {
      {"UTF-8 with LF", "K\xC3\xB6ln\n\xC3\x9C" "bung\n", OutsideEncoding::Utf8,
       "K\x9Aln\r\x86" "bung\r"},
      {"UTF-8 with a mark and CR LF", "\xEF\xBB\xBF" "a\r\nb", OutsideEncoding::Utf8, "a\rb"},
      {"a mark before bytes that are not UTF-8", "\xEF\xBB\xBF" "a\xFF", OutsideEncoding::Utf8,
       "a?"},
      {"a character Mac Roman lacks", "\xE2\x82\xAC" "1", OutsideEncoding::Utf8, "?1"},
      {"UTF-16 little-endian", std::string("\xFF\xFEK\0\xF6\0\r\0\n\0x\0", 12),
       OutsideEncoding::Utf16LittleEndian, "K\x9A\rx"},
      {"UTF-16 big-endian", std::string("\xFE\xFF\0K\0\xF6\0\n", 8),
       OutsideEncoding::Utf16BigEndian, "K\x9A\r"},
      {"UTF-16 surrogate pair and lone surrogate",
       std::string("\xFF\xFE\x3D\xD8\x00\xDE\x00\xD8" "A\0", 10),
       OutsideEncoding::Utf16LittleEndian, "??A"},
      {"UTF-16 with an odd last byte", std::string("\xFF\xFE" "A\0B", 5),
       OutsideEncoding::Utf16LittleEndian, "A"},
      {"Windows-1252 with CR LF", "K\xF6ln\r\n\xDC" "bung\r\n", OutsideEncoding::Windows1252,
       "K\x9Aln\r\x86" "bung\r"},
      {"Mac Roman with lone CRs", "K\x9Aln\r\x86" "bung\r", OutsideEncoding::MacRoman,
       "K\x9Aln\r\x86" "bung\r"},
      {"high bytes without line ends", "K\xF6ln", OutsideEncoding::Windows1252, "K\x9Aln"},
      {"lone CRs beside a LF are Windows-1252", "\xF6\r\xF6\n", OutsideEncoding::Windows1252,
       "\x9A\r\x9A\r"},
      {"nothing", "", OutsideEncoding::Utf8, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = Bytes(c.bytes);
    EXPECT_EQ(DetectOutsideEncoding(bytes), c.encoding);
    const size_t length = DecodeOutsideText(bytes);
    ASSERT_LE(length, bytes.size());
    bytes.resize(length);
    EXPECT_EQ(bytes, Bytes(c.macRoman));
  }
}

// Seeded random valid UTF-8 (with and without a mark, with every kind of line end): the
// file decoding equals the clipboard's.
TEST(TextEncoding, ValidUtf8FilesDecodeAsTheClipboardDoes) {
  std::mt19937 random(1228);
  const std::vector<std::string> pieces = {"a", " ", "\r", "\n", "\r\n", "\xC3\xB6", "\xC3\x9C",
                                           "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\t", "\""};
  for (int round = 0; round < 300; ++round) {
    std::string text = random() % 4 == 0 ? "\xEF\xBB\xBF" : "";
    const size_t count = random() % 40;
    for (size_t i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    ASSERT_TRUE(IsValidUtf8(text));
    std::vector<uint8_t> bytes = Bytes(text);
    bytes.resize(DecodeOutsideText(bytes));
    EXPECT_EQ(bytes, Utf8ToMacRoman(text)) << round;
  }
}

// Texts after 0 to 17 ASCII bytes and before as many, so that every line end, pair and high
// byte falls at each place of the eight bytes the decoding takes at a time.
TEST(TextEncoding, DecodingIsTheSameAtEveryPlaceInAWord) {
  struct Case {
    std::string bytes;
    OutsideEncoding encoding;
    std::string macRoman;
  };
  const std::vector<Case> cases = {
      {"K\xC3\xB6ln\n\xC3\x9C" "b\r\n\r\r\n", OutsideEncoding::Utf8, "K\x9Aln\r\x86" "b\r\r\r"},
      {"a\r\nb\n\nc\r", OutsideEncoding::Utf8, "a\rb\r\rc\r"},
      {"\xE2\x82\xAC" "1\xF0\x9F\x98\x80", OutsideEncoding::Utf8, "?1?"},
      {"K\xF6ln\r\n\xDC" "b\r\n\n", OutsideEncoding::Windows1252, "K\x9Aln\r\x86" "b\r\r"},
      // A-tilde: 0xC3 in Windows-1252, 0xCC in Apple's Mac Roman table.
      {"a\xC3", OutsideEncoding::Windows1252, "a\xCC"},
  };
  for (const Case& c : cases) {
    for (size_t before = 0; before < 18; ++before) {
      for (size_t after : {size_t{0}, size_t{9}}) {
        SCOPED_TRACE(c.bytes + " after " + std::to_string(before));
        const std::string pad(before, 'x');
        const std::string tail(after, 'y');
        std::vector<uint8_t> bytes = Bytes(pad + c.bytes + tail);
        EXPECT_EQ(DetectOutsideEncoding(bytes), c.encoding);
        bytes.resize(DecodeOutsideText(bytes));
        EXPECT_EQ(bytes, Bytes(pad + c.macRoman + tail));
      }
    }
  }
}

// The line ends of an ASCII start count in the choice between Mac Roman and Windows-1252
// that a later byte calls for (0xF6 is o-umlaut in Windows-1252, 0x9A in Mac Roman).
TEST(TextEncoding, AnAsciiStartCountsInTheChoice) {
  struct Case {
    const char* what;
    std::string bytes;
    OutsideEncoding encoding;
    std::string macRoman;
  };
  const std::vector<Case> cases = {
      {"a LF before the high byte", "a\nb\xF6\r", OutsideEncoding::Windows1252, "a\rb\x9A\r"},
      {"lone CRs before and after", "a\rb\r\x9A\r", OutsideEncoding::MacRoman, "a\rb\r\x9A\r"},
      {"lone CRs only before", "a\rb\x9A", OutsideEncoding::MacRoman, "a\rb\x9A"},
      {"a CR before, a LF after", "a\rb\xF6\n", OutsideEncoding::Windows1252, "a\rb\x9A\r"},
      {"CR LF before", "a\r\nb\xF6", OutsideEncoding::Windows1252, "a\rb\x9A"},
      {"UTF-8 after line ends", "a\r\nb\n\xC3\xB6\r", OutsideEncoding::Utf8, "a\rb\r\x9A\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = Bytes(c.bytes);
    EXPECT_EQ(DetectOutsideEncoding(bytes), c.encoding);
    bytes.resize(DecodeOutsideText(bytes));
    EXPECT_EQ(bytes, Bytes(c.macRoman));
  }
}

// Seeded random texts without a mark, valid UTF-8 or not: the file decoding equals the
// clipboard's reading of the encoding DetectOutsideEncoding names (Mac Roman unchanged).
TEST(TextEncoding, DecodingFollowsTheDetectedEncoding) {
  std::mt19937 random(1229);
  const std::vector<std::string> pieces = {"a", "bcdefghij", "\r", "\n", "\r\n", "\xC3\xB6",
                                           "\xF6", "\x9A", "\xE2\x82\xAC"};
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const size_t count = random() % 30;
    for (size_t i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    std::vector<uint8_t> bytes = Bytes(text);
    const OutsideEncoding encoding = DetectOutsideEncoding(bytes);
    const std::vector<uint8_t> expected =
        encoding == OutsideEncoding::MacRoman ? bytes : Utf8ToMacRoman(text);
    bytes.resize(DecodeOutsideText(bytes));
    EXPECT_EQ(bytes, expected) << round;
  }
}

// Lone LFs among ASCII become CRs wherever they fall in a word, before and after a CR LF
// pair has moved the text back, in UTF-8 and in Windows-1252 (the 0xF6 at the end).
TEST(TextEncoding, LoneLineFeedsBecomeCarriageReturnsAtEveryPlace) {
  for (const bool windows : {false, true}) {
    for (size_t before = 0; before < 18; ++before) {
      const std::string pad(before, 'x');
      const std::string end = windows ? "\xF6" : "";
      std::vector<uint8_t> bytes =
          Bytes(pad + "abcdefgh\nij\n\nklmnopqr\r\nstuvwxyz\nabcdefgh\n12345678" + end);
      const std::string expected =
          pad + "abcdefgh\rij\r\rklmnopqr\rstuvwxyz\rabcdefgh\r12345678" + (windows ? "\x9A" : "");
      bytes.resize(DecodeOutsideText(bytes));
      EXPECT_EQ(bytes, Bytes(expected)) << before << (windows ? " Windows-1252" : " UTF-8");
    }
  }
}

}  // namespace
}  // namespace korvel
