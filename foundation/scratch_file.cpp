/*
 * Creates, measures and closes one scratch file, whose descriptor and folder are kept in the
 * shared file state. CreateScratchFile closes any earlier file, tries names until an exclusive
 * open succeeds, removes the name and records both values. ScratchDriveFreeSpace reads them, so it
 * needs a successful create first; CloseScratchFile resets them.
 */
#include "foundation/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "foundation/error_state.h"
#include "foundation/file_system.h"
#include "foundation/text_encoding.h"
#include "os/system.h"

namespace korvel {

void ScratchFilePath(std::string* destination) {
  // Three digits and the ending null fill this exactly: process id 12007 gives "007".
  char digits[4];
  std::snprintf(digits, sizeof digits, "%03u", os::ProcessId() % 1000);
  *destination = os::TemporaryFolder() + "KVTmp" + digits;
}

bool CreateScratchFile() {
  CloseScratchFile();
  std::string base;
  ScratchFilePath(&base);
  for (int attempt = 0; attempt < kScratchNameTries; ++attempt) {
    std::string path = attempt == 0 ? base : base + "." + std::to_string(attempt);
    if (!CheckPathText(path)) return false;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // A taken name or an interrupted open uses up this try and moves to the next suffix; other
    // errors end the search.
    if (fd < 0 && (errno == EEXIST || errno == EINTR)) continue;
    if (fd < 0) {
      PostLastSystemError();
      return false;
    }
    if (unlink(path.c_str()) != 0) {
      // close may change errno, so the unlink error is kept for PostLastSystemError.
      int error = errno;
      close(fd);
      errno = error;
      PostLastSystemError();
      return false;
    }
    MutableFileState().scratchFile = fd;
    // Keeps the final slash, so a file in the root folder gives "/" and not an empty string.
    MutableFileState().scratchFolder = path.substr(0, path.rfind('/') + 1);
    return true;
  }
  errno = EEXIST;
  PostLastSystemError();
  return false;
}

bool ScratchDriveFreeSpace(CountedString* drive, uint64_t* bytes) {
  const FileState& state = GetFileState();
  std::optional<uint64_t> free = os::FreeDiskBytes(state.scratchFile);
  if (!free) {
    PostLastSystemError();
    return false;
  }
  std::string folder = state.scratchFolder;
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  CountedFromUtf8(folder, drive);
  *bytes = *free;
  return true;
}

void CloseScratchFile() {
  FileState& state = MutableFileState();
  // Lets CreateScratchFile call this when no file is open.
  if (state.scratchFile == kNoFile) return;
  CloseFileHandle(state.scratchFile);
  state.scratchFile = kNoFile;
  state.scratchFolder.clear();
}

}  // namespace korvel
