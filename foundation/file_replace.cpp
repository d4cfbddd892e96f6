#include "foundation/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "foundation/error_state.h"

namespace korvel {

namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

uint16_t ErrorNumber() { return static_cast<uint16_t>(errno); }

}  // namespace

bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

bool MakeFolderQuietly(const std::string& folder) {
  if (folder.empty()) return false;
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    std::string part = folder.substr(0, slash);
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateFileBesideQuietly(const std::string& path, FileHandle* file, std::string* newPath) {
  if (path.find('\0') != std::string::npos) return false;
  std::vector<char> name(path.begin(), path.end());
  for (char c : std::string(".XXXXXX")) name.push_back(c);
  name.push_back('\0');
  int descriptor = mkostemp(name.data(), O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat old {};
  if (stat(path.c_str(), &old) == 0) fchmod(descriptor, old.st_mode & 07777);
  *file = descriptor;
  *newPath = name.data();
  return true;
}

bool SyncFile(FileHandle file) {
  if (fsync(file) == 0) return true;
  PostSystemError(ErrorNumber());
  return false;
}

bool ReplaceFileWith(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    PostSystemError(ErrorNumber());
    return false;
  }
  int folder = open(FolderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);  // best effort: not every file system flushes folders
    close(folder);
  }
  return true;
}

void RemoveFileQuietly(const std::string& path) { unlink(path.c_str()); }

bool ResolveSavePath(const std::string& path, std::string* resolved) {
  if (!CheckPathText(path) || path.empty()) {
    if (!ErrorPending()) PostSystemError(ENOENT);
    return false;
  }
  if (char* real = realpath(path.c_str(), nullptr)) {
    *resolved = real;
    std::free(real);
    return true;
  }
  if (errno != ENOENT) {
    PostSystemError(ErrorNumber());
    return false;
  }
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  char* folder = realpath(FolderOf(path).c_str(), nullptr);
  if (folder == nullptr || name.empty()) {
    PostSystemError(folder == nullptr ? ErrorNumber() : static_cast<uint16_t>(EISDIR));
    std::free(folder);
    return false;
  }
  const std::string base = folder;
  std::free(folder);
  *resolved = base == "/" ? base + name : base + "/" + name;
  return CheckPathText(*resolved);
}

}  // namespace korvel
