/*
 * Checks how the shared table fills itself and what it keeps. Nothing here resets it, so the first
 * test needs a table not yet filled past style 3 to find a count of 4.
 */
#include "platform/text_styles.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(TextStyles, EntriesTakeTheirDefaultsOnFirstUse) {
  TextStyleEntry entry;
  GetTextStyleEntry(3, &entry);
  EXPECT_EQ(GetTextStyleTable().count, 4);
  EXPECT_EQ(entry.size, 9);
  EXPECT_EQ(entry.bold, 0);
  EXPECT_EQ(entry.font, 3);
  GetTextStyleEntry(0, &entry);
  EXPECT_EQ(entry.size, 10);
  EXPECT_NE(entry.bold, 0);
  GetTextStyleEntry(5, &entry);
  EXPECT_EQ(entry.size, 12);
  EXPECT_NE(entry.bold, 0);
  EXPECT_EQ(GetTextStyleTable().count, 6);
  GetTextStyleEntry(6, &entry);  // outside the table
  EXPECT_EQ(entry.size, 9);
  EXPECT_EQ(GetTextStyleTable().count, 6);
}

TEST(TextStyles, DefaultsKeepTheReservedByte) {
  TextStyleTable& table = MutableTextStyleTable();
  table.entries[1].reserved = 7;
  // A size other than the default 9 shows that the entry was really rewritten.
  table.entries[1].size = 20;
  InitTextStyles(0, 2);
  EXPECT_EQ(table.entries[1].reserved, 7);
  EXPECT_EQ(table.entries[1].size, 9);
}

}  // namespace
}  // namespace korvel
