#include "addin/interchange_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
