#pragma once
// The add-in's own file layer: the temporary folder, paths in UTF-8, files made under a
// unique name without ever taking an existing one, whole reads, and the failure code of
// each system error.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "addin/failure_codes.h"

namespace tolvex {

// The longest path the add-in takes, in bytes.
inline constexpr size_t kPathLimit = 4095;

// The alert's code for a system error number: the listed ones by their meaning, any other as
// an unlisted system error carrying its number.
FailureCode SystemFailure(int error);
// The same for the errno of the call that just failed.
FailureCode LastSystemFailure();

// $TMPDIR when it is an absolute path, else "/tmp".
std::string TemporaryFolder();

// What follows the last '/'.
std::string_view LastPathComponent(std::string_view path);
std::string_view PathFolder(std::string_view path);
// The last component ends in ".vsk", in any case.
bool HasInterchangeExtension(std::string_view path);
// A relative path from the current folder; kInvalidName past the limit.
FailureCode MakeAbsolutePath(std::string* path);

// An open file descriptor, closed when dropped.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  int Release();
  // False, errno kept, when closing failed.
  bool Close();

 private:
  int fd_ = -1;
};

// Which file a path named when it was written: a later file of the same name is another, also
// when the system gave it the freed inode again (its size or change time differ then).
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t changeSeconds = 0;
  int64_t changeNanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};
bool IdentityOf(int fd, FileIdentity* identity);
bool IdentityOfPath(const std::string& path, FileIdentity* identity);

// Makes folder/prefix<six unique characters>suffix anew (never an existing file), trying
// other characters while the name is taken.
FailureCode CreateUniqueFile(std::string_view folder, std::string_view prefix,
                             std::string_view suffix, unsigned mode, FileDescriptor* file,
                             std::string* path);

// The whole file from its start, read up to its real size.
FailureCode ReadWholeFile(int fd, std::vector<uint8_t>* bytes);

}  // namespace tolvex
