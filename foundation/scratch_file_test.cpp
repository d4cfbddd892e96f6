/*
 * Tests the scratch file on a real file system, from the choice of temporary folder to start-up
 * and shut-down. Tests that create the file point TEMP at a folder of their own and then work
 * through the descriptor in the file state, since no name is left to find the file by. Where
 * CreateScratchFile has to fail, they expect a posted system error and no recorded descriptor. A
 * file that was created is closed again before its test ends, directly or by ShutDown.
 */
#include "foundation/scratch_file.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "foundation/error_state.h"
#include "foundation/file_system.h"
#include "foundation/text_encoding.h"
#include "os/headless/headless.h"
#include "os/system.h"
#include "startup/startup.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

std::string ExpectedName() {
  char digits[4];
  std::snprintf(digits, sizeof digits, "%03u", os::ProcessId() % 1000);
  return std::string("KVTmp") + digits;
}

// The scratch folder of a test: TEMP points at it; TMP and TMPDIR are set elsewhere so a
// wrong choice shows.
struct TempIsFolder {
  // Declared first because temp's initializer reads its path and members are initialized in this
  // order. They are destroyed in reverse, so the folder outlasts the variable that names it.
  ScratchFolderForTest folder;
  EnvironmentVariableForTest temp{"TEMP", folder.Path().c_str()};
  EnvironmentVariableForTest tmp{"TMP", "/nonexistent-tmp"};
  EnvironmentVariableForTest tmpdir{"TMPDIR", "/nonexistent-tmpdir"};
};

TEST(ScratchFilePath, TakesTempElseTmpElseTmpdirElseTmp) {
  std::string name = ExpectedName();
  struct Case {
    const char* temp;
    const char* tmp;
    const char* tmpdir;
    std::string expected;
  };
  // An empty value counts as unset, as the third and fifth rows show, and a folder that already
  // ends in a slash does not get a second one.
  const Case cases[] = {
      {"/a", "/b", "/c", "/a/" + name},
      {nullptr, "/d/t", "/c", "/d/t/" + name},
      {"", "/d/t/", nullptr, "/d/t/" + name},
      {nullptr, nullptr, "/c", "/c/" + name},
      {nullptr, "", "", "/tmp/" + name},
  };
  for (const Case& c : cases) {
    EnvironmentVariableForTest temp("TEMP", c.temp);
    EnvironmentVariableForTest tmp("TMP", c.tmp);
    EnvironmentVariableForTest tmpdir("TMPDIR", c.tmpdir);
    std::string path;
    ScratchFilePath(&path);
    EXPECT_EQ(path, c.expected);
  }
}

TEST(CreateScratchFile, MakesAPrivateFileWhoseNameIsGoneAtOnce) {
  TempIsFolder env;
  ASSERT_TRUE(CreateScratchFile());
  FileHandle file = GetFileState().scratchFile;
  ASSERT_NE(file, kNoFile);
  struct stat info {};
  ASSERT_EQ(fstat(file, &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_nlink, 0u);  // no name left in the folder
  EXPECT_TRUE(std::filesystem::is_empty(env.folder.Path()));
  // The descriptor stays usable without a name: the file can still be given a size.
  EXPECT_TRUE(TruncateFileAt(file, 4096));
  CloseScratchFile();
  EXPECT_EQ(GetFileState().scratchFile, kNoFile);
  EXPECT_FALSE(ErrorPending());
}

TEST(CreateScratchFile, NeverOpensThroughAPlantedFileOrLink) {
  TempIsFolder env;
  std::string victim = env.folder.Make("victim", std::string("keep me"));
  std::string name = ExpectedName();
  // A link at the first name and a file at the second force CreateScratchFile on to its third try.
  ASSERT_EQ(symlink(victim.c_str(), env.folder.PathOf(name).c_str()), 0);
  env.folder.Make(name + ".1", std::string("someone else's"));

  ASSERT_TRUE(CreateScratchFile());
  // Had the open gone through the link, this would have changed the size of victim, which holds
  // seven bytes.
  ASSERT_TRUE(TruncateFileAt(GetFileState().scratchFile, 100));
  EXPECT_EQ(ReadWholeFileForTest(victim), std::vector<uint8_t>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
  EXPECT_TRUE(std::filesystem::is_symlink(env.folder.PathOf(name)));
  // The text put there is 14 bytes long, so the same size shows that the file was not truncated or
  // extended.
  EXPECT_EQ(std::filesystem::file_size(env.folder.PathOf(name + ".1")), 14u);
  // The file was made as the third name, and its name removed.
  EXPECT_FALSE(std::filesystem::exists(env.folder.PathOf(name + ".2")));
  CloseScratchFile();
}

TEST(CreateScratchFile, GivesUpWhenEveryNameIsTaken) {
  TempIsFolder env;
  std::string name = ExpectedName();
  env.folder.Make(name, std::string());
  // The plain name and the suffixes .1 to .999 together use up all 1000 tries.
  for (int i = 1; i < kScratchNameTries; ++i) env.folder.Make(name + "." + std::to_string(i), std::string());
  EXPECT_FALSE(CreateScratchFile());
  ASSERT_TRUE(ErrorPending());
  EXPECT_EQ(GetErrorState().systemErrorNumber, EEXIST);
  EXPECT_EQ(GetFileState().scratchFile, kNoFile);
}

TEST(CreateScratchFile, AMissingFolderIsASystemError) {
  EnvironmentVariableForTest temp("TEMP", "/nonexistent-korvel-folder");
  // ENOENT is not among the errors that lead to another name, so the first open ends the search.
  EXPECT_FALSE(CreateScratchFile());
  ASSERT_TRUE(ErrorPending());
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
  EXPECT_EQ(GetErrorState().systemErrorNumber, ENOENT);
  EXPECT_EQ(GetFileState().scratchFile, kNoFile);
}

TEST(ScratchDriveFreeSpace, AnswersTheFolderAndTheRoomFreeOnItsFileSystem) {
  TempIsFolder env;
  ASSERT_TRUE(CreateScratchFile());
  CountedString drive;
  uint64_t bytes = 0;
  ASSERT_TRUE(ScratchDriveFreeSpace(&drive, &bytes));
  std::string folder = env.folder.Path();
  // The test folder's path ends in a slash, which ScratchDriveFreeSpace leaves off.
  folder.pop_back();
  EXPECT_EQ(CountedToUtf8(drive), folder);
  struct statvfs info {};
  ASSERT_EQ(statvfs(folder.c_str(), &info), 0);
  // f_bavail counts units of f_frsize, so the product is in bytes; the cast comes first so that
  // the multiplication is done in 64 bits.
  uint64_t expected = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
  // Other programs write to the disk meanwhile; a mebibyte either way is the same answer.
  EXPECT_NEAR(static_cast<double>(bytes), static_cast<double>(expected), 1048576.0);
  CloseScratchFile();

  // The recorded descriptor is kNoFile by now, so the query fails with EBADF. The outputs are
  // written only on success and keep their earlier values.
  EXPECT_FALSE(ScratchDriveFreeSpace(&drive, &bytes));
  EXPECT_EQ(GetErrorState().systemErrorNumber, EBADF);
}

TEST(StartUp, MakesTheScratchFileAndShutDownClosesIt) {
  TempIsFolder env;
  ASSERT_TRUE(StartUp());
  EXPECT_NE(GetFileState().scratchFile, kNoFile);
  ShutDown();
  EXPECT_EQ(GetFileState().scratchFile, kNoFile);
}

TEST(StartUp, EndsWithoutAWindowWhenTheScratchFileCannotBeMade) {
  EnvironmentVariableForTest temp("TEMP", "/nonexistent-korvel-folder");
  // The missing folder makes the scratch file fail, and start-up must stop before there is a main
  // window.
  EXPECT_FALSE(StartUp());
  EXPECT_FALSE(os::Headless().MainWindowExists());
}

}  // namespace
}  // namespace korvel
