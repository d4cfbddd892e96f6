#include "platform/version_text.h"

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
  VersionTextWithPlatform(&s);
  EXPECT_EQ(TextOf(s), "Korvel\xa8 6.3.1 (Windows)");
}

}  // namespace
}  // namespace korvel
