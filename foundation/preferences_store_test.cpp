/*
 * Checks the preference store through its typed getters and setters: the defaults it answers when
 * nothing is stored, how entries beyond the stored count are filled in, and what raises the
 * changed flag. One test writes the tables directly through MutablePreferenceTables, as a short
 * file would leave them, and reads them back through the getters. The tables are shared state, so
 * a test with several cases calls ResetPreferences between them.
 */
#include "foundation/preferences_store.h"

#include <gtest/gtest.h>

#include <limits>

namespace korvel {
namespace {

TEST(PreferencesStore, DefaultsWithoutAFile) {
  EXPECT_TRUE(GetFlagPreference(69));
  EXPECT_FALSE(GetFlagPreference(66));
  EXPECT_EQ(GetWordPreference(1), 8);
  EXPECT_EQ(GetWordPreference(3), 1);
  EXPECT_EQ(GetWordPreference(5), 0);
  EXPECT_EQ(GetLongPreference(0), 50);
  double real = 0.0;
  GetRealPreference(6, &real);
  EXPECT_EQ(real, 0.05);
  // Nonzero sides at the start show that the getter overwrites the caller's rectangle.
  PixelRect rect{1, 2, 3, 4};
  GetRectPreference(7, &rect);
  EXPECT_EQ(rect, PixelRect{});
  // Answering defaults must not count as a change.
  EXPECT_FALSE(GetPreferenceTables().changed);
}

TEST(PreferencesStore, EveryFlagDefault) {
  const bool expectedTrue[96] = {
      1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0,
      0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int16_t i = 0; i < 96; ++i) EXPECT_EQ(GetFlagPreference(i), expectedTrue[i]) << i;
}

TEST(PreferencesStore, EntriesAFileDidNotHoldTakeDefaults) {
  // As if the file stored 40 flags, all false.
  PreferenceTables& tables = MutablePreferenceTables();
  tables.flags.fill(0);
  tables.flagCount = 40;
  // Index 0 lies below the count of 40, so the stored false wins over its default, which is true.
  EXPECT_FALSE(GetFlagPreference(0));
  EXPECT_TRUE(GetFlagPreference(50));
  // The read of flag 50 extended the table through that index, so the count is 50 + 1.
  EXPECT_EQ(GetPreferenceTables().flagCount, 51);
}

TEST(PreferencesStore, SettersMarkAChangeOnlyWhenTheValueDiffers) {
  SetFlagPreference(30, false);
  EXPECT_FALSE(GetPreferenceTables().changed);
  SetFlagPreference(30, true);
  EXPECT_TRUE(GetPreferenceTables().changed);

  ResetPreferences();
  PreferenceTables& tables = MutablePreferenceTables();
  tables.words[0] = 3;
  tables.words[1] = 4;
  tables.wordCount = 2;
  SetWordPreference(3, 1);  // fills 2 and 3 with defaults first, so 1 is no change
  EXPECT_FALSE(GetPreferenceTables().changed);
  EXPECT_EQ(GetWordPreference(2), 8);

  double nan = std::numeric_limits<double>::quiet_NaN();
  SetRealPreference(7, &nan);
  EXPECT_TRUE(GetPreferenceTables().changed);
  ResetPreferences();
  SetRealPreference(7, &nan);
  SetRealPreference(7, &nan);  // a NaN never equals the stored value
  EXPECT_TRUE(GetPreferenceTables().changed);

  ResetPreferences();
  PixelRect rect{0, 0, 0, 1};
  SetRectPreference(2, &rect);
  EXPECT_TRUE(GetPreferenceTables().changed);
}

TEST(PreferencesStore, ResetEmptiesTheTables) {
  SetLongPreference(0, 7);
  MarkPreferencesChanged();
  ResetPreferences();
  EXPECT_FALSE(GetPreferenceTables().changed);
  // Checked before the next read, because reading a missing entry can raise a count, as flag 50
  // does above.
  EXPECT_EQ(GetPreferenceTables().longCount, 0);
  EXPECT_EQ(GetLongPreference(0), 50);
  EXPECT_FALSE(NoPreferenceSlot());
}

}  // namespace
}  // namespace korvel
