// The shared library as a host loads it: opened by dlopen, its exports found by name, its
// state its own.

#include "addin/testing/end_to_end.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addin/send_state.h"
#include "addin/testing/golden_sheets.h"
#include "addin/testing/operands.h"
#include "addin/testing/send_capture.h"
#include "addin/testing/session_fixture.h"

namespace tolvex::test_host {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Every test here runs against the two-column sheet, with the host reporting the library's own
// path as its name. That path is the first operand of each registration.
class EndToEnd : public SessionTest {
 protected:
  void SetUp() override {
    host.SetLibraryName(TOLVEX_LIBRARY_FILE);
    LoadTwoColumnSheet(&host);
  }

  Texts Temporary() const { return FolderEntries(session.TemporaryFolder()); }
};

TEST_F(EndToEnd, TheLibraryOpensSendsAndClosesAsAHostHasIt) {
  LoadedAddIn addIn(TOLVEX_LIBRARY_FILE);
  ASSERT_EQ(addIn.Problem(), "");
  EXPECT_EQ(addIn.autoOpen(), 1);
  const std::vector<LoggedCall> registered = host.CallsOf(HostFunction::kRegister);
  // One registration each for KVMSend, KVDialog, KVHelp and KVExit; KVAbout is exported but not
  // registered.
  ASSERT_EQ(registered.size(), 4u);
  for (const LoggedCall& call : registered) EXPECT_EQ(call.operands[0], TOLVEX_LIBRARY_FILE);
  EXPECT_EQ(host.CallsOf(HostFunction::kAddCommand).size(), 1u);

  // With no range the host's current selection is sent, and with no flags they count as 0, so the
  // file gets a temporary name and is opened after writing. That is why a launch is awaited below.
  const HostOperand* result = addIn.mSend(nullptr, nullptr, nullptr);
  ASSERT_EQ(result->type, OperandType::kInteger);
  ASSERT_EQ(Temporary().size(), 1u);
  const std::string written = (session.TemporaryFolder() / Temporary()[0]).string();
  EXPECT_EQ(ReadFileBytes(written), GoldenStream("send_two_columns.vsk"));
  const std::vector<Launch> launches = session.WaitForLaunches(1);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0], (Launch{"1", written}));
  // The library's send state is its own, not this program's copy of the add-in.
  EXPECT_EQ(GetSendState().columns.count, 0);

  EXPECT_EQ(OperandText(*addIn.addInManagerInfo(IntegerOperand(1).get())), "Korvel Add-In");
  EXPECT_EQ(addIn.autoAdd(), 1);
  EXPECT_EQ(addIn.autoClose(), 1);
  EXPECT_TRUE(Temporary().empty());
  // Closing undoes the opening one for one: four names for the four registrations and one menu
  // command.
  EXPECT_EQ(host.CallsOf(HostFunction::kSetName).size(), 4u);
  EXPECT_EQ(host.CallsOf(HostFunction::kDeleteCommand).size(), 1u);
  // The single alert is the one from autoAdd, so the send and the close stayed silent.
  ASSERT_EQ(host.Alerts().size(), 1u);
  EXPECT_EQ(host.Alerts()[0].text, "Thank you for adding the Korvel Add-In");
}

TEST_F(EndToEnd, TheHelpPageBesideTheLibraryOpens) {
  LoadedAddIn addIn(TOLVEX_LIBRARY_FILE);
  ASSERT_EQ(addIn.Problem(), "");
  const fs::path library = TOLVEX_LIBRARY_FILE;
  // The page is looked for under the library's own file name with the extension replaced by .html,
  // in the same folder. The test needs the build to have put it there.
  const fs::path page = library.parent_path() / (library.stem().string() + ".html");
  ASSERT_TRUE(fs::is_regular_file(page)) << page;
  EXPECT_EQ(addIn.help(), 0);
  EXPECT_EQ(addIn.about(), 0);
  const std::vector<Launch> launches = session.WaitForLaunches(2);
  ASSERT_EQ(launches.size(), 2u);
  for (const Launch& launch : launches) EXPECT_EQ(launch, (Launch{"1", page.string()}));
  EXPECT_TRUE(host.Alerts().empty());
  // Two calls with two changes each: the arrow is shown over the host's window and then taken away
  // again.
  EXPECT_EQ(host.CursorChanges().size(), 4u);
}

TEST_F(EndToEnd, TheSendDialogThroughTheLibrary) {
  LoadedAddIn addIn(TOLVEX_LIBRARY_FILE);
  ASSERT_EQ(addIn.Problem(), "");
  // The click has to be scripted beforehand, because the dialog runs modally inside the call and
  // returns only once it has ended.
  host.ScriptDialog({DialogStep::Click(1006)});
  EXPECT_EQ(addIn.dialog(), 0);
  ASSERT_EQ(host.DialogRuns().size(), 1u);
  ASSERT_EQ(Temporary().size(), 1u);
  const std::string written = (session.TemporaryFolder() / Temporary()[0]).string();
  EXPECT_EQ(ReadFileBytes(written), GoldenStream("dialog_send.vsk"));
  EXPECT_EQ(session.WaitForLaunches(1).size(), 1u);
  EXPECT_EQ(addIn.exit(), 1);
  EXPECT_TRUE(Temporary().empty());
}

// The sends of the round trip's fixture, a few of each entry point, against their sheets.
TEST_F(EndToEnd, SendsThroughEveryEntryPointAgreeWithTheirSheets) {
  // One mark per entry point. Without this check the comparison below could pass although the
  // seeds never reached one of the four.
  bool entries[4] = {};
  for (uint32_t i = 0; i < kEndToEndSends; ++i) {
    entries[static_cast<int>(EntryOfSeed(kFirstEndToEndSeed + i))] = true;
  }
  EXPECT_TRUE(entries[0] && entries[1] && entries[2] && entries[3]);
  std::string problem;
  EXPECT_TRUE(WriteEndToEndFiles(session.Work().string(), TOLVEX_LIBRARY_FILE, 8, &problem))
      << problem;
  // Files are numbered from 00, so 07 is the last of the eight and its presence shows that the run
  // got to the end.
  EXPECT_TRUE(fs::exists(session.Work() / "e2e_07.vsk"));
  EXPECT_TRUE(fs::exists(session.Work() / "e2e_07.txt"));
}

}  // namespace
}  // namespace tolvex::test_host
