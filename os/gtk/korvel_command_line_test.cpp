// The program's command line, run as a user runs it: the options it knows answer and end
// it before any window, and one it does not know is refused.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/gtk/testing/child_process.h"
#include "os/gtk/testing/gtk_test_fixture.h"
#include "platform/command_line.h"
#include "testing/scratch_folder.h"

namespace korvel::os {
namespace {

// The program with the arguments, its standard output alone or with its errors.
Finished RunKorvel(const std::vector<std::string>& arguments, bool withErrors,
                   const ScratchFolderForTest& preferences) {
  std::vector<std::string> words = {KORVEL_PROGRAM_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  int output = -1;
  pid_t korvel =
      Spawn(words, {"KORVEL_PREFERENCES_FOLDER=" + preferences.Path()}, &output, withErrors);
  if (korvel <= 0) return {};
  return WaitFor(korvel, output, 60000);
}

class KorvelCommandLine : public GtkBackendTest {};

TEST_F(KorvelCommandLine, HelpPrintsTheUsageAndVersionTheVersionBothWithoutAWindow) {
  ScratchFolderForTest preferences;
  for (bool withErrors : {false, true}) {
    Finished help = RunKorvel({"--help"}, withErrors, preferences);
    ASSERT_TRUE(help.exited);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output, UsageText());
    for (const char* option : {"--headless", "--help", "--version", "FILE"}) {
      EXPECT_NE(help.output.find(option), std::string::npos) << option;
    }

    // The About box's text: the name, the registered sign, the version and the platform.
    Finished version = RunKorvel({"--version", "some.kvl"}, withErrors, preferences);
    ASSERT_TRUE(version.exited);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "Korvel\xc2\xae 6.3.1 (Linux)\n");
  }
  EXPECT_EQ(x().FindWindowNameStarting("Korvel"), 0u);
}

TEST_F(KorvelCommandLine, AnUnknownOptionIsRefusedInOneLineWithStatus2) {
  ScratchFolderForTest preferences;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--frobnicate"},
        std::vector<std::string>{"a.kvl", "--Help", "--help"}}) {
    Finished quiet = RunKorvel(arguments, false, preferences);
    ASSERT_TRUE(quiet.exited);
    EXPECT_EQ(quiet.status, 2);
    EXPECT_EQ(quiet.output, "");
    Finished told = RunKorvel(arguments, true, preferences);
    ASSERT_TRUE(told.exited);
    EXPECT_EQ(told.status, 2);
    const std::string option = arguments[0] == "a.kvl" ? "--Help" : "--frobnicate";
    EXPECT_EQ(told.output,
              "korvel: unknown option " + option + " (korvel --help lists the options)\n");
  }
  EXPECT_EQ(x().FindWindowNameStarting("Korvel"), 0u);
}

}  // namespace
}  // namespace korvel::os
