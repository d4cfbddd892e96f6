/*
 * Wraps POSIX descriptors in open, lock, transfer, position and length operations that report
 * failure through errno and the program's error state. Opens by path go through OpenRegularFile,
 * which leaves only errno, so its callers decide whether to post, fall back or ignore the failure.
 * Write locks go through TakeWriteLock, whose "unsupported" answer is forgiven by some callers and
 * not by others. Posting reads errno, so a cleanup call that comes between a failure and its
 * report must not be allowed to change the number.
 */
#include "foundation/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/error_state.h"
#include "os/system.h"

namespace korvel {

namespace {

FileState state;

// For numbers that no failed call has just left in errno, such as EBUSY for a held lock, or an
// error saved across a close.
void PostErrno(int number) {
  errno = number;
  PostLastSystemError();
}

// Answers an errno value, or 0 for a usable path. Without the NUL test, c_str() would end early
// and "a\0b" would open "a".
int PathTextProblem(const std::string& path) {
  if (path.size() > kMaxPathBytes) return ENAMETOOLONG;
  if (path.find('\0') != std::string::npos) return EINVAL;
  return 0;
}

// Opens without blocking on a fifo or a device, then keeps only regular files: a folder or
// a fifo named as a document gives an error, not a hang or a confusing read failure.
// Fails with errno set; posts nothing.
bool OpenRegularFile(const std::string& path, int flags, FileHandle* file) {
  if (int problem = PathTextProblem(path); problem != 0) {
    errno = problem;
    return false;
  }
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat info {};
  int error = 0;
  // The type is read from the descriptor, not the path, so the file tested is the one opened even
  // if the name is replaced meanwhile.
  if (fstat(fd, &info) != 0) {
    error = errno;
  } else if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    error = EINVAL;
  } else {
    // O_NONBLOCK served only the open. The other status flags are read first so that clearing this
    // one keeps them.
    int statusFlags = fcntl(fd, F_GETFL);
    if (statusFlags < 0 || fcntl(fd, F_SETFL, statusFlags & ~O_NONBLOCK) != 0) error = errno;
  }
  if (error != 0) {
    // close may overwrite errno, which the callers read next, so the first error is put back after
    // it.
    close(fd);
    errno = error;
    return false;
  }
  *file = fd;
  return true;
}

// Unsupported is kept apart from Failed so that LockForWriting can forgive it while
// TryLockFileForWriting still answers false.
enum class LockResult { Locked, HeldElsewhere, Unsupported, Failed };

// A write lock on the whole file, owned by this open file description (so closing another
// descriptor of the same file does not drop it).
LockResult TakeWriteLock(FileHandle file) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  // Length 0 means up to the end of the file however far it grows, so bytes appended later are
  // locked too.
  lock.l_len = 0;
  int result;
  do {
    result = fcntl(file, F_OFD_SETLK, &lock);
  } while (result != 0 && errno == EINTR);
  // EINVAL is the answer where open-file-description locks are unknown; the classic lock, owned by
  // the process, is tried instead.
  if (result != 0 && errno == EINVAL) {
    lock.l_pid = 0;
    result = fcntl(file, F_SETLK, &lock);
  }
  if (result == 0) return LockResult::Locked;
  if (errno == EAGAIN || errno == EACCES) return LockResult::HeldElsewhere;
  if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) return LockResult::Unsupported;
  return LockResult::Failed;
}

// A file system that cannot lock at all leaves the file unlocked rather than unopenable.
LockResult LockForWriting(FileHandle file) {
  const LockResult result = TakeWriteLock(file);
  return result == LockResult::Unsupported ? LockResult::Locked : result;
}

// Growing from 2 to 1048576 bytes reserves 1048574 bytes from offset 2, and fallocate moves the
// end itself. Cutting, or growing where fallocate is not supported, goes through ftruncate, which
// need not reserve any room.
bool SetEndOfFile(FileHandle file, int64_t position) {
  struct stat info {};
  if (fstat(file, &info) != 0) {
    PostLastSystemError();
    return false;
  }
  if (position > info.st_size) {
    // Reserve the room, as the end of a file does on other systems: the block store grows
    // the scratch file to make sure the disk can take what it holds in memory.
    int result;
    do {
      result = fallocate(file, 0, info.st_size, position - info.st_size);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return true;
    if (errno != EOPNOTSUPP && errno != ENOSYS) {
      int error = errno;
      // Give back whatever was allocated before the failure.
      (void)ftruncate(file, info.st_size);
      PostErrno(error);
      return false;
    }
  }
  if (ftruncate(file, position) != 0) {
    PostLastSystemError();
    return false;
  }
  return true;
}

// Moves every byte or fails: a system error posts errno, a transfer that moves nothing
// (the end of the file) posts 65535.
template <typename Byte, typename Transfer>
bool TransferAll(std::span<Byte> bytes, Transfer transfer) {
  // A call may move fewer bytes than asked, so the loop asks again for the rest. Asking for 3
  // bytes with 2 left moves 2, then asks for 1, gets 0 and fails; the 2 bytes are already in the
  // buffer. An empty span succeeds without a call.
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = transfer(bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      PostLastSystemError();
      return false;
    }
    if (n == 0) {
      PostUnknownSystemError();
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

const FileState& GetFileState() { return state; }
FileState& MutableFileState() { return state; }

void ResetFileState() { state = FileState{}; }

bool CheckPathText(const std::string& path) {
  int problem = PathTextProblem(path);
  if (problem == 0) return true;
  PostErrno(problem);
  return false;
}

bool WriteFileBytes(FileHandle file, std::span<const uint8_t> bytes) {
  return TransferAll(bytes, [file](const uint8_t* at, size_t count) {
    return write(file, at, count);
  });
}

bool ReadFileBytes(FileHandle file, std::span<uint8_t> buffer) {
  return TransferAll(buffer, [file](uint8_t* at, size_t count) {
    return read(file, at, count);
  });
}

// TransferAll passes on only the address of the remaining part, so the offset is rebuilt from its
// distance to the start: from offset 100 with 40 bytes done, the next read is at 140.
bool ReadFileBytesAt(FileHandle file, int64_t offset, std::span<uint8_t> buffer) {
  const uint8_t* start = buffer.data();
  return TransferAll(buffer, [file, offset, start](uint8_t* at, size_t count) {
    return pread(file, at, count, static_cast<off_t>(offset + (at - start)));
  });
}

bool GetFilePosition(FileHandle file, int64_t* position) {
  off_t at = lseek(file, 0, SEEK_CUR);
  if (at < 0) {
    PostLastSystemError();
    return false;
  }
  *position = at;
  return true;
}

bool SetFilePosition(FileHandle file, int64_t position) {
  off_t at = lseek(file, position, SEEK_SET);
  if (at < 0) {
    PostLastSystemError();
    return false;
  }
  if (at != position) {
    PostUnknownSystemError();
    return false;
  }
  return true;
}

bool GetFileLength(FileHandle file, int64_t* length) {
  struct stat info {};
  if (fstat(file, &info) != 0) {
    PostLastSystemError();
    return false;
  }
  *length = info.st_size;
  return true;
}

bool TruncateFileAt(FileHandle file, int64_t position) {
  int64_t saved = 0;
  if (!GetFilePosition(file, &saved)) return false;
  // The seek tests the position before the length changes: a negative one is refused here and the
  // file stays uncut. Changing the length does not move the position, so the restore below only
  // undoes this seek.
  bool moved = SetFilePosition(file, position);
  bool cut = moved && SetEndOfFile(file, position);
  SetFilePosition(file, saved);
  return moved && cut;
}

void CloseFileHandle(FileHandle file) {
  if (file >= 0) close(file);
}

// Sets the file only on success; openedForWriting has meaning only when true is returned.
bool OpenExistingFile(bool wantWrite, bool* openedForWriting, const std::string& path,
                      FileHandle* file) {
  if (wantWrite) {
    *openedForWriting = true;
    FileHandle fd = kNoFile;
    if (OpenRegularFile(path, O_RDWR, &fd)) {
      switch (LockForWriting(fd)) {
        case LockResult::Locked:
        // LockForWriting has already turned Unsupported into Locked; the case only completes the
        // switch.
        case LockResult::Unsupported:
          *file = fd;
          return true;
        case LockResult::HeldElsewhere:
          close(fd);
          PostErrno(EBUSY);
          NoteSystemErrorFile(path);
          return false;
        case LockResult::Failed: {
          int error = errno;
          close(fd);
          PostErrno(error);
          NoteSystemErrorFile(path);
          return false;
        }
      }
    }
    // Every lock result returns above, so errno is still that of the failed open. Only a denied
    // right to write leads on to reading; a missing file, for one, fails here.
    if (errno != EACCES && errno != EROFS) {
      PostLastSystemError();
      NoteSystemErrorFile(path);
      return false;
    }
  }
  *openedForWriting = false;
  return OpenFileForReading(path, file);
}

bool OpenFileForReading(const std::string& path, FileHandle* file) {
  if (OpenRegularFile(path, O_RDONLY, file)) return true;
  PostLastSystemError();
  NoteSystemErrorFile(path);
  return false;
}

// On failure the descriptor stays open and remains the caller's to close, unlike in
// OpenExistingFile.
bool LockFileForWriting(FileHandle file) {
  switch (LockForWriting(file)) {
    case LockResult::Locked:
    case LockResult::Unsupported:
      return true;
    case LockResult::HeldElsewhere:
      PostErrno(EBUSY);
      return false;
    case LockResult::Failed:
      PostLastSystemError();
      return false;
  }
  return false;
}

bool TryLockFileForWriting(FileHandle file) { return TakeWriteLock(file) == LockResult::Locked; }

bool CheckFileNotHeldForWriting(const std::string& path) {
  FileHandle fd = kNoFile;
  if (!OpenRegularFile(path, O_RDONLY, &fd)) {
    if (errno == ENOENT) return true;
    PostLastSystemError();
    return false;
  }
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // Asks which lock would block a write lock without taking one, so a descriptor open for reading
  // is enough. The call overwrites the structure with the blocking lock, or sets F_UNLCK when
  // there is none.
  int result = fcntl(fd, F_OFD_GETLK, &lock);
  if (result != 0 && errno == EINVAL) {
    lock = flock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    result = fcntl(fd, F_GETLK, &lock);
  }
  close(fd);
  // A file system that cannot lock holds nothing.
  if (result != 0 || lock.l_type == F_UNLCK) return true;
  PostErrno(EBUSY);
  return false;
}

// Device and inode together identify a file under any name, so hard links compare equal. A failed
// fstat gives false and posts nothing.
bool IsSameFile(FileHandle a, FileHandle b) {
  if (a < 0 || b < 0) return false;
  struct stat first {};
  struct stat second {};
  return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// stat follows symbolic links, so a link to the open file matches; a new file put in its place
// under the same name does not.
bool IsFileAtPath(FileHandle file, const std::string& path) {
  if (file < 0 || PathTextProblem(path) != 0) return false;
  struct stat open {};
  struct stat named {};
  return fstat(file, &open) == 0 && stat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool GetProgramFolder(std::string* destination) {
  std::string folder = os::ProgramFolder();
  // Keeps the text up to and including the last slash: "/a/b/" stays whole and "/a/b/c" gives
  // "/a/b/".
  size_t slash = folder.rfind('/');
  if (slash == std::string::npos) {
    PostUnknownSystemError();
    return false;
  }
  *destination = folder.substr(0, slash + 1);
  return true;
}

}  // namespace korvel
