#include "addin/interchange_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "addin/selection.h"
#include "addin/send_state.h"
#include "addin/testing/golden_sheets.h"
#include "addin/testing/send_capture.h"
#include "addin/testing/session_fixture.h"
#include "addin/testing/stream_check.h"

namespace tolvex::test_host {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

unsigned Permissions(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

TEST(NameGivenFile, AppendsTheExtensionToTheLastComponentOnly) {
  const std::string here = fs::current_path().string() + "/";
  struct Case {
    std::string given;
    std::string written;
  };
  const Case cases[] = {
      {"data", here + "data.VSK"},
      {"book.d/data", here + "book.d/data.VSK"},  // a dot in a folder keeps no name
      {"/srv/a.vsk", "/srv/a.vsk"},
      {"/srv/a.VsK", "/srv/a.VsK"},
      {"/srv/notes.txt", "/srv/notes.txt.VSK"},
      {"/home/ann/.bashrc", "/home/ann/.bashrc.VSK"},
      {"/srv/a.vsk.old", "/srv/a.vsk.old.VSK"},
      {"/srv/x.vs", "/srv/x.vs.VSK"},
  };
  for (const Case& c : cases) {
    std::string name = c.given;
    EXPECT_EQ(NameGivenFile(&name), kNoFailure) << c.given;
    EXPECT_EQ(name, c.written);
  }
  for (std::string bad : {std::string("/srv/"), std::string("/srv/a\0b.vsk", 12),
                          std::string(4092, 'a'), std::string()}) {
    EXPECT_EQ(NameGivenFile(&bad), kInvalidName) << bad.size();
  }
}

class InterchangeFiles : public SessionTest {
 protected:
  void LoadTwoColumns() {
    LoadTwoColumnSheet(&host);
    Collect(true);
  }

  void LoadSheetW() {
    LoadMergedSheet(&host);
    Collect(false);
  }

  void Collect(bool names) {
    ClearSendState();
    SetFirstRowHoldsNames(names);
    ASSERT_EQ(CollectSelectionColumns(), kNoFailure);
  }

  FailureCode WriteTo(const fs::path& name, bool merge = false) {
    GetSendState().outputFileName = name.string();
    GetSendState().merge = merge;
    return WriteInterchangeFile();
  }

  fs::path Work() const { return session.Work(); }
};

TEST_F(InterchangeFiles, TemporaryFilesTakeNewUniqueNames) {
  LoadTwoColumns();
  std::vector<std::string> written;
  for (int send = 0; send < 2; ++send) {
    GetSendState().outputFileName.clear();
    ASSERT_EQ(WriteInterchangeFile(), kNoFailure);
    written.push_back(GetSendState().outputFileName);
  }
  ASSERT_NE(written[0], written[1]);
  for (const std::string& path : written) {
    EXPECT_EQ(fs::path(path).parent_path(), session.TemporaryFolder());
    const std::string name = fs::path(path).filename().string();
    EXPECT_EQ(name.size(), 3u + 6u + 4u) << name;
    EXPECT_TRUE(name.starts_with("XKV") && name.ends_with(".VSK")) << name;
    EXPECT_EQ(Permissions(path), 0600u);
    EXPECT_EQ(ReadFileBytes(path), GoldenStream("send_two_columns.vsk"));
  }
  EXPECT_EQ(FolderEntries(session.TemporaryFolder()).size(), 2u);
}

TEST_F(InterchangeFiles, AFormulaNamingADotfileGetsAFileBesideIt) {
  LoadTwoColumns();
  WriteText(Work() / ".bashrc", "alias ls='rm -rf'\n");
  ASSERT_EQ(WriteTo(Work() / ".bashrc"), kNoFailure);
  EXPECT_EQ(GetSendState().outputFileName, (Work() / ".bashrc.VSK").string());
  EXPECT_EQ(ReadFileBytes((Work() / ".bashrc").string()),
            Bytes({'a', 'l', 'i', 'a', 's', ' ', 'l', 's', '=', '\'', 'r', 'm', ' ', '-', 'r', 'f',
                   '\'', '\n'}));
  EXPECT_EQ(ReadFileBytes((Work() / ".bashrc.VSK").string()), GoldenStream("send_two_columns.vsk"));
  EXPECT_EQ(FolderEntries(Work()), (std::vector<std::string>{".bashrc", ".bashrc.VSK"}));
}

// Nothing but a regular file that begins as a stream is ever replaced.
TEST_F(InterchangeFiles, AnExistingFileThatIsNoStreamIsRefusedAndKept) {
  LoadTwoColumns();
  WriteText(Work() / "notes.vsk", "Vos: dear diary");
  WriteText(Work() / "empty.vsk", "");
  fs::create_directory(Work() / "folder.vsk");
  WriteBytes(Work() / "real.vsk", GoldenStream("send_one_row.vsk"));
  fs::create_symlink(Work() / "real.vsk", Work() / "link.vsk");
  for (const char* name : {"notes.vsk", "empty.vsk", "folder.vsk", "link.vsk"}) {
    EXPECT_EQ(WriteTo(Work() / name), kNotInterchangeFile) << name;
  }
  EXPECT_EQ(ReadFileBytes((Work() / "notes.vsk").string()),
            Bytes({'V', 'o', 's', ':', ' ', 'd', 'e', 'a', 'r', ' ', 'd', 'i', 'a', 'r', 'y'}));
  EXPECT_EQ(ReadFileBytes((Work() / "real.vsk").string()), GoldenStream("send_one_row.vsk"));
  EXPECT_TRUE(fs::is_symlink(Work() / "link.vsk"));
  EXPECT_EQ(FolderEntries(Work()), (std::vector<std::string>{"empty.vsk", "folder.vsk", "link.vsk",
                                                             "notes.vsk", "real.vsk"}));
}

TEST_F(InterchangeFiles, AnExistingStreamIsReplacedWholeWithItsPermissions) {
  LoadTwoColumns();
  WriteBytes(Work() / "old.vsk", GoldenStream("send_one_row.vsk"));
  fs::permissions(Work() / "old.vsk", fs::perms(0640));
  ASSERT_EQ(WriteTo(Work() / "old.vsk"), kNoFailure);
  EXPECT_EQ(ReadFileBytes((Work() / "old.vsk").string()), GoldenStream("send_two_columns.vsk"));
  EXPECT_EQ(Permissions(Work() / "old.vsk"), 0640u);
  EXPECT_EQ(FolderEntries(Work()), (std::vector<std::string>{"old.vsk"}));
}

// The check runs as a user who may read the file but not write it (root may write anything).
TEST_F(InterchangeFiles, AStreamTheUserMayNotWriteIsRefused) {
  LoadTwoColumns();
  fs::permissions(session.Folder(), fs::perms(0755));
  fs::permissions(Work(), fs::perms(0777));
  WriteBytes(Work() / "shared.vsk", GoldenStream("send_one_row.vsk"));
  fs::permissions(Work() / "shared.vsk", fs::perms(0444));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(100);
    _exit(WriteTo(Work() / "shared.vsk") & 0xFF);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kAccessDenied);
  EXPECT_EQ(ReadFileBytes((Work() / "shared.vsk").string()), GoldenStream("send_one_row.vsk"));
  EXPECT_EQ(FolderEntries(Work()), (std::vector<std::string>{"shared.vsk"}));
}

// A file-size limit stops the write part way: the old file stays as it was.
TEST_F(InterchangeFiles, AWriteStoppedByTheFileSizeLimitLeavesTheOldFileWhole) {
  LoadTwoColumns();
  const Bytes old = GoldenStream("send_one_row.vsk");
  WriteBytes(Work() / "old.vsk", old);
  FailureCode failure = kNoFailure;
  {
    const FileSizeLimit limit(100);
    failure = WriteTo(Work() / "old.vsk");
  }
  EXPECT_EQ(failure, kDiskFull);
  EXPECT_EQ(ReadFileBytes((Work() / "old.vsk").string()), old);
  EXPECT_EQ(FolderEntries(Work()), (std::vector<std::string>{"old.vsk"}));
}

TEST_F(InterchangeFiles, AMergeNeedsAWholeStreamToJoin) {
  LoadSheetW();
  EXPECT_EQ(WriteTo(Work() / "missing.vsk", true), kFileNotFound);
  EXPECT_EQ(WriteTo("", true), kFileNotFound);
  Bytes cut = GoldenStream("send_two_columns.vsk");
  cut.pop_back();
  WriteBytes(Work() / "cut.vsk", cut);
  WriteText(Work() / "notes.vsk", "dear diary");
  fs::create_directory(Work() / "folder.vsk");
  for (const char* name : {"cut.vsk", "notes.vsk", "folder.vsk"}) {
    EXPECT_EQ(WriteTo(Work() / name, true), kIncompleteInterchangeFile) << name;
  }
  EXPECT_EQ(ReadFileBytes((Work() / "cut.vsk").string()), cut);
  EXPECT_EQ(FolderEntries(Work()),
            (std::vector<std::string>{"cut.vsk", "folder.vsk", "notes.vsk"}));
  EXPECT_TRUE(FolderEntries(session.TemporaryFolder()).empty());
}

// The merged group's relation takes the smallest id that the file leaves free: 2 after the
// first send's 1, then 3, so no variable ever joins another group's relation.
TEST_F(InterchangeFiles, AMergedGroupTakesTheSmallestFreeRelationId) {
  WriteBytes(Work() / "book.vsk", GoldenStream("send_two_columns.vsk"));
  fs::permissions(Work() / "book.vsk", fs::perms(0604));
  LoadSheetW();
  ASSERT_EQ(WriteTo(Work() / "book.vsk", true), kNoFailure);
  EXPECT_EQ(ReadFileBytes((Work() / "book.vsk").string()), GoldenStream("merge_two_groups.vsk"));
  EXPECT_EQ(Permissions(Work() / "book.vsk"), 0604u);
  ASSERT_EQ(WriteTo(Work() / "book.vsk", true), kNoFailure);
  CheckedStream stream;
  std::string problem;
  ASSERT_TRUE(CheckSendStream(ReadFileBytes((Work() / "book.vsk").string()), &stream, &problem))
      << problem;
  ASSERT_EQ(stream.groups.size(), 3u);
  EXPECT_EQ(stream.groups[2].relationId, 3);
  EXPECT_EQ(stream.groups[2].variables[0].relationId, 3);
  EXPECT_FALSE(stream.groups[2].open);
  EXPECT_EQ(FolderEntries(Work()), (std::vector<std::string>{"book.vsk"}));
}

// A number of the stream in each of its forms (the first byte decides it): the one-byte form
// up to 0xEF, the two-byte form 0xF0-0xF7 (its low 3 bits in the first byte, the rest in the
// second), 0xF8 to 0xFC with 2 to 32 little-endian bytes of which the low 32 bits count, and
// the escape 0xFD, whose own number gives the width.
enum class NumberForm : uint8_t { OneByte, TwoBytes, Wide, Escape, EscapeOfTwoBytes };

struct FormCase {
  const char* what;
  NumberForm form;
  int width;  // Wide: the bytes after the first, 2 to 32; Escape: the width number, 0 to 14
};

Bytes Encoded(const FormCase& c, uint32_t value) {
  switch (c.form) {
    case NumberForm::OneByte:
      return {static_cast<uint8_t>(value)};
    case NumberForm::TwoBytes:
      return {static_cast<uint8_t>(0xF0 + (value & 7)), static_cast<uint8_t>(value >> 3)};
    default:
      break;
  }
  Bytes out;
  size_t bytes = 0;
  if (c.form == NumberForm::Wide) {
    // 0xF8 is followed by 2 bytes, each first byte after it by twice as many.
    out = {static_cast<uint8_t>(0xF8 + std::countr_zero(static_cast<unsigned>(c.width)) - 1)};
    bytes = static_cast<size_t>(c.width);
  } else {
    out = {0xFD};
    if (c.form == NumberForm::Escape) {
      out.push_back(static_cast<uint8_t>(c.width));
    } else {
      out.push_back(static_cast<uint8_t>(0xF0 + (c.width & 7)));
      out.push_back(static_cast<uint8_t>(c.width >> 3));
    }
    bytes = c.width <= 3 ? 1 : size_t{1} << (c.width - 3);
  }
  for (size_t i = 0; i < bytes; ++i) {
    out.push_back(i < 4 ? static_cast<uint8_t>(value >> (8 * i)) : uint8_t{0});
  }
  return out;
}

// A stream whose every number (the level, the name's kind and length, the relation's type
// code and id) takes the case's form: a top object named by 300 characters (200 where the
// form holds one byte), holding a relation of id 1. A group merged into it must take the
// relation id 2.
Bytes StreamOfForm(const FormCase& c) {
  const bool oneByte =
      c.form == NumberForm::OneByte || (c.form == NumberForm::Escape && c.width <= 3);
  const uint32_t length = oneByte ? 200 : 300;
  Bytes out = {'V', 'o', 's', 'k', 0x02};
  auto put = [&out](const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); };
  put(Encoded(c, 1));
  out.insert(out.end(), {0x02, 0x44});
  put(Encoded(c, 8));
  put(Encoded(c, length));
  out.insert(out.end(), length, 'n');
  out.insert(out.end(), {0x28, 0x1E});
  put(Encoded(c, 2));
  put(Encoded(c, 1));
  out.insert(out.end(), {0x17, 0x2D, 0x07, 0x01});
  return out;
}

// Merging reads every number of the file it joins, whatever its form: the merged file is the
// old one less its last three bytes, then the group of merge_two_groups.vsk, relation id 2.
TEST_F(InterchangeFiles, AMergeReadsEveryFormOfNumber) {
  const FormCase cases[] = {
      {"one byte", NumberForm::OneByte, 0},
      {"two bytes", NumberForm::TwoBytes, 0},
      {"0xF8 and 2 bytes", NumberForm::Wide, 2},
      {"0xF9 and 4 bytes", NumberForm::Wide, 4},
      {"0xFA and 8 bytes", NumberForm::Wide, 8},
      {"0xFB and 16 bytes", NumberForm::Wide, 16},
      {"0xFC and 32 bytes", NumberForm::Wide, 32},
      {"escape to 1 byte", NumberForm::Escape, 0},
      {"escape to 1 byte, width 3", NumberForm::Escape, 3},
      {"escape to 2 bytes", NumberForm::Escape, 4},
      {"escape to 4 bytes", NumberForm::Escape, 5},
      {"escape to 2048 bytes", NumberForm::Escape, 14},
      {"escape whose width takes two bytes", NumberForm::EscapeOfTwoBytes, 6},
  };
  const Bytes first = GoldenStream("send_two_columns.vsk");
  const Bytes merged = GoldenStream("merge_two_groups.vsk");
  const Bytes group(merged.begin() + static_cast<std::ptrdiff_t>(first.size() - 3),
                    merged.end());
  LoadSheetW();
  for (const FormCase& c : cases) {
    const Bytes old = StreamOfForm(c);
    WriteBytes(Work() / "book.vsk", old);
    ASSERT_EQ(WriteTo(Work() / "book.vsk", true), kNoFailure) << c.what;
    Bytes expected(old.begin(), old.end() - 3);
    expected.insert(expected.end(), group.begin(), group.end());
    EXPECT_EQ(ReadFileBytes((Work() / "book.vsk").string()), expected) << c.what;
  }
}

TEST_F(InterchangeFiles, NoColumnsOrUnequalSpansWriteNothing) {
  ClearSendState();
  EXPECT_EQ(WriteInterchangeFile(), kNoCellsSelected);
  ClearSendState();
  ASSERT_EQ(ParseSelectionText("A1:A10,C1:C11"), kNoFailure);
  EXPECT_EQ(WriteInterchangeFile(), kRowCountsDiffer);
  EXPECT_EQ(WriteTo(Work() / "book.vsk"), kRowCountsDiffer);
  EXPECT_TRUE(FolderEntries(session.TemporaryFolder()).empty());
  EXPECT_TRUE(FolderEntries(Work()).empty());
}

// Only the files this add-in wrote, and only while their names still hold them.
TEST_F(InterchangeFiles, TheCleanUpDeletesOnlyTheAddInsOwnTemporaryFiles) {
  LoadTwoColumns();
  std::vector<std::string> written;
  for (int send = 0; send < 3; ++send) {
    GetSendState().outputFileName.clear();
    ASSERT_EQ(WriteInterchangeFile(), kNoFailure);
    written.push_back(GetSendState().outputFileName);
  }
  // The third name now holds another file.
  fs::remove(written[2]);
  WriteText(written[2], "someone else's");
  const fs::path temporary = session.TemporaryFolder();
  for (const char* foreign : {"x.vsk", "#y.vsk", "XKVabcdef.VSK", "z.VSK"}) {
    WriteText(temporary / foreign, "foreign");
  }
  DeleteTemporaryFiles();
  EXPECT_FALSE(fs::exists(written[0]));
  EXPECT_FALSE(fs::exists(written[1]));
  EXPECT_TRUE(fs::exists(written[2]));
  EXPECT_EQ(FolderEntries(temporary).size(), 5u);
  // A second clean-up has nothing left to do.
  DeleteTemporaryFiles();
  EXPECT_EQ(FolderEntries(temporary).size(), 5u);
}

}  // namespace
}  // namespace tolvex::test_host
