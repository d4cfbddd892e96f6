/*
 * Provides the steps of replacing a file whole: resolve the path, create a temporary file beside
 * it, set its mode, sync it and rename it over the target. The sync has to come before the rename,
 * or a crash could leave the target's name on incomplete content. RemoveFilesLeftBeside deletes
 * temporaries of earlier runs, recognised by their names and by a lock nobody holds. The calls
 * named Quietly post no error, while the mode, sync, rename and resolve steps do.
 */
#include "foundation/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/error_state.h"

namespace korvel {

namespace {

// "a.kvl" gives ".", "/a.kvl" gives "/" and "/x/a.kvl" gives "/x".
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

uint16_t ErrorNumber() { return static_cast<uint16_t>(errno); }

// The umask, read without changing it where the system tells it.
mode_t CurrentUmask() {
  if (FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    }
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask & 0777);
  }
  // The call can only tell the old mask by setting a new one. With 0077 in between, a file another
  // thread makes meanwhile is closed to group and others.
  const mode_t mask = umask(0077);
  umask(mask);
  return mask;
}

// What mkostemp puts in place of "XXXXXX": six letters or digits.
bool IsLeftoverName(const char* name, const std::string& prefix) {
  constexpr size_t kUniqueLength = 6;
  const size_t length = std::strlen(name);
  if (length != prefix.size() + kUniqueLength || std::strncmp(name, prefix.data(), prefix.size()) != 0) {
    return false;
  }
  for (size_t i = prefix.size(); i < length; ++i) {
    if (std::isalnum(static_cast<unsigned char>(name[i])) == 0) return false;
  }
  return true;
}

// Removed while this process holds its write lock, so that no writer has it; the file is
// the one the name still gives when it goes.
void RemoveIfNotHeld(const std::string& path) {
  // O_NOFOLLOW refuses a link, and O_NONBLOCK keeps the open from waiting on a pipe that happens
  // to have such a name.
  const int descriptor = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) return;
  struct stat opened {};
  struct stat named {};
  // The name is looked up again once the lock is held: a writer may have renamed the file over its
  // target since the open, and then device and inode no longer match.
  if (fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
      TryLockFileForWriting(descriptor) && lstat(path.c_str(), &named) == 0 &&
      named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
    unlink(path.c_str());
  }
  close(descriptor);
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

bool MakeFolderQuietly(const std::string& folder) {
  if (folder.empty()) return false;
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    std::string part = folder.substr(0, slash);
    // EEXIST also comes back for a plain file, so the whole path is checked to be a folder below.
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateFileBesideQuietly(const std::string& path, FileHandle* file, std::string* newPath) {
  // The C call would stop at an embedded null and miss the XXXXXX it needs at the end.
  if (path.find('\0') != std::string::npos) return false;
  std::vector<char> name(path.begin(), path.end());
  for (char c : std::string(".XXXXXX")) name.push_back(c);
  name.push_back('\0');
  int descriptor = mkostemp(name.data(), O_CLOEXEC);
  if (descriptor < 0) return false;
  *file = descriptor;
  *newPath = name.data();
  return true;
}

bool SetReplacementMode(FileHandle file, const std::string& path) {
  struct stat old {};
  // fchmod ignores the umask, so it is taken off by hand: a mask of 027 turns 0666 into 0640.
  const mode_t mode = stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : 0666 & ~CurrentUmask();
  if (fchmod(file, mode) == 0) return true;
  PostSystemError(ErrorNumber());
  return false;
}

void RemoveFilesLeftBeside(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = FolderOf(path);
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return;
  std::vector<std::string> candidates;
  while (const dirent* entry = readdir(listing)) {
    if (IsLeftoverName(entry->d_name, prefix)) candidates.emplace_back(entry->d_name);
  }
  closedir(listing);
  const std::string base = folder == "/" ? folder : folder + "/";
  for (const std::string& name : candidates) RemoveIfNotHeld(base + name);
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
  // ENOENT may just mean that the file is yet to be made; other failures end the attempt here.
  if (errno != ENOENT) {
    PostSystemError(ErrorNumber());
    return false;
  }
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  char* folder = realpath(FolderOf(path).c_str(), nullptr);
  if (folder == nullptr || name.empty()) {
    // An empty name means the path ended in a slash, which names a folder.
    PostSystemError(folder == nullptr ? ErrorNumber() : static_cast<uint16_t>(EISDIR));
    std::free(folder);
    return false;
  }
  const std::string base = folder;
  std::free(folder);
  *resolved = base == "/" ? base + name : base + "/" + name;
  // The resolved text differs from what was checked at the start and can be longer.
  return CheckPathText(*resolved);
}

}  // namespace korvel
