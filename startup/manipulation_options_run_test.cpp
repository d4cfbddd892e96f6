// The sorting and ranking options set in their dialogs survive shutting down and starting
// again, through the preferences file.

#include <gtest/gtest.h>

#include "desktop/sort_and_rank.h"
#include "foundation/file_replace.h"
#include "foundation/handles.h"
#include "foundation/preferences_file.h"
#include "foundation/preferences_record.h"
#include "foundation/preferences_store.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "startup/startup.h"

namespace korvel {
namespace {

using os::DialogAction;

// Three start-ups run in one process: the first leaves a preferences file behind, the second
// changes the options through the dialogs, and the third must read the changes back.
TEST(ManipulationOptionsRun, TheSixBytesComeBackFromThePreferencesFile) {
  ResetHandleTable();
  ASSERT_TRUE(StartUp());
  ShutDown();
  ASSERT_TRUE(FileExists(PreferencesFilePath()));

  ResetHandleTable();
  ASSERT_TRUE(StartUp());
  ASSERT_FALSE(GetPreferenceTables().changed);
  // This reference is kept across the restart below, so the last checks rely on the third start-up
  // filling this same record.
  const PreferenceOptions& options = GetPreferenceOptions();
  // With flags of 0 or 1, a sum of 3 means all three start switched on, so each later 0 is a real
  // change.
  EXPECT_EQ(options.sortNumeric + options.sortAscending + options.sortAppendMissing, 3);
  EXPECT_EQ(options.rankNumeric + options.rankAscending + options.rankAverageTies, 3);
  // Alphabetic, descending, omitted; numeric, descending, ties in case order.
  os::Headless().Dialogs().Script(kSortingOptionsTemplate,
                                  {DialogAction::Click(5), DialogAction::Click(7),
                                   DialogAction::Click(9), DialogAction::Enter()});
  SortingOptionsCommand();
  // No click touches the numeric choice here, so rankNumeric stays 1 while the other two drop to
  // 0.
  os::Headless().Dialogs().Script(kRankingOptionsTemplate,
                                  {DialogAction::Click(7), DialogAction::Click(9),
                                   DialogAction::Enter()});
  RankingOptionsCommand();
  EXPECT_TRUE(GetPreferenceTables().changed);
  ShutDown();

  ResetHandleTable();
  ASSERT_TRUE(StartUp());
  EXPECT_EQ(options.sortNumeric, 0);
  EXPECT_EQ(options.sortAscending, 0);
  EXPECT_EQ(options.sortAppendMissing, 0);
  // The one flag still set tells a restored record from one merely cleared to zeros.
  EXPECT_EQ(options.rankNumeric, 1);
  EXPECT_EQ(options.rankAscending, 0);
  EXPECT_EQ(options.rankAverageTies, 0);
  // Loading saved options must not itself count as a change.
  EXPECT_FALSE(GetPreferenceTables().changed);
  ShutDown();
}

}  // namespace
}  // namespace korvel
