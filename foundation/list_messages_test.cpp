/*
 * Checks the composed messages and token spacings against literal texts, converting between
 * std::string and counted strings with two small helpers. Nothing here loads the string lists, so
 * they must be in place before the tests run.
 */
#include "foundation/list_messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace korvel {
namespace {

// Byte 0 holds the length and the characters follow it, so the text may have at most 255 bytes.
CountedString Counted(const std::string& text) {
  CountedString s;
  s.bytes[0] = static_cast<uint8_t>(text.size());
  std::memcpy(s.bytes.data() + 1, text.data(), text.size());
  return s;
}

std::string TextOf(const CountedString& s) {
  auto text = CountedText(s);
  return std::string(text.begin(), text.end());
}

TEST(ListMessages, PlaceholdersAreFilledFromTheGivenTexts) {
  CountedString s;
  ComposeListMessage(8, 1, Counted("Height"), &s);
  EXPECT_EQ(TextOf(s), "Histogram of Height");
  ComposeListMessage2(9, 1, Counted("Y"), Counted("X"), &s);
  EXPECT_EQ(TextOf(s), "Scatterplot Y vs X");
  // "^0 must be less than ^1."; a "^1" brought in with ^0 is filled as well.
  ComposeListMessage2(35, 6, Counted("the ^1 value"), Counted("10"), &s);
  EXPECT_EQ(TextOf(s), "the 10 value must be less than 10.");
  // A message without placeholders, and "^1" left alone by the one-text form.
  ComposeListMessage(3, 1, Counted("x"), &s);
  EXPECT_EQ(TextOf(s), "Unable to Plot");
  ComposeListMessage(9, 2, Counted("A"), &s);
  EXPECT_EQ(TextOf(s), "Regression of A vs ^1");
}

TEST(ListMessages, TheDestinationMayBeTheTextForAPlaceholder) {
  CountedString s = Counted("Weight");
  // The same string is input and output: the message is finished in a local string before s is
  // overwritten, so "Weight" is still readable when "^0" is filled.
  ComposeListMessage(8, 3, s, &s);
  EXPECT_EQ(TextOf(s), "Bar Chart of Weight");
}

TEST(ListMessages, TokensWithTheirSpacing) {
  struct Case {
    int16_t token;
    std::string bare;
    std::string spaced;
  };
  // Tokens 12 and 19 are both "-" when bare, but only 12 takes blanks, so the spacing follows the
  // token number and not its character.
  const Case cases[] = {
      {1, " ", " "},          {3, "\xc0", "\xc0"},      {5, ",", ", "},
      {6, ";", "; "},         {7, ":", ":  "},          {9, "\xc9", "\xc9"},
      {11, ")", ")"},         {12, "-", " - "},         {13, "=", " = "},
      {14, "\xad", " \xad "}, {17, "\xb2", " \xb2 "},   {18, "\xb3", " \xb3 "},
      {19, "-", "-"},         {20, "+", "+"},           {22, "/", "/"},
  };
  for (const Case& c : cases) {
    CountedString s;
    TokenText(c.token, &s);
    EXPECT_EQ(TextOf(s), c.bare) << c.token;
    SpacedTokenText(c.token, &s);
    EXPECT_EQ(TextOf(s), c.spaced) << c.token;
  }
}

}  // namespace
}  // namespace korvel
