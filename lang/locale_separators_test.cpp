/*
 * Gives the headless system a chosen locale answer, reads the separators and checks the two bytes
 * that result. Bad answers must bring back the point and comma as a pair, even when one of the two
 * was usable.
 */
#include "lang/locale_separators.h"

#include <gtest/gtest.h>

#include "foundation/number_text.h"
#include "os/headless/headless.h"

namespace korvel {
namespace {

TEST(LocaleSeparators, OneCharacterEachIsTakenAsItStands) {
  struct Case {
    std::optional<os::LocaleSeparators> answer;
    uint8_t decimal;
    uint8_t thousands;
  };
  const Case cases[] = {
      {os::LocaleSeparators{",", "."}, ',', '.'},
      // A no-break space, U+00A0, which is Mac Roman 202.
      {os::LocaleSeparators{",", "\xc2\xa0"}, ',', 0xCA},
      {os::LocaleSeparators{".", ","}, '.', ','},
      {os::LocaleSeparators{",", ""}, '.', ','},       // no thousands separator
      {os::LocaleSeparators{"", "."}, '.', ','},
      {os::LocaleSeparators{",,", "."}, '.', ','},     // two characters
      {std::nullopt, '.', ','},                        // a locale the system lacks
  };
  for (const Case& c : cases) {
    // Neither byte is an expected result, so a read that set nothing would show up, and no case
    // can pass on what the case before it left.
    SetLocaleSeparatorBytes('x', 'y');
    os::Headless().SetLocaleSeparators(c.answer);
    ReadLocaleSeparators();
    EXPECT_EQ(DecimalSeparator(), c.decimal);
    EXPECT_EQ(ThousandsSeparator(), c.thousands);
  }
}

TEST(LocaleSeparators, TheCLocaleKeepsPointAndComma) {
  os::Headless().SetLocaleSeparators(os::SeparatorsOfLocale("C"));
  ReadLocaleSeparators();
  EXPECT_EQ(DecimalSeparator(), '.');
  EXPECT_EQ(ThousandsSeparator(), ',');
}

}  // namespace
}  // namespace korvel
