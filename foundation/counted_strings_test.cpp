/*
 * Exercises the counted-string routines through small tables of cases, with the 255-byte limit and
 * strings used as their own source as the recurring themes. Counted turns ordinary text into a
 * counted string and TextOf turns it back, so that expectations can be written as plain text.
 * Several tests start from a string that already holds something, which shows that old contents do
 * not survive.
 */
#include "foundation/counted_strings.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/handles.h"
#include "testing/counted_text.h"

namespace korvel {
namespace {

using fixtures::Counted;
using fixtures::TextOf;

const std::string kEllipsis = "\xC9";  // Mac Roman 201

TEST(CountedStrings, CompareOrdersByLengthThenBytes) {
  struct Case {
    std::string a, b;
    int32_t expected;
  };
  const Case cases[] = {
      {"z", "aa", -1},           // shorter first, whatever the bytes
      {"aa", "z", 1},
      {"a\xC8", "a\x10", 184},   // 200 - 16: unsigned bytes
      {"a\x10", "a\xC8", -184},
      {"", "", 0},
      {"same", "same", 0},
      {std::string(3, 'x'), "", 3},
  };
  // The sign gives the order and the size is the plain difference, of the lengths or of the first
  // unequal bytes; both are checked exactly.
  for (const Case& c : cases) {
    EXPECT_EQ(CompareCountedStrings(Counted(c.a), Counted(c.b)), c.expected) << c.a << "|" << c.b;
  }
}

// Every routine that appends or copies cuts its result at 255 bytes.
TEST(CountedStrings, EveryAppendAndCopyCutsAt255) {
  const std::string source(200, 's');
  const std::string destination(100, 'd');
  CountedString string = Counted(destination);
  AppendCountedString(&string, Counted(source));
  // 100 bytes are there already, so 155 of the 200 fit.
  EXPECT_EQ(TextOf(string), destination + std::string(155, 's'));

  string = Counted(destination);
  PrependCountedString(&string, Counted(source));
  // Prepending keeps the whole new text, and the old text loses its end: 200 + 55 = 255.
  EXPECT_EQ(TextOf(string), source + std::string(55, 'd'));

  string = Counted(std::string(255, 'f'));
  // The byte limit is tried from both sides: at 255 the append is refused and the string stays as
  // it was, at 254 the last free byte is used.
  EXPECT_FALSE(AppendCharToCountedString(&string, '!'));
  EXPECT_EQ(TextOf(string), std::string(255, 'f'));
  string = Counted(std::string(254, 'f'));
  EXPECT_TRUE(AppendCharToCountedString(&string, '!'));
  EXPECT_EQ(TextOf(string), std::string(254, 'f') + "!");

  const std::string longText(300, 'b');
  CountedFromBytes(std::span(reinterpret_cast<const uint8_t*>(longText.data()), longText.size()),
                   &string);
  // 300 does not fit in the length byte; without the cut it would be stored as 300 - 256 = 44.
  EXPECT_EQ(TextOf(string), std::string(255, 'b'));

  string = Counted(std::string(130, 'x'));
  // Twice 130 is 260, so the last five bytes are dropped.
  AppendCountedString(&string, string);  // onto itself
  EXPECT_EQ(TextOf(string), std::string(255, 'x'));
  string = Counted("ab");
  PrependCountedString(&string, string);
  EXPECT_EQ(TextOf(string), "abab");

  MemHandle handle = kNoMemHandle;
  ASSERT_TRUE(StoreTextInMemHandle(Counted(std::string(255, 'h')), &handle));
  // Appending to a full handle text still reports success, and the extra byte does not turn up
  // when the text is read back.
  ASSERT_TRUE(AppendCountedStringToMemHandle(Counted("+"), handle));
  ASSERT_TRUE(CountedFromMemHandle(handle, &string));
  EXPECT_EQ(TextOf(string), std::string(255, 'h'));
}

TEST(CountedStrings, Substrings) {
  struct Case {
    int32_t position, count;
    std::string expected;
  };
  const Case cases[] = {
      {1, 3, "abc"}, {4, 10, "defg"}, {7, 1, "g"}, {8, 1, ""},
      {2, 0, ""},    {2, -3, ""},     {0, 2, ""},  {-4, 2, ""},
  };
  for (const Case& c : cases) {
    // The old text makes sure that a position or count outside the source empties the destination
    // instead of leaving it alone.
    CountedString string = Counted("stale");
    CopyCountedSubstring(&string, Counted("abcdefg"), c.position, c.count);
    EXPECT_EQ(TextOf(string), c.expected) << c.position << " " << c.count;
  }
  CountedString string = Counted("abcdefg");
  // Source and destination overlap here: the two bytes move down inside the same buffer.
  CopyCountedSubstring(&string, string, 3, 2);
  EXPECT_EQ(TextOf(string), "cd");
}

TEST(CountedStrings, TruncatedCopiesEndInTheEllipsis) {
  struct Case {
    std::string source;
    int32_t maximum;
    std::string expected;
  };
  const Case cases[] = {
      {"0123456789", 5, "0123" + kEllipsis},
      {"0123456789", 10, "0123456789"},
      {"0123456789", 300, "0123456789"},
      {"0123456789", 1, kEllipsis},
      {"0123456789", 0, ""},
      {std::string(255, 'w'), 255, std::string(255, 'w')},
  };
  // The maximum counts the ellipsis: five leaves four bytes of text, one leaves the ellipsis
  // alone, and a source that fits exactly is not marked as cut.
  for (const Case& c : cases) {
    CountedString string;
    CopyCountedStringTruncated(&string, Counted(c.source), c.maximum);
    EXPECT_EQ(TextOf(string), c.expected) << c.maximum;
  }
}

TEST(CountedStrings, SmallEdits) {
  // The brace is the byte right after z, so it checks the upper end of the range; the byte 138
  // shows that letters beyond ASCII keep their case.
  CountedString string = Counted("ab\x8A" "z{Q9");  // 138 is a-umlaut in Mac Roman
  UpperCaseCountedString(&string);
  EXPECT_EQ(TextOf(string), "AB\x8A" "Z{Q9");
  MakeOneCharString(0xB0, &string);
  EXPECT_EQ(TextOf(string), "\xB0");
  *CountedStringChars(&string) = 'k';
  // The pointer leads to the first text byte, past the length, so the string is still one byte
  // long.
  EXPECT_EQ(TextOf(string), "k");
  ClearCountedString(&string);
  EXPECT_EQ(CountedLength(string), 0);
  CopyCountedString(&string, Counted("copy"));
  EXPECT_EQ(TextOf(string), "copy");
}

TEST(CountedStrings, FindPattern) {
  struct Case {
    std::string text, pattern;
    int32_t start, expected;
  };
  const Case cases[] = {
      {"abcd", "cd", 0, 2}, {"abcd", "cd", 3, -1}, {"abcd", "", 2, 2},   {"abcd", "", 4, 4},
      {"abcd", "", 5, -1},  {"abcd", "x", 0, -1},  {"abab", "ab", 1, 2}, {"ab", "abc", 0, -1},
      {"abcd", "a", -1, -1},
  };
  // An empty pattern is found wherever the search starts, even at offset 4, the end of a four-byte
  // text, but not at 5, beyond it.
  for (const Case& c : cases) {
    EXPECT_EQ(FindCountedPattern(Counted(c.text), Counted(c.pattern), c.start), c.expected)
        << c.text << "|" << c.pattern << "|" << c.start;
  }
}

TEST(CountedStrings, CaretPlaceholders) {
  struct Case {
    std::string text, replacement;
    char digit;
    std::string expected;
  };
  const Case cases[] = {
      {"Open ^0 now", "Height", '0', "Open Height now"},
      {"^0 and ^0", "x", '0', "x and x"},
      {"^0^0", "^0", '0', "^0^0"},          // inserted text is not scanned again
      {"ends with ^", "x", '0', "ends with ^"},
      {"^2 stays", "x", '0', "^2 stays"},
      {"^0", "", '0', ""},
      {"^", "x", '0', "^"},
      {"a^1b", "yy", '1', "ayyb"},
      {std::string(249, '.') + "^0^0", "abcd", '0',  // the second filling would pass 255
       std::string(249, '.') + "abcd^0"},
      {std::string(250, '.') + "^0^0", "abcd", '0', std::string(250, '.') + "^0^0"},
  };
  // In the long cases each filling adds two bytes. From 253 the first reaches 255 and the second
  // would need 257, so it stays; from 254 even the first would need 256.
  for (const Case& c : cases) {
    CountedString string = Counted(c.text);
    ReplaceCaretParameter(&string, Counted(c.replacement), static_cast<uint8_t>(c.digit));
    EXPECT_EQ(TextOf(string), c.expected) << c.text;
  }
  // ^0 is filled completely before ^1 is looked for, so a ^1 inside the text for ^0 is
  // filled too.
  CountedString string = Counted("^1: ^0");
  ReplaceCaretParameter(&string, Counted("see ^1"), '0');
  ReplaceCaretParameter(&string, Counted("X"), '1');
  EXPECT_EQ(TextOf(string), "X: see X");
  string = Counted("^0!");
  // The inserted text brings its own ^0, which stays because the scan goes on after it.
  ReplaceCaretParameter(&string, string, '0');  // the replacement is the string itself
  EXPECT_EQ(TextOf(string), "^0!!");
}

}  // namespace
}  // namespace korvel
