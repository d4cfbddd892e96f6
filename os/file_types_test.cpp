#include "os/file_types.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/scratch_folder.h"

namespace korvel::os {
namespace {

const std::vector<FileTypeEntry> kTypes = {
    {"application/x-korvel-datafile", "Korvel Document", "*.kvl"},
    {"application/x-korvel-vosk", "Korvel Vosk Document", "*.vsk"},
};

// Each awkward character with the escapes of both levels: quoting inside the double quotes,
// then the string value's backslash, and the field codes' doubled '%'.
TEST(DesktopEntryExecArgument, QuotesAndEscapesAsTheDesktopEntrySpecificationAsks) {
  struct Case {
    const char* path;
    const char* argument;
  };
  const Case cases[] = {
      {"/usr/bin/korvel", "\"/usr/bin/korvel\""},
      {"/opt/my korvel/korvel", "\"/opt/my korvel/korvel\""},
      {"/a\"b", "\"/a\\\\\"b\""},
      {"/a$b", "\"/a\\\\$b\""},
      {"/a`b", "\"/a\\\\`b\""},
      {"/a\\b", "\"/a\\\\\\\\b\""},
      {"/100%", "\"/100%%\""},
      {"/a'b;c&d|e*f", "\"/a'b;c&d|e*f\""},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopEntryExecArgument(c.path), c.argument) << c.path;
}

TEST(FreedesktopFileTypes, TheEntryAndThePackageNameEveryType) {
  EXPECT_EQ(DesktopEntryText("/usr/bin/korvel", kTypes),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Korvel\n"
            "Comment=Exploratory statistical data analysis\n"
            "Exec=\"/usr/bin/korvel\" %f\n"
            "Terminal=false\n"
            "Categories=Science;Math;\n"
            "MimeType=application/x-korvel-datafile;application/x-korvel-vosk;\n");
  EXPECT_EQ(MimePackageText(kTypes),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <mime-type type=\"application/x-korvel-datafile\">\n"
            "    <comment>Korvel Document</comment>\n"
            "    <glob pattern=\"*.kvl\"/>\n"
            "  </mime-type>\n"
            "  <mime-type type=\"application/x-korvel-vosk\">\n"
            "    <comment>Korvel Vosk Document</comment>\n"
            "    <glob pattern=\"*.vsk\"/>\n"
            "  </mime-type>\n"
            "</mime-info>\n");
}

TEST(FreedesktopFileTypes, FilesAreRewrittenAndCachesRebuiltOnlyWhenTheyChange) {
  ScratchFolderForTest folder;
  const std::string data = folder.PathOf("data/");
  ASSERT_TRUE(WriteFreedesktopFileTypes(data, "/usr/bin/korvel", kTypes));
  // update-mime-database made the type known.
  EXPECT_TRUE(std::filesystem::exists(data + "mime/application/x-korvel-datafile.xml"));
  EXPECT_TRUE(std::filesystem::exists(data + "applications/mimeinfo.cache"));

  struct stat entry {};
  struct stat package {};
  ASSERT_EQ(stat((data + kDesktopEntryPath).c_str(), &entry), 0);
  ASSERT_EQ(stat((data + kMimePackagePath).c_str(), &package), 0);
  std::filesystem::remove(data + "applications/mimeinfo.cache");
  ASSERT_TRUE(WriteFreedesktopFileTypes(data, "/usr/bin/korvel", kTypes));
  struct stat entryAgain {};
  struct stat packageAgain {};
  ASSERT_EQ(stat((data + kDesktopEntryPath).c_str(), &entryAgain), 0);
  ASSERT_EQ(stat((data + kMimePackagePath).c_str(), &packageAgain), 0);
  EXPECT_EQ(entryAgain.st_ino, entry.st_ino);
  EXPECT_EQ(packageAgain.st_ino, package.st_ino);
  EXPECT_FALSE(std::filesystem::exists(data + "applications/mimeinfo.cache"));

  // A moved program rewrites the entry alone.
  ASSERT_TRUE(WriteFreedesktopFileTypes(data, "/opt/korvel", kTypes));
  ASSERT_EQ(stat((data + kDesktopEntryPath).c_str(), &entryAgain), 0);
  ASSERT_EQ(stat((data + kMimePackagePath).c_str(), &packageAgain), 0);
  EXPECT_NE(entryAgain.st_ino, entry.st_ino);
  EXPECT_EQ(packageAgain.st_ino, package.st_ino);
  EXPECT_TRUE(std::filesystem::exists(data + "applications/mimeinfo.cache"));
}

std::string TextOf(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWholeFileForTest(path);
  return {bytes.begin(), bytes.end()};
}

// Each file is written beside its place as "<name>.new" first. What stands there is
// removed, never written through: a link planted there leaves its target as it was, and a
// file left by a write that stopped is replaced.
TEST(FreedesktopFileTypes, WhatStandsAtTheNewFilesPlaceIsReplacedNotFollowed) {
  ScratchFolderForTest folder;
  const std::string data = folder.PathOf("data/");
  const std::string victim = folder.Make("victim", std::string("keep"));
  folder.Make(std::string("data/") + kMimePackagePath + ".new", std::string("half a file"));
  std::filesystem::create_directories(data + "applications");
  std::filesystem::create_symlink(victim, data + kDesktopEntryPath + ".new");
  ASSERT_TRUE(WriteFreedesktopFileTypes(data, "/usr/bin/korvel", kTypes));
  EXPECT_EQ(TextOf(victim), "keep");
  for (const char* name : {kDesktopEntryPath, kMimePackagePath}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(data + name)))
        << name;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(data + name + ".new")))
        << name;
  }
  EXPECT_EQ(TextOf(data + kDesktopEntryPath), DesktopEntryText("/usr/bin/korvel", kTypes));
  EXPECT_EQ(TextOf(data + kMimePackagePath), MimePackageText(kTypes));
}

// The desktop's tools read the files as other users: they are 0644 even under a umask that
// would keep them private.
TEST(FreedesktopFileTypes, TheFilesAreReadableByAllWhateverTheUmask) {
  ScratchFolderForTest folder;
  const std::string data = folder.PathOf("data/");
  const mode_t saved = umask(077);
  const bool written = WriteFreedesktopFileTypes(data, "/usr/bin/korvel", kTypes);
  umask(saved);
  ASSERT_TRUE(written);
  for (const char* name : {kDesktopEntryPath, kMimePackagePath}) {
    struct stat status {};
    ASSERT_EQ(stat((data + name).c_str(), &status), 0) << name;
    EXPECT_EQ(status.st_mode & 07777, 0644u) << name;
  }
}

TEST(FreedesktopFileTypes, AFolderThatCannotBeWrittenOrAPathThatIsNotUtf8Fails) {
  ScratchFolderForTest folder;
  const std::string data = folder.PathOf("data/");
  std::filesystem::create_directories(data);
  ASSERT_EQ(chmod(data.c_str(), 0500), 0);
  if (access(data.c_str(), W_OK) != 0) {  // root writes anyway
    EXPECT_FALSE(WriteFreedesktopFileTypes(data, "/usr/bin/korvel", kTypes));
  }
  EXPECT_FALSE(WriteFreedesktopFileTypes(folder.PathOf("other/"), "/usr/bin/k\xff", kTypes));
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("other")));
  EXPECT_FALSE(WriteFreedesktopFileTypes("", "/usr/bin/korvel", kTypes));
}

}  // namespace
}  // namespace korvel::os
