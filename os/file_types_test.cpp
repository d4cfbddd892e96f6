#include "os/file_types.h"

#include <png.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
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
  EXPECT_EQ(DesktopEntryText("/usr/bin/korvel", false, kTypes),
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

std::string TextOf(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWholeFileForTest(path);
  return {bytes.begin(), bytes.end()};
}

// Pictures whose pixels tell the size and the icon they were drawn for.
uint32_t SolidColour(int32_t size, uint32_t icon) {
  return 0x80000000u | icon << 16 | static_cast<uint32_t>(size);
}
IconImage SolidProgramIcon(int32_t size) {
  return {size, std::vector<uint32_t>(static_cast<size_t>(size * size), SolidColour(size, 1))};
}
IconImage SolidDatafileIcon(int32_t size) {
  return {size, std::vector<uint32_t>(static_cast<size_t>(size * size), SolidColour(size, 2))};
}
IconImage MissesSize48(int32_t size) {
  const int32_t drawn = size == 48 ? 47 : size;
  return {drawn, std::vector<uint32_t>(static_cast<size_t>(drawn * drawn), 0xFF000000u)};
}

const std::vector<FileTypeEntry> kTypesWithIcons = {
    {"application/x-korvel-datafile", "Korvel Document", "*.kvl", SolidDatafileIcon},
    {"application/x-korvel-vosk", "Korvel Vosk Document", "*.vsk", nullptr},
};

TEST(FreedesktopFileTypes, TheEntryNamesTheProgramsIconAndThePackageEachTypesIcon) {
  // The entry without an icon is the one the test above reads whole.
  std::string entry = DesktopEntryText("/usr/bin/korvel", false, kTypesWithIcons);
  entry.insert(entry.find("Terminal=false\n"), "Icon=korvel\n");
  EXPECT_EQ(DesktopEntryText("/usr/bin/korvel", true, kTypesWithIcons), entry);
  // Only the type that has an icon names it, after its pattern.
  std::string package = MimePackageText(kTypes);
  package.insert(package.find("  </mime-type>\n"),
                 "    <icon name=\"application-x-korvel-datafile\"/>\n");
  EXPECT_EQ(MimePackageText(kTypesWithIcons), package);
  EXPECT_EQ(IconThemePath(16, "apps", "korvel"), "icons/hicolor/16x16/apps/korvel.png");
}

// What a PNG file says of itself: its header's size and format, and its pixels read back.
struct PngFacts {
  bool read = false;
  uint32_t width = 0;
  uint32_t height = 0;
  int bitDepth = 0;
  int colourType = 0;
  std::vector<uint32_t> argb;
};

uint32_t BigEndianWord(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
         static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

PngFacts ReadPngFacts(const std::string& path) {
  PngFacts facts;
  const std::vector<uint8_t> bytes = ReadWholeFileForTest(path);
  // The signature, then the IHDR chunk: length, type, width, height, depth, colour type.
  const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 33 || !std::equal(std::begin(signature), std::end(signature), bytes.begin()) ||
      std::string(bytes.begin() + 12, bytes.begin() + 16) != "IHDR") {
    return facts;
  }
  facts.width = BigEndianWord(bytes, 16);
  facts.height = BigEndianWord(bytes, 20);
  facts.bitDepth = bytes[24];
  facts.colourType = bytes[25];
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return facts;
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  facts.read = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    facts.argb.push_back(static_cast<uint32_t>(rgba[i + 3]) << 24 |
                         static_cast<uint32_t>(rgba[i]) << 16 |
                         static_cast<uint32_t>(rgba[i + 1]) << 8 | rgba[i + 2]);
  }
  return facts;
}

// Every size from 16 to 256, for the program and for each type that has an icon, as an 8-bit
// RGBA PNG of exactly that size holding what was drawn for that size; and an entry that
// desktop-file-validate (desktop-file-utils, from scripts/install-deps) accepts.
TEST(FreedesktopFileTypes, IconsAreWrittenAtEveryThemeSizeBeforeTheEntryThatNamesThem) {
  ScratchFolderForTest folder;
  const std::string data = folder.PathOf("data/");
  ASSERT_TRUE(WriteFreedesktopFileTypes(data, "/usr/bin/korvel", SolidProgramIcon,
                                        kTypesWithIcons));
  struct Icon {
    const char* context;
    const char* name;
    uint32_t icon;
  };
  const Icon icons[] = {{"apps", "korvel", 1}, {"mimetypes", "application-x-korvel-datafile", 2}};
  for (const Icon& icon : icons) {
    for (int32_t size : {16, 22, 24, 32, 48, 64, 128, 256}) {
      const std::string path = data + "icons/hicolor/" + std::to_string(size) + "x" +
                               std::to_string(size) + "/" + icon.context + "/" + icon.name +
                               ".png";
      const PngFacts facts = ReadPngFacts(path);
      ASSERT_TRUE(facts.read) << path;
      EXPECT_EQ(facts.width, static_cast<uint32_t>(size)) << path;
      EXPECT_EQ(facts.height, static_cast<uint32_t>(size)) << path;
      EXPECT_EQ(facts.bitDepth, 8) << path;
      EXPECT_EQ(facts.colourType, PNG_COLOR_TYPE_RGB_ALPHA) << path;
      ASSERT_EQ(facts.argb.size(), static_cast<size_t>(size * size)) << path;
      EXPECT_EQ(facts.argb.front(), SolidColour(size, icon.icon)) << path;
      EXPECT_EQ(facts.argb.back(), SolidColour(size, icon.icon)) << path;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(data + "icons/hicolor/16x16/mimetypes/"
                                              "application-x-korvel-vosk.png"));
  EXPECT_EQ(TextOf(data + kDesktopEntryPath),
            DesktopEntryText("/usr/bin/korvel", true, kTypesWithIcons));

  errno = 0;
  EXPECT_TRUE(RunProgramAndWait("desktop-file-validate", {data + kDesktopEntryPath}))
      << (errno == ENOENT ? "desktop-file-validate is missing: run scripts/install-deps"
                          : "desktop-file-validate refused the entry");

  // Drawn the same again, no icon is rewritten.
  const std::string largest = data + IconThemePath(256, "apps", "korvel");
  struct stat before {};
  ASSERT_EQ(stat(largest.c_str(), &before), 0);
  ASSERT_TRUE(WriteFreedesktopFileTypes(data, "/usr/bin/korvel", SolidProgramIcon,
                                        kTypesWithIcons));
  struct stat after {};
  ASSERT_EQ(stat(largest.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

// An icon that does not come at the size asked is refused, and no entry names it.
TEST(FreedesktopFileTypes, AnIconDrawnAtAnotherSizeIsRefusedAndNoEntryIsWritten) {
  ScratchFolderForTest folder;
  const std::string data = folder.PathOf("data/");
  EXPECT_FALSE(WriteFreedesktopFileTypes(data, "/usr/bin/korvel", MissesSize48, kTypes));
  EXPECT_FALSE(std::filesystem::exists(data + kDesktopEntryPath));
  EXPECT_FALSE(std::filesystem::exists(data + IconThemePath(48, "apps", "korvel")));
}

TEST(FreedesktopFileTypes, FilesAreRewrittenAndCachesRebuiltOnlyWhenTheyChange) {
  ScratchFolderForTest folder;
  const std::string data = folder.PathOf("data/");
  ASSERT_TRUE(WriteFreedesktopFileTypes(data, "/usr/bin/korvel", nullptr, kTypes));
  // update-mime-database made the type known.
  EXPECT_TRUE(std::filesystem::exists(data + "mime/application/x-korvel-datafile.xml"));
  EXPECT_TRUE(std::filesystem::exists(data + "applications/mimeinfo.cache"));

  struct stat entry {};
  struct stat package {};
  ASSERT_EQ(stat((data + kDesktopEntryPath).c_str(), &entry), 0);
  ASSERT_EQ(stat((data + kMimePackagePath).c_str(), &package), 0);
  std::filesystem::remove(data + "applications/mimeinfo.cache");
  ASSERT_TRUE(WriteFreedesktopFileTypes(data, "/usr/bin/korvel", nullptr, kTypes));
  struct stat entryAgain {};
  struct stat packageAgain {};
  ASSERT_EQ(stat((data + kDesktopEntryPath).c_str(), &entryAgain), 0);
  ASSERT_EQ(stat((data + kMimePackagePath).c_str(), &packageAgain), 0);
  EXPECT_EQ(entryAgain.st_ino, entry.st_ino);
  EXPECT_EQ(packageAgain.st_ino, package.st_ino);
  EXPECT_FALSE(std::filesystem::exists(data + "applications/mimeinfo.cache"));

  // A moved program rewrites the entry alone.
  ASSERT_TRUE(WriteFreedesktopFileTypes(data, "/opt/korvel", nullptr, kTypes));
  ASSERT_EQ(stat((data + kDesktopEntryPath).c_str(), &entryAgain), 0);
  ASSERT_EQ(stat((data + kMimePackagePath).c_str(), &packageAgain), 0);
  EXPECT_NE(entryAgain.st_ino, entry.st_ino);
  EXPECT_EQ(packageAgain.st_ino, package.st_ino);
  EXPECT_TRUE(std::filesystem::exists(data + "applications/mimeinfo.cache"));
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
  ASSERT_TRUE(WriteFreedesktopFileTypes(data, "/usr/bin/korvel", nullptr, kTypes));
  EXPECT_EQ(TextOf(victim), "keep");
  for (const char* name : {kDesktopEntryPath, kMimePackagePath}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(data + name)))
        << name;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(data + name + ".new")))
        << name;
  }
  EXPECT_EQ(TextOf(data + kDesktopEntryPath), DesktopEntryText("/usr/bin/korvel", false, kTypes));
  EXPECT_EQ(TextOf(data + kMimePackagePath), MimePackageText(kTypes));
}

// The desktop's tools read the files as other users: they are 0644 even under a umask that
// would keep them private.
TEST(FreedesktopFileTypes, TheFilesAreReadableByAllWhateverTheUmask) {
  ScratchFolderForTest folder;
  const std::string data = folder.PathOf("data/");
  const mode_t saved = umask(077);
  const bool written = WriteFreedesktopFileTypes(data, "/usr/bin/korvel", nullptr, kTypes);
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
    EXPECT_FALSE(WriteFreedesktopFileTypes(data, "/usr/bin/korvel", nullptr, kTypes));
  }
  EXPECT_FALSE(
      WriteFreedesktopFileTypes(folder.PathOf("other/"), "/usr/bin/k\xff", nullptr, kTypes));
  EXPECT_FALSE(std::filesystem::exists(folder.PathOf("other")));
  EXPECT_FALSE(WriteFreedesktopFileTypes("", "/usr/bin/korvel", nullptr, kTypes));
}

}  // namespace
}  // namespace korvel::os
