/*
 * Plays scripted user steps through the whole Send dialog and checks what it showed, which files
 * it wrote, what it opened and which alerts it raised. Dialog scripts and file choices are queued
 * on the simulated host before KVDialog runs, and each run takes the next ones in order. The host
 * records a snapshot of the controls at opening and after each step, so states[0] is the dialog
 * before the user did anything. Written files are compared with golden streams or read back
 * through a checking parser.
 */
#include "addin/send_dialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "addin/entry_points.h"
#include "addin/send_state.h"
#include "addin/testing/golden_sheets.h"
#include "addin/testing/operands.h"
#include "addin/testing/send_capture.h"
#include "addin/testing/session_fixture.h"
#include "addin/testing/stream_check.h"

namespace tolvex::test_host {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;
using Step = DialogStep;

constexpr uint32_t kHostWindow = 0x1234;

Texts AlertTexts(const TestHost& host) {
  Texts texts;
  for (const Alert& alert : host.Alerts()) texts.push_back(alert.text);
  return texts;
}

class SendDialog : public SessionTest {
 protected:
  // The sheet has the headers height and name in row 1 and three rows of data below. Tests that
  // select nothing themselves rely on these two columns being selected.
  void SetUp() override {
    LoadTwoColumnSheet(&host);
  }

  std::string Work(const std::string& name) const { return (session.Work() / name).string(); }
  // Gives bare file names, so a test joins them with the temporary folder before reading.
  Texts Temporary() const { return FolderEntries(session.TemporaryFolder()); }
  std::string Settings() const {
    const std::vector<uint8_t> bytes = ReadFileBytes(session.SettingsFile().string());
    return std::string(bytes.begin(), bytes.end());
  }

  // Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value; after a
  // failed check the caller goes on with whatever was parsed.
  CheckedStream Checked(const std::string& path) {
    CheckedStream stream;
    std::string problem;
    EXPECT_TRUE(CheckSendStream(ReadFileBytes(path), &stream, &problem)) << problem;
    return stream;
  }
};

TEST_F(SendDialog, SendWritesATemporaryFileOfTextsAndOpensIt) {
  host.ScriptDialog({Step::Click(kSendButton)});
  EXPECT_EQ(KVDialog(), 0);
  ASSERT_EQ(host.DialogRuns().size(), 1u);
  const DialogRun& run = host.DialogRuns()[0];
  EXPECT_EQ(run.templateId, 6001);
  EXPECT_EQ(run.title, "Send to Korvel");
  EXPECT_EQ(run.width, 173);
  EXPECT_EQ(run.height, 140);
  EXPECT_EQ(run.items, (std::vector<std::pair<int32_t, int32_t>>{{1006, KVControlButton},
                                                                 {1008, KVControlListView},
                                                                 {1007, KVControlCheckBox},
                                                                 {1000, KVControlButton},
                                                                 {1002, KVControlButton},
                                                                 {1005, KVControlButton},
                                                                 {1003, KVControlButton},
                                                                 {1001, KVControlButton}}));
  EXPECT_EQ(run.itemTexts, (Texts{"&Send", "", "&First row contains names", "&About", "&Help",
                                  "Sa&ve As...", "&Merge...", "Cancel"}));
  EXPECT_EQ(run.owner, kHostWindow);
  // Messages are on while the dialog runs and off again once it has ended.
  EXPECT_TRUE(run.messagesEnabled);
  EXPECT_FALSE(host.MessagesEnabled());
  EXPECT_EQ(run.result, kSendButton);
  const DialogSnapshot& opened = run.states[0];
  EXPECT_TRUE(opened.checked.at(kNamesCheckBox));
  EXPECT_EQ(opened.headings, (Texts{"Variable"}));
  EXPECT_EQ(opened.headingWidths, (std::vector<int32_t>{kListClientWidth}));
  // The first row holds names by default, so the rows show the header texts and not addresses.
  EXPECT_EQ(opened.rows, (Texts{"height", "name"}));
  // The cursor change made for the dialog is undone exactly once when it ends.
  EXPECT_EQ(host.CursorChanges(),
            (std::vector<std::pair<uint32_t, bool>>{{kHostWindow, true}, {kHostWindow, false}}));

  ASSERT_EQ(Temporary().size(), 1u);
  const std::string written = (session.TemporaryFolder() / Temporary()[0]).string();
  EXPECT_EQ(ReadFileBytes(written), GoldenStream("dialog_send.vsk"));
  // The opener reports on its own time, so the launch is waited for before it is compared.
  const std::vector<Launch> launches = session.WaitForLaunches(1);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0], (Launch{"1", written}));
  // Send stores the preference even though the check box was not touched.
  EXPECT_EQ(Settings(), "FirstRowIsHeader=1\n");
  EXPECT_TRUE(host.Alerts().empty());
}

TEST_F(SendDialog, SaveAsOffersConvertedExcelDataAndOpensNothing) {
  session.RemoveOpener();  // an attempt to open would be alerted
  host.ScriptDialog({Step::Click(kSaveAsButton)});
  host.ScriptFileChoice(Work("Converted Excel Data.vsk"));
  host.ScriptDialog({Step::Click(kSaveAsButton)});
  host.ScriptFileChoice(Work("mine"));
  KVDialog();
  KVDialog();
  ASSERT_EQ(host.FileRequests().size(), 2u);
  const FileRequest& request = host.FileRequests()[0];
  EXPECT_TRUE(request.save);
  EXPECT_EQ(request.owner, kHostWindow);
  EXPECT_EQ(request.filterName, "Korvel Interchange File");
  EXPECT_EQ(request.filterPattern, "*.VSK");
  EXPECT_EQ(request.title, "Save as Korvel Interchange File");
  EXPECT_EQ(request.defaultExtension, "vsk");
  EXPECT_EQ(request.initialName, "Converted Excel Data");
  // The chosen name "mine" gets the extension added, while a name that already ends in .vsk keeps
  // it as typed.
  EXPECT_EQ(FolderEntries(session.Work()), (Texts{"Converted Excel Data.vsk", "mine.VSK"}));
  EXPECT_EQ(ReadFileBytes(Work("Converted Excel Data.vsk")), GoldenStream("dialog_send.vsk"));
  EXPECT_TRUE(Temporary().empty());
  EXPECT_TRUE(host.Alerts().empty());
}

TEST_F(SendDialog, CancellingWritesNothingAndSavesNoPreference) {
  host.ScriptDialog({Step::Toggle(kNamesCheckBox), Step::Click(kCancelButton)});
  host.ScriptDialog({Step::Close()});
  host.ScriptDialog({});  // left open: the close box
  KVDialog();
  KVDialog();
  KVDialog();
  ASSERT_EQ(host.DialogRuns().size(), 3u);
  // The Cancel button, the close box and a dialog left open must all give the same result.
  for (const DialogRun& run : host.DialogRuns()) EXPECT_EQ(run.result, kCancelId);
  EXPECT_TRUE(Temporary().empty());
  EXPECT_TRUE(FolderEntries(session.Work()).empty());
  EXPECT_FALSE(fs::exists(session.SettingsFile()));
  // A cancelled save dialog writes nothing either; the preference went with the button.
  host.ScriptDialog({Step::Click(kSaveAsButton)});
  // No value means that the user cancels the file dialog.
  host.ScriptFileChoice(std::nullopt);
  KVDialog();
  EXPECT_TRUE(FolderEntries(session.Work()).empty());
  // The box was switched off in the first, cancelled dialog. That choice stayed in memory without
  // being saved, and the Save As button of this later dialog writes it out before the file dialog
  // appears.
  EXPECT_EQ(Settings(), "FirstRowIsHeader=0\n");
  EXPECT_TRUE(host.Alerts().empty());
}

TEST_F(SendDialog, MergeAddsTheGroupToTheChosenFile) {
  // The target starts with one group, so a merge that overwrote the file would leave one group
  // instead of two.
  WriteBytes(Work("book.vsk"), GoldenStream("send_two_columns.vsk"));
  host.ScriptDialog({Step::Click(kMergeButton)});
  host.ScriptFileChoice(Work("book.vsk"));
  KVDialog();
  ASSERT_EQ(host.FileRequests().size(), 1u);
  EXPECT_FALSE(host.FileRequests()[0].save);
  EXPECT_EQ(host.FileRequests()[0].title, "Merge with Korvel Interchange File");
  EXPECT_EQ(host.FileRequests()[0].defaultExtension, "vsk");
  EXPECT_EQ(host.FileRequests()[0].initialName, "");
  const CheckedStream stream = Checked(Work("book.vsk"));
  ASSERT_EQ(stream.groups.size(), 2u);
  const CheckedGroup& merged = stream.groups[1];
  EXPECT_FALSE(merged.open);
  EXPECT_EQ(merged.relationId, 2);
  ASSERT_EQ(merged.variables.size(), 2u);
  // The cells hold numbers, but the dialog sends numeric columns as text. The empty cell becomes
  // an empty text, and the header is missing from the texts because it serves as the name.
  EXPECT_FALSE(merged.variables[0].numeric);
  EXPECT_EQ(merged.variables[0].texts, (Texts{"1.5", "", "-2"}));
  EXPECT_EQ(merged.variables[1].relationId, 2);
  EXPECT_TRUE(host.Alerts().empty());
}

TEST_F(SendDialog, DeleteRemovesTheSelectedRowsAndTheirColumns) {
  // A third column makes the selected rows 0 and 2 non-adjacent, which shows that the second
  // deletion allows for the rows having moved up.
  host.SetText(0, 2, "extra");
  host.SetNumber(1, 2, 9.0);
  host.Select({Area(0, 3, 0, 2)});
  host.ScriptDialog({Step::SelectRows(kColumnList, {0, 2}), Step::Key(kColumnList, 'A'),
                     Step::Key(kColumnList, KVKeyDelete), Step::Click(kSendButton)});
  KVDialog();
  const DialogRun& run = host.DialogRuns()[0];
  // The opening state and one for each of the four steps: index 2 follows the letter key and index
  // 3 the Delete key.
  ASSERT_EQ(run.states.size(), 5u);
  EXPECT_EQ(run.states[0].rows, (Texts{"height", "name", "extra"}));
  EXPECT_EQ(run.states[2].rows, (Texts{"height", "name", "extra"}));  // another key: nothing
  EXPECT_EQ(run.states[3].rows, (Texts{"name"}));
  EXPECT_TRUE(run.states[3].selected.empty());
  ASSERT_EQ(Temporary().size(), 1u);
  const CheckedStream stream = Checked((session.TemporaryFolder() / Temporary()[0]).string());
  ASSERT_EQ(stream.groups.size(), 1u);
  ASSERT_EQ(stream.groups[0].variables.size(), 1u);
  // The deletion has to reach the column table as well as the list, so only the column that was
  // left is sent.
  EXPECT_EQ(stream.groups[0].variables[0].name, "name");
}

TEST_F(SendDialog, NamesOffListsAddressesAndTakesTheFirstRowAsData) {
  host.ScriptDialog({Step::Toggle(kNamesCheckBox), Step::Click(kSaveAsButton)});
  host.ScriptFileChoice(Work("plain.vsk"));
  KVDialog();
  const DialogRun& run = host.DialogRuns()[0];
  ASSERT_EQ(run.states.size(), 3u);
  EXPECT_FALSE(run.states[1].checked.at(kNamesCheckBox));
  EXPECT_EQ(run.states[1].headings, (Texts{"Variable"}));
  // Switching the box off refills the list at once, with the address of each column's full range
  // in place of its header.
  EXPECT_EQ(run.states[1].rows, (Texts{"$A$1:$A$4", "$B$1:$B$4"}));
  const CheckedStream stream = Checked(Work("plain.vsk"));
  ASSERT_EQ(stream.groups[0].variables.size(), 2u);
  // Without a header the name comes from the column letter, and "height" moves into the data as
  // the first of four texts.
  EXPECT_EQ(stream.groups[0].variables[0].name, "Col A");
  EXPECT_EQ(stream.groups[0].variables[0].texts, (Texts{"height", "1.5", "", "-2"}));
  EXPECT_EQ(Settings(), "FirstRowIsHeader=0\n");
}

TEST_F(SendDialog, HelpAboutAndHelpOnAControl) {
  // Three of the requests ask for help and raise an alert each; -1 and 65535 name no control and
  // must add none.
  host.ScriptDialog({Step::Click(kHelpButton), Step::Click(kAboutButton),
                     Step::HelpRequest(kNamesCheckBox), Step::HelpRequest(-1),
                     Step::HelpRequest(65535), Step::Click(kCancelButton)});
  KVDialog();
  EXPECT_EQ(AlertTexts(host), (Texts{"The help file is missing.", "The help file is missing.",
                                     "The help file is missing."}));
  // The dialog's arrow stays up while the help is asked for.
  EXPECT_EQ(host.CursorChanges(),
            (std::vector<std::pair<uint32_t, bool>>{{kHostWindow, true}, {kHostWindow, false}}));
}

TEST_F(SendDialog, FailuresSayTheDialogCouldNotLaunch) {
  // The first run cannot show a dialog at all, which is reported as a general failure.
  host.SetDialogsPresented(false);
  KVDialog();
  // A file of that name with other content must be refused, not replaced.
  std::ofstream(Work("notes.vsk")) << "dear diary";
  host.SetDialogsPresented(true);
  host.ScriptDialog({Step::Click(kSaveAsButton)});
  host.ScriptFileChoice(Work("notes.vsk"));
  KVDialog();
  host.SetNoActiveSheet(true);
  KVDialog();
  EXPECT_EQ(AlertTexts(host),
            (Texts{"Could not launch the dialog because of a general failure - make sure Korvel "
                   "has been installed properly.",
                   "Could not launch the dialog because the file exists and is not a Korvel "
                   "interchange file.",
                   "Could not launch the dialog because no cells have been selected."}));
  // Only the second run got a dialog up: the first could not present one, and the last failed on
  // the missing sheet before trying.
  EXPECT_EQ(host.DialogRuns().size(), 1u);
}

// The dialog's Send opens its file; the send that asked for the dialog opens nothing more.
TEST_F(SendDialog, TheDialogFlagOfASendOpensTheFileOnce) {
  host.ScriptDialog({Step::Click(kSendButton)});
  // The value 8 is the flag that asks for the dialog. The file name is dropped when the dialog
  // clears the send state, so the work folder must stay empty.
  KVMSend(nullptr, TextOperand(Work("ignored")).get(), IntegerOperand(8).get());
  ASSERT_EQ(host.DialogRuns().size(), 1u);
  ASSERT_EQ(Temporary().size(), 1u);
  EXPECT_EQ(session.WaitForLaunches(1).size(), 1u);
  // Waiting for one launch returns without proving there is no second, so a late one is given time
  // to arrive before the count is checked again.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(session.Launches().size(), 1u);
  EXPECT_TRUE(FolderEntries(session.Work()).empty());
}

}  // namespace
}  // namespace tolvex::test_host
