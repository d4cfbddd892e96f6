/*
 * Checks both version texts byte for byte, with the registered sign as the single Mac Roman byte
 * a8.
 */
#include "platform/version_text.h"

#include "foundation/string_lists.h"

#include <gtest/gtest.h>

#include <string>

namespace korvel {
namespace {

std::string TextOf(const CountedString& s) {
  auto text = CountedText(s);
  return std::string(text.begin(), text.end());
}

TEST(VersionText, NameAndVersionFromTheStringLists) {
  CountedString s;
  VersionText(&s);
  EXPECT_EQ(TextOf(s), "Korvel\xa8 6.3.1");
  // The buffer still holds the first text; the name appears once because VersionText starts with a
  // copy.
  VersionTextWithPlatform(&s);
  EXPECT_EQ(TextOf(s), "Korvel\xa8 6.3.1 (Linux)");
  // The older platforms' names stay in their list.
  CopyListString(&s, 81, 32);
  EXPECT_EQ(TextOf(s), " (Windows)");
}

}  // namespace
}  // namespace korvel
