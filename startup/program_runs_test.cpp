// Whole runs of the program on the headless backend, as a user makes them: started with a
// document named on the command line, answering what it shows, until it ends.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/error_state.h"
#include "foundation/task_levels.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/shell_state.h"
#include "startup/startup.h"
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
  std::string Fixture(const std::string& name) {
    std::ifstream in(SourceTreePath("store/testdata/datafile/" + name), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return folder_.Make(name, bytes);
  }

  // Start-up with the arguments, the main loop until the program ends (false when it had to
  // be stopped), shut-down. Each time nothing is left to do, the user asks to quit.
  bool Run(std::vector<std::string> arguments) {
    ClearAlertLogs();
    os::Headless().Dialogs().ClearLog();
    os::Headless().ClearMessageBoxLog();
    int idles = 0;
    bool stopped = false;
    os::Headless().SetIdleHook([&] {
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

// The file holds three windows of a kind no conversion knows and a damaged property chain:
// one question about the windows, one report of the damage when the open is done, and the
// first request to quit asks the closing question and quits.
TEST_F(ProgramRun, AConvertedFileReportsWhatItCouldNotConvertOnceAndQuitsOnTheFirstRequest) {
  const std::string file = Fixture("marker44.kvl");
  os::HeadlessDialogs& dialogs = os::Headless().Dialogs();
  dialogs.Script(kConvertFileTemplate, {DialogAction::Click(kConvert)});
  os::Headless().ScriptMessageBoxAnswer(os::MessageBoxAnswer::Yes);
  dialogs.Script(kProblemAlertTemplate, {DialogAction::Click(1)});
  dialogs.Script(kSaveChangesTemplate, {DialogAction::Click(kDontSave)});
  ASSERT_TRUE(Run({file}));
  EXPECT_EQ(QuitRequests(), 1);

  ASSERT_EQ(os::Headless().MessageBoxLog().size(), 1U);
  EXPECT_EQ(os::Headless().MessageBoxLog()[0].text,
            "Error While Converting Window: 2\nBad Window Type: 0\nCurrent Cell: 2");
  EXPECT_EQ(ProblemAlertTexts(),
            std::vector<std::string>{
                "Clean data file has completed. Some damage was found and could not be "
                "repaired."});
  std::vector<int16_t> shown;
  for (const os::DialogRunRecord& run : dialogs.Log()) shown.push_back(run.templateId);
  EXPECT_EQ(shown, (std::vector<int16_t>{kConvertFileTemplate, kProblemAlertTemplate,
                                         kSaveChangesTemplate}));
}

}  // namespace
}  // namespace korvel
