#include "addin/shell_open.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "addin/testing/session_fixture.h"

namespace tolvex::test_host {
namespace {

namespace fs = std::filesystem;

class ShellOpen : public SessionTest {
 protected:
  std::string Touch(const std::string& name) {
    const fs::path path = session.Work() / name;
    std::ofstream(path) << "Vosk";
    return path.string();
  }
};

// The name reaches the opener as one argument, nothing in it read by a shell.
TEST_F(ShellOpen, TheOpenerGetsTheAbsolutePathAsItsOneArgument) {
  const std::vector<std::string> names = {
      "two words.vsk",      "it's \"quoted\".vsk",           "a; touch pwned; b.vsk",
      "$(touch pwned).vsk", "`touch pwned` & | > < * ?.vsk", "-n.vsk",
      "line\nbreak.vsk",
  };
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    paths.push_back(Touch(name));
    ASSERT_EQ(OpenWithShell(paths.back()), kNoFailure) << name;
  }
  const std::vector<Launch> launches = session.WaitForLaunches(names.size());
  ASSERT_EQ(launches.size(), names.size());
  std::vector<std::string> opened;
  for (const Launch& launch : launches) {
    ASSERT_EQ(launch.size(), 2u);
    EXPECT_EQ(launch[0], "1");
    opened.push_back(launch[1]);
  }
  std::sort(opened.begin(), opened.end());
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(opened, paths);
  EXPECT_FALSE(fs::exists(session.Work() / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(ShellOpen, OnlyInterchangeFilesAreOpened) {
  EXPECT_EQ(OpenWithShell(Touch("notes.txt")), kNoAssociation);
  EXPECT_EQ(OpenWithShell(Touch("vsk")), kNoAssociation);
  EXPECT_EQ(OpenWithShell(Touch("x.vsk.sh")), kNoAssociation);
  EXPECT_EQ(OpenWithShell(Touch("UPPER.VSK")), kNoFailure);
  EXPECT_EQ(session.WaitForLaunches(1).size(), 1u);
}

TEST_F(ShellOpen, AnOpenerThatCannotStartIsAGeneralFailure) {
  const std::string path = Touch("book.vsk");
  session.RemoveOpener();
  EXPECT_EQ(FindOnPath(kDesktopOpener), "");
  EXPECT_EQ(OpenWithShell(path), kGeneralFailure);
  // Executable, but no program the system can run.
  const fs::path broken = session.Work() / "xdg-open";
  std::ofstream(broken) << "\x7F"
                           "ELF garbage";
  fs::permissions(broken, fs::perms::owner_all);
  EXPECT_EQ(FindOnPath(kDesktopOpener), broken.string());
  EXPECT_EQ(OpenWithShell(path), kGeneralFailure);
}

int childSignals = 0;
void CountChildSignal(int /*signal*/) { ++childSignals; }

// The host's handling of its children stays as it was, and no child is left behind.
TEST_F(ShellOpen, TheHostsChildrenAndSignalsStayItsOwn) {
  const std::string path = Touch("book.vsk");
  struct sigaction counting {};
  counting.sa_handler = &CountChildSignal;
  sigemptyset(&counting.sa_mask);
  struct sigaction saved {};
  ASSERT_EQ(sigaction(SIGCHLD, &counting, &saved), 0);
  EXPECT_EQ(OpenWithShell(path), kNoFailure);
  struct sigaction now {};
  sigaction(SIGCHLD, nullptr, &now);
  EXPECT_EQ(now.sa_handler, &CountChildSignal);
  int status = 0;
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  // A host that has the system reap its children: the middle child is gone before it is
  // waited for.
  struct sigaction ignoring {};
  ignoring.sa_handler = SIG_IGN;
  sigemptyset(&ignoring.sa_mask);
  ASSERT_EQ(sigaction(SIGCHLD, &ignoring, nullptr), 0);
  EXPECT_EQ(OpenWithShell(path), kNoFailure);
  sigaction(SIGCHLD, &saved, nullptr);
  EXPECT_EQ(session.WaitForLaunches(2).size(), 2u);
}

}  // namespace
}  // namespace tolvex::test_host
