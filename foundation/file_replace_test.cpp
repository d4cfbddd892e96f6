#include "foundation/file_replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/error_state.h"
#include "foundation/file_system.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

// A save through a link replaces the file the link names, and leaves the link in place.
TEST(ResolveSavePath, FollowsLinksToTheFileOrItsFolder) {
  ScratchFolderForTest folder;
  const std::string real = folder.Make("data/real.kvl", std::string("x"));
  std::string base;
  ASSERT_TRUE(ResolveSavePath(folder.Path() + "data", &base));
  ASSERT_EQ(symlink(real.c_str(), folder.PathOf("link.kvl").c_str()), 0);
  ASSERT_EQ(symlink((folder.Path() + "data").c_str(), folder.PathOf("linked").c_str()), 0);
  std::string resolved;
  ASSERT_TRUE(ResolveSavePath(folder.PathOf("link.kvl"), &resolved));
  EXPECT_EQ(resolved, base + "/real.kvl");
  // A file yet to be made: its folder resolved, its name kept.
  ASSERT_TRUE(ResolveSavePath(folder.PathOf("linked/new.kvl"), &resolved));
  EXPECT_EQ(resolved, base + "/new.kvl");
  EXPECT_FALSE(ErrorPending());
}

TEST(ResolveSavePath, AMissingFolderIsPosted) {
  ScratchFolderForTest folder;
  std::string resolved;
  EXPECT_FALSE(ResolveSavePath(folder.PathOf("none/new.kvl"), &resolved));
  ASSERT_TRUE(ErrorPending());
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
  EXPECT_EQ(GetErrorState().systemErrorNumber, ENOENT);
}


// Sets the umask for the life of the guard.
class UmaskForTest {
 public:
  explicit UmaskForTest(mode_t mask) : old_(umask(mask)) {}
  ~UmaskForTest() { umask(old_); }
  UmaskForTest(const UmaskForTest&) = delete;
  UmaskForTest& operator=(const UmaskForTest&) = delete;

 private:
  mode_t old_;
};

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The new file, private while it is written, takes the mode it keeps before it replaces
// the target: a new target's is what the umask gives any new file, an old one's stays.
TEST(FileReplacement, TheNewFileTakesTheModeANewFileOrTheOldOneHas) {
  ScratchFolderForTest folder;
  struct Case {
    mode_t mask;
    int oldMode;  // -1: no file there yet
    mode_t expected;
  };
  const Case cases[] = {
      {022, -1, 0644}, {027, -1, 0640}, {077, -1, 0600}, {002, -1, 0664},
      {022, 0604, 0604}, {077, 0644, 0644}, {022, 0400, 0400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oldMode);
    SCOPED_TRACE(c.mask);
    const std::string target = folder.PathOf("target.kvl");
    std::filesystem::remove(target);
    if (c.oldMode >= 0) {
      folder.Make("target.kvl", std::string("old"));
      ASSERT_EQ(chmod(target.c_str(), static_cast<mode_t>(c.oldMode)), 0);
    }
    UmaskForTest mask(c.mask);
    FileHandle file = kNoFile;
    std::string newPath;
    ASSERT_TRUE(CreateFileBesideQuietly(target, &file, &newPath));
    EXPECT_EQ(ModeOf(newPath), 0600u);
    ASSERT_TRUE(SetReplacementMode(file, target));
    CloseFileHandle(file);
    ASSERT_TRUE(ReplaceFileWith(newPath, target));
    EXPECT_EQ(ModeOf(target), c.expected);
  }
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Only the files that new files beside the target were made as, and only those nobody
// holds for writing, are removed.
TEST(FileReplacement, LeftoversOfTheTargetGoUnlessHeld) {
  ScratchFolderForTest folder;
  const std::string target = folder.Make("data.kvl", std::string("kept"));
  std::vector<std::string> left;
  for (int i = 0; i < 3; ++i) {
    FileHandle file = kNoFile;
    std::string newPath;
    ASSERT_TRUE(CreateFileBesideQuietly(target, &file, &newPath));
    CloseFileHandle(file);
    left.push_back(newPath);
  }
  // A save in progress holds its file.
  FileHandle held = kNoFile;
  std::string heldPath;
  ASSERT_TRUE(CreateFileBesideQuietly(target, &held, &heldPath));
  ASSERT_TRUE(LockFileForWriting(held));
  // Names of other patterns, or of another target, stay.
  for (const char* name : {"data.kvl.ABC", "data.kvl.ABCDEFG", "data.kvl.AB-DEF", "data.kvlXABCDEF",
                           "other.kvl.ABCDEF", "xdata.kvl.ABCDEF"}) {
    folder.Make(name, std::string("other"));
  }
  ASSERT_EQ(symlink(target.c_str(), folder.PathOf("data.kvl.LINKED").c_str()), 0);
  std::filesystem::create_directory(folder.PathOf("data.kvl.FOLDER"));
  RemoveFilesLeftBeside(target);
  EXPECT_FALSE(ErrorPending());
  for (const std::string& path : left) EXPECT_FALSE(FileExists(path)) << path;
  EXPECT_TRUE(FileExists(heldPath));
  const std::vector<std::string> expected = {
      "data.kvl", "data.kvl.AB-DEF", "data.kvl.ABC", "data.kvl.ABCDEFG", "data.kvl.FOLDER",
      "data.kvl.LINKED", "data.kvl" + heldPath.substr(heldPath.size() - 7), "data.kvlXABCDEF",
      "other.kvl.ABCDEF", "xdata.kvl.ABCDEF"};
  std::vector<std::string> sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(FilesIn(folder.Path()), sorted);
  CloseFileHandle(held);
  RemoveFilesLeftBeside(target);
  EXPECT_FALSE(FileExists(heldPath));
}

}  // namespace
}  // namespace korvel
