#include "os/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "os/headless/headless.h"
#include "testing/scratch_folder.h"

namespace korvel::os {
namespace {

bool WaitForPath(const std::string& path) {
  for (int i = 0; i < 1000; ++i) {
    if (std::filesystem::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(StartDetachedProgram, PassesThePathAsOneArgumentWithoutAShell) {
  ScratchFolderForTest folder;
  // Blanks, a semicolon and a command substitution would all act in a shell.
  std::string name = "a b;touch x$(touch y)";
  ASSERT_TRUE(StartDetachedProgram("touch", folder.PathOf(name)));
  EXPECT_TRUE(WaitForPath(folder.PathOf(name)));
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("x")));
  EXPECT_FALSE(std::filesystem::exists("y"));
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("b")));
}

TEST(StartDetachedProgram, ReturnsWhileTheProgramRunsAndLeavesNoChildBehind) {
  ScratchFolderForTest folder;
  std::string fifo = folder.PathOf("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // cat blocks on the fifo until we open it: had the start waited for cat, it would hang.
  ASSERT_TRUE(StartDetachedProgram("cat", fifo));
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  int writer = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  close(writer);
}

TEST(StartDetachedProgram, AMissingProgramIsReportedWithItsErrno) {
  errno = 0;
  EXPECT_FALSE(StartDetachedProgram("korvel-no-such-program", "/tmp"));
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  EXPECT_FALSE(StartDetachedProgram("/nonexistent/korvel-program", "/tmp"));
  EXPECT_EQ(errno, ENOENT);
}

// A program of the scratch folder, a shell script that writes its first argument to the
// file "argument" beside it (calling nothing that PATH would have to find).
std::string MakeProbeProgram(const ScratchFolderForTest& folder, const std::string& name) {
  const std::string part = "'" + folder.PathOf("argument.part") + "'";
  const std::string path =
      folder.Make(name, "#!/bin/sh\nprintf '%s' \"$1\" > " + part + " && /bin/mv " + part + " '" +
                            folder.PathOf("argument") + "'\n");
  EXPECT_EQ(chmod(path.c_str(), 0755), 0);
  return path;
}

// Runs in a folder for the life of the guard.
class CurrentFolderForTest {
 public:
  explicit CurrentFolderForTest(const std::string& folder)
      : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolderForTest() { std::filesystem::current_path(saved_); }
  CurrentFolderForTest(const CurrentFolderForTest&) = delete;
  CurrentFolderForTest& operator=(const CurrentFolderForTest&) = delete;

 private:
  std::filesystem::path saved_;
};

// An empty element of PATH, which a shell reads as the current folder, finds nothing: a
// program lying in the folder Korvel runs in is not the update tool it looks for.
TEST(RunProgramAndWait, AnEmptyPathElementIsNotTheCurrentFolder) {
  ScratchFolderForTest folder;
  MakeProbeProgram(folder, "korvel-probe");
  const CurrentFolderForTest here(folder.Path());
  for (const char* path : {":/nonexistent", "/nonexistent:", "/nonexistent::/nonexistent"}) {
    const EnvironmentVariableForTest variable("PATH", path);
    errno = 0;
    EXPECT_FALSE(RunProgramAndWait("korvel-probe", {"ran"})) << path;
    EXPECT_EQ(errno, ENOENT) << path;
    EXPECT_FALSE(std::filesystem::exists(folder.PathOf("argument"))) << path;
  }
  const EnvironmentVariableForTest variable("PATH", ("/nonexistent::" + folder.Path()).c_str());
  EXPECT_TRUE(RunProgramAndWait("korvel-probe", {"ran"}));
  EXPECT_TRUE(std::filesystem::exists(folder.PathOf("argument")));
}

// xdg-open takes an argument beginning with '-' for an option: such a relative path is
// handed over as "./" and the path; every other path as it is.
TEST(OpenWithXdgOpen, ARelativePathBeginningWithADashIsHandedOverAsAPath) {
  ScratchFolderForTest folder;
  MakeProbeProgram(folder, "xdg-open");
  const EnvironmentVariableForTest variable("PATH", folder.Path().c_str());
  struct Case {
    const char* path;
    const char* argument;
  };
  const Case cases[] = {
      {"-rf", "./-rf"},
      {"--help", "./--help"},
      {"- data.kvl", "./- data.kvl"},
      {"/tmp/-x.vsk", "/tmp/-x.vsk"},
      {"data-1.kvl", "data-1.kvl"},
      {"./-x", "./-x"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(folder.PathOf("argument"));
    ASSERT_TRUE(OpenWithXdgOpen(c.path)) << c.path;
    ASSERT_TRUE(WaitForPath(folder.PathOf("argument"))) << c.path;
    const std::vector<uint8_t> bytes = ReadWholeFileForTest(folder.PathOf("argument"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.argument) << c.path;
  }
}

TEST(FreeDiskBytes, AnswersForAnOpenFileAndFailsForABadOne) {
  ScratchFolderForTest folder;
  int fd = open(folder.Make("f", std::string("x")).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(FreeDiskBytes(fd).has_value());
  close(fd);
  errno = 0;
  EXPECT_FALSE(FreeDiskBytes(fd).has_value());
  EXPECT_EQ(errno, EBADF);
}

TEST(TemporaryFolder, TakesTheFirstSetVariableAndEndsWithASlash) {
  struct Case {
    const char* temp;
    const char* tmp;
    const char* tmpdir;
    const char* expected;
  };
  const Case cases[] = {
      {"/t1", "/t2", "/t3", "/t1/"},
      {nullptr, "/t2/", "/t3", "/t2/"},
      {"", "", "/t3", "/t3/"},
      {nullptr, nullptr, "", "/tmp/"},
  };
  for (const Case& c : cases) {
    EnvironmentVariableForTest temp("TEMP", c.temp);
    EnvironmentVariableForTest tmp("TMP", c.tmp);
    EnvironmentVariableForTest tmpdir("TMPDIR", c.tmpdir);
    EXPECT_EQ(TemporaryFolder(), c.expected);
  }
}

// The desktop's documents line, with its fallbacks when it is missing or names no folder.
TEST(UserDocumentsFolder, FollowsTheDesktopsDocumentsLineElseDocumentsElseHome) {
  ScratchFolderForTest home;
  std::filesystem::create_directories(home.PathOf("Papers"));
  std::filesystem::create_directories(home.PathOf(".config"));
  EnvironmentVariableForTest homeVariable("HOME", home.PathOf("").c_str());
  EnvironmentVariableForTest config("XDG_CONFIG_HOME", nullptr);
  struct Case {
    std::optional<std::string> dirs;  // nothing: no user-dirs.dirs
    bool documents;    // a Documents folder in the home folder
    std::string expected;
  };
  const Case cases[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", false,
       home.PathOf("Papers/")},
      {"XDG_DOCUMENTS_DIR=\"" + home.PathOf("Papers") + "\"\n", false,
       home.PathOf("Papers/")},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n", true, home.PathOf("Documents/")},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", false, home.PathOf("")},
      {std::nullopt, true, home.PathOf("Documents/")},
      {std::nullopt, false, home.PathOf("")},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(home.PathOf(".config/user-dirs.dirs"));
    if (c.dirs) home.Make(".config/user-dirs.dirs", *c.dirs);
    std::filesystem::remove(home.PathOf("Documents"));
    if (c.documents) std::filesystem::create_directories(home.PathOf("Documents"));
    EXPECT_EQ(UserDocumentsFolder(), c.expected) << c.dirs.value_or("no user-dirs.dirs");
  }
}

TEST(HeadlessProgramFolder, IsTheExecutablesUntilSetAndAlwaysEndsWithASlash) {
  EXPECT_EQ(ProgramFolder(), ExecutableFolder());
  Headless().SetProgramFolder("/opt/korvel");
  EXPECT_EQ(ProgramFolder(), "/opt/korvel/");
}

TEST(LocaleSeparators, TheCLocaleHasAPointAndNoThousandsSeparator) {
  for (const char* name : {"C", "POSIX", "C.UTF-8"}) {
    auto separators = SeparatorsOfLocale(name);
    ASSERT_TRUE(separators.has_value()) << name;
    EXPECT_EQ(separators->decimalSeparator, ".") << name;
    EXPECT_EQ(separators->thousandsSeparator, "") << name;
  }
}

TEST(LocaleSeparators, ALocaleTheSystemLacksGivesNothing) {
  EXPECT_FALSE(SeparatorsOfLocale("xx_NOWHERE.UTF-8").has_value());
}

TEST(LocaleSeparators, ReadingThemLeavesTheProcessLocaleAlone) {
  std::string before = std::setlocale(LC_ALL, nullptr);
  SeparatorsOfLocale("");
  SeparatorsOfLocale("C.UTF-8");
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

}  // namespace
}  // namespace korvel::os
