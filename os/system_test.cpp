#include "os/system.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace korvel::os {
namespace {

TEST(LocaleSeparators, TheCLocaleHasAPointAndNoThousandsSeparator) {
  for (const char* name : {"C", "POSIX", "C.UTF-8"}) {
    auto separators = SeparatorsOfLocale(name);
    ASSERT_TRUE(separators.has_value()) << name;
    EXPECT_EQ(separators->decimalSeparator, ".") << name;
    EXPECT_EQ(separators->thousandsSeparator, "") << name;
  }
}

TEST(LocaleSeparators, ALocaleTheSystemLacksGivesNothing) {
  EXPECT_FALSE(SeparatorsOfLocale("xx_NOWHERE.UTF-8").has_value());
}

TEST(LocaleSeparators, ReadingThemLeavesTheProcessLocaleAlone) {
  std::string before = std::setlocale(LC_ALL, nullptr);
  SeparatorsOfLocale("");
  SeparatorsOfLocale("C.UTF-8");
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

}  // namespace
}  // namespace korvel::os
