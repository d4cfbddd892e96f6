/*
 * Checks the file layer against real files, folders, fifos and locks in a scratch folder. Failures
 * are judged twice, by the false result and by the system error number left in the error state, so
 * a test that goes on after an expected failure clears that state first. Lock tests fork child
 * processes, because the rules concern other processes; a child reports back through its exit
 * status or a pipe. Cases about denied writing drop root's rights for a limited scope, as root
 * would pass the permission check.
 */
#include "foundation/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/error_state.h"
#include "os/headless/headless.h"
#include "testing/scratch_folder.h"

namespace korvel {
namespace {

// Root may write any file; the read-only cases run with the rights of "nobody" for the
// time of the guard.
class WithoutRootRights {
 public:
  // The group changes first, because once the user is no longer root the process may not change
  // its group. Only the effective ids change, which is what lets the destructor return to root.
  WithoutRootRights() : wasRoot_(geteuid() == 0) {
    if (wasRoot_) {
      EXPECT_EQ(setegid(65534), 0);
      EXPECT_EQ(seteuid(65534), 0);
    }
  }
  ~WithoutRootRights() {
    if (wasRoot_) {
      // Reverse order of the constructor: the user must be root again before the group can be set
      // back.
      EXPECT_EQ(seteuid(0), 0);
      EXPECT_EQ(setegid(0), 0);
    }
  }
  WithoutRootRights(const WithoutRootRights&) = delete;
  WithoutRootRights& operator=(const WithoutRootRights&) = delete;

 private:
  // False when the tests run as an ordinary user; both ends of the guard then do nothing.
  bool wasRoot_;
};

// ASSERT_TRUE leaves only this helper, not the calling test, so a missing error is reported once
// and the number checks are skipped.
void ExpectSystemError(int number) {
  ASSERT_TRUE(ErrorPending());
  EXPECT_EQ(GetErrorState().errorCode, kSystemError);
  EXPECT_EQ(GetErrorState().systemErrorNumber, number);
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

TEST(FileOperations, ReadExactlyOrFailWithTheShortReadNumber) {
  ScratchFolderForTest folder;
  FileHandle file = kNoFile;
  bool writing = false;
  ASSERT_TRUE(OpenExistingFile(true, &writing, folder.Make("f", Bytes({1, 2, 3, 4, 5})), &file));
  EXPECT_TRUE(writing);
  std::vector<uint8_t> buffer(3);
  ASSERT_TRUE(ReadFileBytes(file, buffer));
  EXPECT_EQ(buffer, Bytes({1, 2, 3}));
  int64_t position = 0;
  ASSERT_TRUE(GetFilePosition(file, &position));
  EXPECT_EQ(position, 3);
  EXPECT_FALSE(ErrorPending());
  // The first read left the position at 3 of 5, so this one gets two bytes and then the end of the
  // file, which sets no errno.
  EXPECT_FALSE(ReadFileBytes(file, buffer));  // two bytes were left
  ExpectSystemError(kUnknownSystemErrorNumber);
  CloseFileHandle(file);
}

TEST(FileOperations, WritesAndPositionsRoundTrip) {
  ScratchFolderForTest folder;
  std::string path = folder.Make("f", std::string());
  FileHandle file = kNoFile;
  bool writing = false;
  ASSERT_TRUE(OpenExistingFile(true, &writing, path, &file));
  ASSERT_TRUE(WriteFileBytes(file, Bytes({9, 8, 7, 6})));
  ASSERT_TRUE(SetFilePosition(file, 1));
  // Overwrites the byte at position 1 in place: 9 8 7 6 becomes 9 0 7 6 and the length stays 4.
  ASSERT_TRUE(WriteFileBytes(file, Bytes({0})));
  int64_t length = 0;
  ASSERT_TRUE(GetFileLength(file, &length));
  EXPECT_EQ(length, 4);
  CloseFileHandle(file);
  EXPECT_EQ(ReadWholeFileForTest(path), Bytes({9, 0, 7, 6}));

  // EBADF depends on the closed number not being in use again, so nothing between the close and
  // this line may leave a descriptor open.
  EXPECT_FALSE(SetFilePosition(file, 0));  // closed
  ExpectSystemError(EBADF);
}

TEST(FileOperations, ANegativePositionIsRefused) {
  ScratchFolderForTest folder;
  FileHandle file = kNoFile;
  ASSERT_TRUE(OpenFileForReading(folder.Make("f", std::string("abc")), &file));
  EXPECT_FALSE(SetFilePosition(file, -1));
  ExpectSystemError(EINVAL);
  CloseFileHandle(file);
}

TEST(FileOperations, LengthsOfTwoGibibytesAndMoreAreAnswered) {
  ScratchFolderForTest folder;
  std::string path = folder.Make("big", std::string());
  // 3 << 30 is 3221225472, above the largest signed 32-bit value, 2147483647, so a length or
  // position cut to 32 bits would show.
  ASSERT_EQ(truncate(path.c_str(), 3LL << 30), 0);  // sparse: no disk room is taken
  FileHandle file = kNoFile;
  ASSERT_TRUE(OpenFileForReading(path, &file));
  int64_t length = 0;
  ASSERT_TRUE(GetFileLength(file, &length));
  EXPECT_EQ(length, 3LL << 30);
  ASSERT_TRUE(SetFilePosition(file, (3LL << 30) - 1));
  // Starts at 1 so that the 0 read from the hole proves that a byte was stored.
  uint8_t last = 1;
  ASSERT_TRUE(ReadFileBytes(file, {&last, 1}));
  EXPECT_EQ(last, 0);
  CloseFileHandle(file);
}

TEST(FileOperations, TruncateLeavesThePositionAndReservesTheRoomItAdds) {
  ScratchFolderForTest folder;
  std::string path = folder.Make("f", Bytes({1, 2, 3, 4, 5, 6}));
  FileHandle file = kNoFile;
  bool writing = false;
  ASSERT_TRUE(OpenExistingFile(true, &writing, path, &file));
  // Position 5 lies beyond the coming end at 2, which shows that the position is put back even
  // when it falls outside the file.
  ASSERT_TRUE(SetFilePosition(file, 5));
  ASSERT_TRUE(TruncateFileAt(file, 2));
  int64_t position = 0;
  int64_t length = 0;
  ASSERT_TRUE(GetFilePosition(file, &position));
  ASSERT_TRUE(GetFileLength(file, &length));
  EXPECT_EQ(position, 5);
  EXPECT_EQ(length, 2);

  constexpr int64_t kGrown = 1 << 20;
  ASSERT_TRUE(TruncateFileAt(file, kGrown));
  ASSERT_TRUE(GetFilePosition(file, &position));
  EXPECT_EQ(position, 5);
  struct stat info {};
  ASSERT_EQ(fstat(file, &info), 0);
  EXPECT_EQ(info.st_size, kGrown);
  // st_blocks counts units of 512 bytes, so at least 2048 are needed for 1048576 bytes. A file
  // grown by ftruncate alone would have the size but not the blocks.
  EXPECT_GE(static_cast<int64_t>(info.st_blocks) * 512, kGrown);
  CloseFileHandle(file);
  std::vector<uint8_t> content = ReadWholeFileForTest(path);
  ASSERT_EQ(content.size(), static_cast<size_t>(kGrown));
  EXPECT_EQ(content[0], 1);
  EXPECT_EQ(content[1], 2);
  // This byte held 3 before the cut; growing again must give zero, not the old content.
  EXPECT_EQ(content[2], 0);
}

TEST(OpenExistingFile, FallsBackToReadingWhenWritingIsDenied) {
  ScratchFolderForTest folder;
  // The folder must let other users through, or the open below would fail on the folder instead of
  // on the file's own mode.
  ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
  std::string path = folder.Make("locked.kvl", Bytes({42}));
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  FileHandle file = kNoFile;
  // Starts true, so the check for false proves that the fallback cleared it.
  bool writing = true;
  {
    // The guard covers the open alone. Rights are checked when a file is opened, so the descriptor
    // still reads after root is restored.
    WithoutRootRights nobody;
    ASSERT_TRUE(OpenExistingFile(true, &writing, path, &file));
  }
  EXPECT_FALSE(writing);
  EXPECT_FALSE(ErrorPending());
  uint8_t byte = 0;
  ASSERT_TRUE(ReadFileBytes(file, {&byte, 1}));
  EXPECT_EQ(byte, 42);
  CloseFileHandle(file);
}

TEST(OpenExistingFile, OtherFailuresPostTheSystemError) {
  ScratchFolderForTest folder;
  ASSERT_EQ(mkfifo(folder.PathOf("fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    bool wantWrite;
    int number;
  };
  // A folder is refused by two routes: open itself rejects it for writing, while for reading it
  // opens and the type check finds it. The explicit length 3 keeps the text after the NUL, which a
  // plain literal would lose.
  const Case cases[] = {
      {folder.PathOf("missing.kvl"), true, ENOENT},
      {folder.PathOf("missing.kvl"), false, ENOENT},
      {folder.Path(), false, EISDIR},
      {folder.Path(), true, EISDIR},
      {folder.PathOf("fifo"), false, EINVAL},  // must not block waiting for a writer
      {folder.Path() + std::string(kMaxPathBytes, 'a'), false, ENAMETOOLONG},
      {folder.Path() + std::string("a\0b", 3), true, EINVAL},
  };
  for (const Case& c : cases) {
    // Without this, the error of the case before could pass for this one's.
    ClearError();
    FileHandle file = kNoFile;
    bool writing = false;
    EXPECT_FALSE(OpenExistingFile(c.wantWrite, &writing, c.path, &file)) << c.path;
    EXPECT_EQ(file, kNoFile);
    ExpectSystemError(c.number);
  }
}

// Runs body in a child process and answers its exit status.
template <typename Body>
int InChildProcess(Body body) {
  // The child leaves by _exit, so it runs no destructors or exit handlers of the test program it
  // was copied from. A child ended by a signal gives -1, which no exit status can equal.
  pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Answers 0 for a lock taken, 1 for one held elsewhere, 2 when the file does not open and 3 for
// another failure. A lock taken here ends with the child process.
int TryWriteLock(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR);
  if (fd < 0) return 2;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
  return errno == EAGAIN || errno == EACCES ? 1 : 3;
}

TEST(OpenExistingFile, AFileAnotherProcessWritesIsInUse) {
  ScratchFolderForTest folder;
  std::string path = folder.Make("shared.kvl", Bytes({1}));
  // Two pipes keep the processes in step: the child reports on the first once it has tried the
  // lock, then holds it until a byte arrives on the second. No timing is involved.
  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t child = fork();
  if (child == 0) {
    int fd = open(path.c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    char byte = fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 'y' : 'n';
    (void)!write(ready[1], &byte, 1);
    (void)!read(release[0], &byte, 1);
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');

  FileHandle file = kNoFile;
  bool writing = false;
  EXPECT_FALSE(OpenExistingFile(true, &writing, path, &file));
  ExpectSystemError(EBUSY);
  EXPECT_EQ(file, kNoFile);

  // Reading stays possible.
  ClearError();
  ASSERT_TRUE(OpenExistingFile(false, &writing, path, &file));
  EXPECT_FALSE(writing);
  CloseFileHandle(file);

  (void)!write(release[1], "x", 1);
  // Waiting for the child's end guarantees that its lock is gone before the file is opened for
  // writing again.
  waitpid(child, nullptr, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);

  ClearError();
  ASSERT_TRUE(OpenExistingFile(true, &writing, path, &file));
  EXPECT_TRUE(writing);
  CloseFileHandle(file);
}

TEST(OpenExistingFile, OurWriteLockHoldsUntilThatFileIsClosed) {
  ScratchFolderForTest folder;
  std::string path = folder.Make("mine.kvl", Bytes({1}));
  FileHandle file = kNoFile;
  bool writing = false;
  ASSERT_TRUE(OpenExistingFile(true, &writing, path, &file));
  // Reading the same file and closing that descriptor must not drop the lock.
  FileHandle reader = kNoFile;
  ASSERT_TRUE(OpenFileForReading(path, &reader));
  CloseFileHandle(reader);
  // The child inherits our descriptor, but TryWriteLock opens the path anew. That makes it a
  // different owner, so the lock conflicts and the status is 1; after the close below it is 0.
  EXPECT_EQ(InChildProcess([&] { return TryWriteLock(path); }), 1);
  CloseFileHandle(file);
  EXPECT_EQ(InChildProcess([&] { return TryWriteLock(path); }), 0);
}

// A new file is locked as an opened one is; a file held by another open, in this process
// or another, is reported in use without being opened for writing.
TEST(WriteLocks, ANewFileLockedAndAHeldPathReportInUse) {
  ScratchFolderForTest folder;
  std::string path = folder.Make("held.kvl", Bytes({1}));
  EXPECT_TRUE(CheckFileNotHeldForWriting(path));
  EXPECT_TRUE(CheckFileNotHeldForWriting(folder.PathOf("missing.kvl")));
  // Opened directly, so that no lock exists until LockFileForWriting takes it.
  FileHandle file = open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(file, 0);
  ASSERT_TRUE(LockFileForWriting(file));
  EXPECT_EQ(InChildProcess([&] { return TryWriteLock(path); }), 1);
  // The check opens the path itself, so even a lock of this same process blocks it.
  EXPECT_FALSE(CheckFileNotHeldForWriting(path));
  ExpectSystemError(EBUSY);
  ClearError();
  FileHandle second = open(path.c_str(), O_RDWR | O_CLOEXEC);
  EXPECT_FALSE(LockFileForWriting(second));
  ExpectSystemError(EBUSY);
  ClearError();
  EXPECT_TRUE(IsSameFile(file, second));
  EXPECT_TRUE(IsFileAtPath(second, path));
  EXPECT_FALSE(IsFileAtPath(second, folder.PathOf("missing.kvl")));
  // Both descriptors must be closed before the last check, which expects the path to be free.
  close(second);
  close(file);
  EXPECT_TRUE(CheckFileNotHeldForWriting(path));
}

TEST(GetProgramFolder, IsTheBackendsFolder) {
  os::Headless().SetProgramFolder("/opt/korvel/bin");
  std::string folder;
  // The folder is set without a final slash and must come back with one.
  ASSERT_TRUE(GetProgramFolder(&folder));
  EXPECT_EQ(folder, "/opt/korvel/bin/");
}

}  // namespace
}  // namespace korvel
