#include "foundation/file_replace.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "foundation/error_state.h"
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

}  // namespace
}  // namespace korvel
