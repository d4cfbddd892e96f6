/*
 * Thin wrappers over POSIX calls that report trouble as a FailureCode instead of errno. The path
 * helpers work on bytes and split at '/'; the open, identity and read functions build on them and
 * on FileDescriptor, which owns one descriptor. A failing call's errno has to be turned into a
 * code before another call can overwrite it, which is why each error path returns
 * LastSystemFailure at once.
 */
#include "addin/system_files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <new>

namespace tolvex {

namespace {

struct ErrnoCode {
  int error;
  FailureCode code;
};

// Searched from the top by SystemFailure. Several errors share a code, such as EACCES, EPERM and
// EROFS, so the code cannot be turned back into the errno.
constexpr ErrnoCode kErrnoCodes[] = {
    {ENOENT, kFileNotFound},      {ENOTDIR, kPathNotFound}, {EMFILE, kTooManyOpenFiles},
    {EACCES, kAccessDenied},      {EPERM, kAccessDenied},   {EROFS, kAccessDenied},
    {ENOMEM, kNotEnoughMemory},   {EIO, kWriteFault},       {EBUSY, kSharingViolation},
    {ENOSPC, kDiskFull},          {EDQUOT, kDiskFull},      {EFBIG, kDiskFull},
    {ENAMETOOLONG, kInvalidName},
};

constexpr int kUniqueAttempts = 100;
constexpr size_t kUniqueCharacters = 6;
constexpr std::string_view kUniqueAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Unpredictable where the system offers it; a name taken anyway is only tried again.
void FillUnique(std::array<char, kUniqueCharacters>* characters) {
  // Used only by the fallback below: it makes two calls in one process differ even when the clock
  // reads the same.
  static uint64_t counter = 0;
  std::array<uint8_t, kUniqueCharacters> random{};
  // GRND_NONBLOCK makes the call fail rather than wait while the system's random pool is not
  // ready; a failed or short read takes the fallback.
  if (getrandom(random.data(), random.size(), GRND_NONBLOCK) !=
      static_cast<ssize_t>(random.size())) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t mix = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(getpid()) << 20) ^
                   (++counter * 0x9E3779B97F4A7C15u);
    // One step of a linear congruential generator for each byte. The top byte is taken because the
    // low bits of such a generator repeat after short periods.
    for (uint8_t& byte : random) {
      mix = mix * 6364136223846793005u + 1442695040888963407u;
      byte = static_cast<uint8_t>(mix >> 56);
    }
  }
  // The alphabet has 62 characters, so byte 200 gives index 14, 'O'. Bytes 248 to 255 wrap to the
  // first eight letters, which come up slightly more often.
  for (size_t i = 0; i < kUniqueCharacters; ++i) {
    (*characters)[i] = kUniqueAlphabet[random[i] % kUniqueAlphabet.size()];
  }
}

}  // namespace

FailureCode SystemFailure(int error) {
  for (const ErrnoCode& listed : kErrnoCodes) {
    if (listed.error == error) return listed.code;
  }
  return kUnlistedSystemError | (error & kUnlistedSystemErrorMask);
}

FailureCode LastSystemFailure() { return SystemFailure(errno); }

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  // An empty value fails the test on its terminator, and a relative one is passed over because it
  // would depend on the current folder.
  if (folder != nullptr && folder[0] == '/') return folder;
  return "/tmp";
}

// The result is a view into the argument, so the path must outlive it. "/a/b" gives "b", "b" gives
// itself and "/a/" gives an empty view.
std::string_view LastPathComponent(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "/a/b" gives "/a", "/b" gives "/" and "b" gives ".", so the result can be opened as a folder in
// each case.
std::string_view PathFolder(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool HasInterchangeExtension(std::string_view path) {
  const std::string_view name = LastPathComponent(path);
  if (name.size() < 4) return false;
  const std::string_view ending = name.substr(name.size() - 4);
  // Changes ASCII letters only and ignores the locale, so the answer is the same under every
  // language setting.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return ending[0] == '.' && lower(ending[1]) == 'v' && lower(ending[2]) == 's' &&
         lower(ending[3]) == 'k';
}

// Joins only: "." and ".." stay in the path. When the current folder cannot be read the path is
// left as it was, but past the limit it already holds the joined text.
FailureCode MakeAbsolutePath(std::string* path) {
  if (path->empty() || (*path)[0] != '/') {
    std::array<char, kPathLimit + 1> folder{};
    if (getcwd(folder.data(), folder.size()) == nullptr) return LastSystemFailure();
    std::string absolute = folder.data();
    // The root folder already ends in '/'; any other folder needs one before the path is appended.
    if (absolute.back() != '/') absolute += '/';
    *path = absolute + *path;
  }
  return path->size() > kPathLimit ? kInvalidName : kNoFailure;
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  // Without this test a self-move would close the descriptor and then go on holding its number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

// Hands ownership to the caller: with -1 left behind, the destructor closes nothing.
int FileDescriptor::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

// Released before closing, so the destructor cannot close the same number again, even after a
// failure. Closing an empty object counts as success.
bool FileDescriptor::Close() {
  const int fd = Release();
  return fd < 0 || ::close(fd) == 0;
}

namespace {

FileIdentity IdentityFrom(const struct stat& status) {
  return FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
                      static_cast<int64_t>(status.st_size),
                      static_cast<int64_t>(status.st_ctim.tv_sec),
                      static_cast<int64_t>(status.st_ctim.tv_nsec)};
}

}  // namespace

// Only a regular file has an identity here; on false the output is untouched.
bool IdentityOf(int fd, FileIdentity* identity) {
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  *identity = IdentityFrom(status);
  return true;
}

bool IdentityOfPath(const std::string& path, FileIdentity* identity) {
  struct stat status {};
  // lstat does not follow a link in the last component, so a symbolic link put in the file's place
  // is refused as not regular.
  if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  *identity = IdentityFrom(status);
  return true;
}

FailureCode CreateUniqueFile(std::string_view folder, std::string_view prefix,
                             std::string_view suffix, unsigned mode, FileDescriptor* file,
                             std::string* path) {
  std::string base(folder);
  if (base.empty() || base.back() != '/') base += '/';
  base += prefix;
  // Every candidate has the same length, so one check before the loop covers them all.
  if (base.size() + kUniqueCharacters + suffix.size() > kPathLimit) return kInvalidName;
  for (int attempt = 0; attempt < kUniqueAttempts; ++attempt) {
    std::array<char, kUniqueCharacters> unique{};
    FillUnique(&unique);
    std::string candidate = base + std::string(unique.data(), unique.size()) + std::string(suffix);
    // O_EXCL makes the test for an existing name and the creation a single step, so two processes
    // cannot both get the same file. The mode is still narrowed by the process's umask.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          static_cast<mode_t>(mode));
    if (fd >= 0) {
      *file = FileDescriptor(fd);
      *path = std::move(candidate);
      return kNoFailure;
    }
    // Only a taken name is worth another draw; any other error ends the search.
    if (errno != EEXIST) return LastSystemFailure();
  }
  // EEXIST is not in the table, so running out of attempts comes back as an unlisted system error.
  return SystemFailure(EEXIST);
}

// pread takes its own position, so the descriptor's offset neither matters nor moves. After a read
// error the bytes read so far stay in the vector; after running out of memory it is empty.
FailureCode ReadWholeFile(int fd, std::vector<uint8_t>* bytes) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return LastSystemFailure();
  if (status.st_size < 0) return kInvalidData;
  bytes->clear();
  try {
    // The size is a hint only: the file is read to its real end, whatever it holds then.
    bytes->reserve(static_cast<size_t>(status.st_size));
    std::array<uint8_t, 64 * 1024> chunk{};
    off_t at = 0;
    for (;;) {
      const ssize_t n = ::pread(fd, chunk.data(), chunk.size(), at);
      if (n < 0) {
        // An interrupted call has read nothing and the position has not moved, so the same chunk
        // is asked for again.
        if (errno == EINTR) continue;
        return LastSystemFailure();
      }
      if (n == 0) return kNoFailure;
      bytes->insert(bytes->end(), chunk.begin(), chunk.begin() + n);
      at += n;
    }
  } catch (const std::bad_alloc&) {
    bytes->clear();
    return kOutOfMemory;
  }
}

}  // namespace tolvex
