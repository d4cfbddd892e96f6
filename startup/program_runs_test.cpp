// Whole runs of the program on the headless backend, as a user makes them: started with a
// document named on the command line, answering what it shows, until it ends.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/shell_state.h"
#include "startup/startup.h"
#include "store/document.h"
#include "testing/dialog_log.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

using os::DialogAction;

constexpr int16_t kConvert = 1;
constexpr int16_t kDontSave = 3;

// More turns of the idle loop than any run here needs: a run that never ends is stopped.
constexpr int kIdleBound = 20;

class ProgramRun : public testing::Test {
 protected:
  // A datafile of the source tree, given from store/testdata/.
  std::string Fixture(const std::string& name) {
    std::ifstream in(SourceTreePath("store/testdata/" + name), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return folder_.Make(name.substr(name.rfind('/') + 1), bytes);
  }

  // Start-up with the arguments, the main loop until the program ends (false when it had to
  // be stopped), shut-down. Each time nothing is left to do, the user asks to quit.
  // The user's first act, when given, is the routine of a command.
  bool Run(std::vector<std::string> arguments, std::function<void()> firstAct = {}) {
    ClearAlertLogs();
    os::Headless().Dialogs().ClearLog();
    os::Headless().ClearMessageBoxLog();
    int idles = 0;
    bool stopped = false;
    os::Headless().SetIdleHook([&] {
      if (idles == 0 && firstAct) {
        ++idles;
        firstAct();
        return;
      }
      if (++idles > kIdleBound && !stopped) {
        stopped = true;
        RequestQuit();
      }
    });
    MutableShellState().commandLine = std::move(arguments);
    if (!StartUp()) return false;
    MainLoop();
    ShutDown();
    quitRequests_ = idles;
    return !stopped;
  }

  int QuitRequests() const { return quitRequests_; }

  ScratchFolderForTest folder_;

 private:
  int quitRequests_ = 0;
};

// The file of the other platform holds a window of a kind no conversion knows: one question
// about it, one report of the damage when the open is done, and the first request to quit
// asks the closing question and quits.
TEST_F(ProgramRun, AConvertedFileReportsWhatItCouldNotConvertOnceAndQuitsOnTheFirstRequest) {
  const std::string file = Fixture("conversion/kind30_46f.kvl");
  os::HeadlessDialogs& dialogs = os::Headless().Dialogs();
  dialogs.Script(kConvertFileTemplate, {DialogAction::Click(kConvert)});
  os::Headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::Yes);
  dialogs.Script(kProblemAlertTemplate, {DialogAction::Click(1)});
  dialogs.Script(kSaveChangesTemplate, {DialogAction::Click(kDontSave)});
  ASSERT_TRUE(Run({file}));
  EXPECT_EQ(QuitRequests(), 1);

  ASSERT_EQ(os::Headless().MessageBoxLog().size(), 1U);
  EXPECT_EQ(os::Headless().MessageBoxLog()[0].text,
            "Error While Converting Window: 2\nBad Window Type: 30\nCurrent Cell: 2");
  EXPECT_EQ(ProblemAlertTexts(),
            std::vector<std::string>{
                "Clean data file has completed. Some damage was found and could not be "
                "repaired."});
  std::vector<int16_t> shown;
  for (const os::DialogRunRecord& run : dialogs.Log()) shown.push_back(run.templateId);
  EXPECT_EQ(shown, (std::vector<int16_t>{kConvertFileTemplate, kProblemAlertTemplate,
                                         kSaveChangesTemplate}));
}

// An older file without its desktop cannot be opened: the one alert of its damage, no
// question about its windows, and the first request to quit ends the program.
TEST_F(ProgramRun, AnOlderFileWithoutItsDesktopIsRefusedOnceAndQuitsOnTheFirstRequest) {
  const std::string file = Fixture("datafile/marker44.kvl");
  os::HeadlessDialogs& dialogs = os::Headless().Dialogs();
  dialogs.Script(kConvertFileTemplate, {DialogAction::Click(kConvert)});
  dialogs.Script(kProblemAlertTemplate, {DialogAction::Click(1)});
  ASSERT_TRUE(Run({file}));
  EXPECT_EQ(QuitRequests(), 1);
  EXPECT_TRUE(os::Headless().MessageBoxLog().empty());
  EXPECT_EQ(ProblemAlertTexts(),
            std::vector<std::string>{
                "The operation could not be completed, because an internal inconsistency has "
                "been detected.  Some plots and analyses may not function.  Use Save As\xE2\x80\xA6 "
                "to make a copy of this file, then Quit Korvel and restart."});
  std::vector<int16_t> shown;
  for (const os::DialogRunRecord& run : dialogs.Log()) shown.push_back(run.templateId);
  EXPECT_EQ(shown, (std::vector<int16_t>{kConvertFileTemplate, kProblemAlertTemplate}));
}

// "\xC2\xAE" is the registered sign of the program's name.
constexpr const char* kUntitledTitle = "Korvel\xC2\xAE 6.3.1 - Untitled";

std::string DamagedAlert(const std::string& title) {
  return "Korvel\xC2\xAE cannot open the file " + title +
         ", because it was created by an older version of the program, or is damaged.";
}

// A file that cannot be opened: the alert says what the system said and names the file, or
// calls a file too short for a datafile damaged; the title never names it.
TEST_F(ProgramRun, AFileThatCannotBeOpenedIsNamedInItsAlertAndNeverInTheTitle) {
  std::ifstream in(SourceTreePath("store/testdata/datafile/current46.kvl"), std::ios::binary);
  const std::string sound((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(sound.size(), 100U);
  const std::string unreadable = folder_.Make("unreadable.kvl", sound);
  chmod(unreadable.c_str(), 0);
  const std::string directory = folder_.PathOf("folder.kvl");
  std::filesystem::create_directory(directory);
  const std::string missing = folder_.PathOf("missing.kvl");
  struct Case {
    std::string path;
    std::string alert;
  };
  const Case cases[] = {
      {folder_.Make("empty.kvl", ""), DamagedAlert("empty")},
      {folder_.Make("truncated.kvl", sound.substr(0, 100)), DamagedAlert("truncated")},
      {folder_.Make("header.kvl", sound.substr(0, 10)), DamagedAlert("header")},
      {directory, "An unknown error occurred. ID = 21 (Is a directory: " + directory + ")"},
      {missing, "An unknown error occurred. ID = 2 (No such file or directory: " + missing + ")"},
      {unreadable, "An unknown error occurred. ID = 13 (Permission denied: " + unreadable + ")"},
  };
  for (const Case& c : cases) {
    // Permissions do not hold for the superuser.
    if (c.path == unreadable && geteuid() == 0) continue;
    std::string titleDuringAlert;
    os::Headless().Dialogs().Script(kProblemAlertTemplate, {DialogAction::Call([&] {
                                      titleDuringAlert = os::Headless().MainWindowTitle();
                                    }),
                                    DialogAction::Click(1)});
    ASSERT_TRUE(Run({c.path})) << c.path;
    EXPECT_EQ(ProblemAlertTexts(), std::vector<std::string>{c.alert}) << c.path;
    EXPECT_EQ(titleDuringAlert, kUntitledTitle) << c.path;
  }
}

// Save As for a document opened from another folder proposes its own name beside it.
TEST_F(ProgramRun, SaveAsStartsBesideTheOpenDocument) {
  std::ifstream in(SourceTreePath("store/testdata/datafile/current46.kvl"), std::ios::binary);
  const std::string sound((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::create_directory(folder_.PathOf("elsewhere"));
  const std::string file = folder_.Make("elsewhere/survey.kvl", sound);
  os::Headless().ScriptSaveFileAnswer(os::OpenFileAnswer{std::nullopt, 0});
  const std::vector<os::SaveFileRequest>& saves = os::Headless().SaveFileDialogLog();
  const size_t before = saves.size();
  ASSERT_TRUE(Run({file}, [] { SaveDatafileAsCommand(); }));
  EXPECT_TRUE(ProblemAlertTexts().empty());
  ASSERT_EQ(saves.size(), before + 1);
  EXPECT_EQ(saves.back().folder, folder_.PathOf("elsewhere/"));
  EXPECT_EQ(saves.back().suggestedName, "survey.kvl");
}

// Save As into a folder that cannot take the file: the alert names the file chosen.
TEST_F(ProgramRun, ASaveThatFailsNamesTheFileInItsAlert) {
  const std::string plain = folder_.Make("plain.txt", "x");
  const std::string locked = folder_.PathOf("locked");
  std::filesystem::create_directory(locked);
  chmod(locked.c_str(), 0500);
  struct Case {
    std::string path;
    std::string alert;
  };
  const Case cases[] = {
      {folder_.PathOf("none/x.kvl"),
       "An unknown error occurred. ID = 2 (No such file or directory: " +
           folder_.PathOf("none/x.kvl") + ")"},
      {plain + "/x.kvl",
       "An unknown error occurred. ID = 20 (Not a directory: " + plain + "/x.kvl)"},
      {locked + "/x.kvl",
       "An unknown error occurred. ID = 13 (Permission denied: " + locked + "/x.kvl)"},
  };
  for (const Case& c : cases) {
    if (c.path == locked + "/x.kvl" && geteuid() == 0) continue;
    os::Headless().ScriptSaveFileAnswer(os::OpenFileAnswer{c.path});
    os::Headless().Dialogs().Script(kProblemAlertTemplate, {DialogAction::Click(1)});
    ASSERT_TRUE(Run({}, [] { SaveDatafileAsCommand(); })) << c.path;
    EXPECT_EQ(ProblemAlertTexts(), std::vector<std::string>{c.alert}) << c.path;
  }
  chmod(locked.c_str(), 0700);
}

}  // namespace
}  // namespace korvel
