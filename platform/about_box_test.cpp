/*
 * Tests the About box at two levels: the line builders are called directly with fixed numbers, and
 * the whole command runs against the headless dialogs, whose run records and snapshots are then
 * read. Scripted actions stand in for the user's clicks, and each script is set before the command
 * that uses it.
 */
#include "platform/about_box.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/error_state.h"
#include "foundation/file_system.h"
#include "foundation/scratch_file.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/special_commands.h"
#include "testing/counted_text.h"

namespace korvel {
namespace {

using fixtures::Counted;
using fixtures::TextOf;
using os::DialogAction;

// 2 GiB is the first size past a signed 32-bit count, and 5 TiB is past 32 bits altogether. For 2
// GiB, 2^31 / 2^10 = 2^21 = 2097152.
TEST(AboutBox, TheFreeSpaceIsDividedInSixtyFourBits) {
  struct Case {
    uint64_t bytes;
    const char* line;
  };
  const Case cases[] = {
      {0, "0K free in /tmp"},
      {1023, "0K free in /tmp"},
      {10240, "10K free in /tmp"},
      {uint64_t{1} << 31, "2097152K free in /tmp"},  // 2 GiB
      {uint64_t{3} << 30, "3145728K free in /tmp"},
      {uint64_t{5} << 40, "5368709120K free in /tmp"},  // 5 TiB
  };
  for (const Case& c : cases) {
    CountedString text;
    FreeSpaceLine(c.bytes, Counted("/tmp"), &text);
    EXPECT_EQ(TextOf(text), c.line) << c.bytes;
  }
}

TEST(AboutBox, TheDatafileLine) {
  CountedString text;
  DatafileLine(true, 10240, Counted("K in current datafile"), &text);
  EXPECT_EQ(TextOf(text), "10K in current datafile");
  // The largest 32-bit size: 4294967295 / 1024 is just under 4194304 and rounds down to 4194303.
  DatafileLine(true, 4294967295u, Counted("K in current datafile"), &text);
  EXPECT_EQ(TextOf(text), "4194303K in current datafile");
  // A size and a text are passed all the same, to show that neither reaches the line when no
  // document is open.
  DatafileLine(false, 10240, Counted("K in current datafile"), &text);
  EXPECT_EQ(TextOf(text), "No current datafile");
}

TEST(AboutBox, ShowsTheVersionTheScratchFoldersSpaceAndNoDatafile) {
  ASSERT_TRUE(CreateScratchFile());
  std::string folder = GetFileState().scratchFolder;
  // Works on a copy, so the file state keeps its folder. The last character goes unless it is the
  // only one, as in "/".
  if (folder.size() > 1) folder.pop_back();
  AboutCommand();
  // Closed before the assertions, because a failing ASSERT returns from the test at once and would
  // leave the scratch file open.
  CloseScratchFile();
  const os::DialogRunRecord* run = os::Headless().Dialogs().LastRun(kAboutTemplate);
  ASSERT_NE(run, nullptr);
  const os::DialogSnapshot& opened = run->snapshots.front();
  EXPECT_EQ(opened.Item(4).text, "Korvel\xc2\xae 6.3.1 (Linux)");
  std::string line = opened.Item(6).text;
  // Only the end is compared, since the number depends on the disk the test runs on.
  EXPECT_TRUE(line.ends_with("K free in " + folder)) << line;
  EXPECT_EQ(opened.Item(7).text, "No current datafile");
  EXPECT_FALSE(ErrorPending());
}

TEST(AboutBox, AFailedSpaceQueryKeepsTheTemplatesText) {
  AboutCommand();  // no scratch file to ask about
  const os::DialogRunRecord* run = os::Headless().Dialogs().LastRun(kAboutTemplate);
  EXPECT_EQ(run->snapshots.front().Item(6).text, "K free on the Disk");
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
}

TEST(AboutBox, HelpAndCreditsActOnceTheBoxHasClosed) {
  os::HeadlessDialogs& dialogs = os::Headless().Dialogs();
  dialogs.Script(kAboutTemplate, {DialogAction::Click(2)});
  AboutCommand();
  EXPECT_EQ(PendingSpecialCommand(), 19);
  EXPECT_EQ(dialogs.RunCount(kCreditsTemplate), 0);

  // Without this the 19 posted by the Help click would still be pending and fail the next check.
  ResetSpecialCommand();
  dialogs.Script(kAboutTemplate, {DialogAction::Click(3)});
  AboutCommand();
  EXPECT_EQ(PendingSpecialCommand(), kNoSpecialCommand);
  ASSERT_EQ(dialogs.RunCount(kCreditsTemplate), 1);
  EXPECT_EQ(dialogs.LastRun(kCreditsTemplate)->ownerTemplateId, 0);
  EXPECT_EQ(dialogs.Log().back().templateId, kCreditsTemplate);

  dialogs.Script(kAboutTemplate, {DialogAction::Escape()});
  AboutCommand();
  EXPECT_EQ(PendingSpecialCommand(), kNoSpecialCommand);
  // The count runs on through the test: the 1 is the earlier Credits click, and Escape adds none.
  EXPECT_EQ(dialogs.RunCount(kCreditsTemplate), 1);
}

}  // namespace
}  // namespace korvel
