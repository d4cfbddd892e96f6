#include "addin/interchange_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "addin/send_state.h"
#include "addin/send_stream.h"
#include "addin/stream_scan.h"
#include "addin/system_files.h"

namespace tolvex {

namespace {

constexpr int32_t kFirstRelationId = 1;
constexpr unsigned kTemporaryMode = 0600;
constexpr unsigned kNewFileMode = 0666;  // less the user's umask
constexpr char kBesidePrefix[] = ".XKV";
constexpr char kBesideSuffix[] = ".part";
constexpr uint8_t kMagic[] = {'V', 'o', 's', 'k'};
constexpr size_t kMergedTail = 3;  // 0x2D 0x07 0x01, written again after the new group

struct WrittenFile {
  std::string path;
  FileIdentity identity;
};

struct TemporaryFiles {
  std::vector<WrittenFile> files;
};

TemporaryFiles temporaryFiles;

// What a file about to be replaced or merged into must keep: its permissions.
struct ExistingFile {
  bool exists = false;
  mode_t mode = 0;
};

bool SpansAgree(const ColumnTable& table) {
  const ColumnEntry& first = table.entries[0];
  for (int32_t i = 1; i < table.count; ++i) {
    const ColumnEntry& entry = table.entries[static_cast<size_t>(i)];
    if (entry.lastRow - entry.firstRow != first.lastRow - first.firstRow) return false;
  }
  return true;
}

// The user may write the file: the alert says access denied, not what the rename would say.
FailureCode CheckWritable(const std::string& path) {
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return LastSystemFailure();
  return kNoFailure;
}

// Opens an existing regular file for reading without following a link; `notOurs` is the code
// for anything that is no regular file.
FailureCode OpenExisting(const std::string& path, FailureCode notOurs, FileDescriptor* file,
                         struct stat* status) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? notOurs : LastSystemFailure();
  *file = FileDescriptor(fd);
  if (fstat(fd, status) != 0) return LastSystemFailure();
  return S_ISREG(status->st_mode) ? kNoFailure : notOurs;
}

// Flushes the stream's file to the disk and closes it, giving it the mode first when asked and
// noting what it is when it is done.
FailureCode FinishFile(std::FILE* file, const ExistingFile& existing, FileIdentity* identity) {
  FailureCode failure = kNoFailure;
  if (std::fflush(file) != 0) failure = LastSystemFailure();
  if (failure == kNoFailure && existing.exists && fchmod(fileno(file), existing.mode) != 0) {
    failure = LastSystemFailure();
  }
  if (failure == kNoFailure && fsync(fileno(file)) != 0) failure = LastSystemFailure();
  if (failure == kNoFailure && identity != nullptr && !IdentityOf(fileno(file), identity)) {
    failure = LastSystemFailure();
  }
  if (std::fclose(file) != 0 && failure == kNoFailure) failure = LastSystemFailure();
  return failure;
}

// The stream, after the bytes kept of a file merged into, into the new file; the file is
// closed whatever happens.
FailureCode WriteStreamFile(FileDescriptor file, std::span<const uint8_t> kept, bool merge,
                            int32_t relationId, const ExistingFile& existing,
                            FileIdentity* identity = nullptr) {
  std::FILE* output = fdopen(file.Get(), "wb");
  if (output == nullptr) return LastSystemFailure();
  file.Release();
  FailureCode failure = kNoFailure;
  errno = 0;
  if (!kept.empty() && std::fwrite(kept.data(), 1, kept.size(), output) != kept.size()) {
    failure = errno != 0 ? LastSystemFailure() : kWriteFault;
  }
  if (failure == kNoFailure) failure = WriteSendStream(output, merge, relationId);
  const FailureCode finished = FinishFile(output, existing, identity);
  return failure != kNoFailure ? failure : finished;
}

FailureCode WriteTemporaryFile(SendState* state) {
  FileDescriptor file;
  std::string path;
  if (FailureCode failure = CreateUniqueFile(TemporaryFolder(), kTemporaryPrefix,
                                             kInterchangeExtension, kTemporaryMode, &file, &path);
      failure != kNoFailure) {
    return failure;
  }
  WrittenFile written{path, {}};
  if (FailureCode failure = WriteStreamFile(std::move(file), {}, false, kFirstRelationId,
                                            ExistingFile{}, &written.identity);
      failure != kNoFailure) {
    unlink(path.c_str());
    return failure;
  }
  temporaryFiles.files.push_back(std::move(written));
  state->outputFileName = path;
  return kNoFailure;
}

// Writes into a new file beside the target and renames it over the target, so that the target
// is either as it was or whole.
FailureCode WriteBeside(const std::string& target, std::span<const uint8_t> kept, bool merge,
                        int32_t relationId, const ExistingFile& existing) {
  FileDescriptor file;
  std::string path;
  if (FailureCode failure =
          CreateUniqueFile(PathFolder(target), kBesidePrefix, kBesideSuffix,
                           existing.exists ? kTemporaryMode : kNewFileMode, &file, &path);
      failure != kNoFailure) {
    return failure;
  }
  FailureCode failure = WriteStreamFile(std::move(file), kept, merge, relationId, existing);
  if (failure == kNoFailure && rename(path.c_str(), target.c_str()) != 0) {
    failure = LastSystemFailure();
  }
  if (failure != kNoFailure) unlink(path.c_str());
  return failure;
}

FailureCode ReplaceFile(const std::string& target) {
  ExistingFile existing;
  struct stat status {};
  if (lstat(target.c_str(), &status) == 0) {
    FileDescriptor file;
    if (FailureCode failure = OpenExisting(target, kNotInterchangeFile, &file, &status);
        failure != kNoFailure) {
      return failure;
    }
    uint8_t magic[sizeof kMagic] = {};
    ssize_t n = 0;
    do {
      n = ::pread(file.Get(), magic, sizeof magic, 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return LastSystemFailure();
    if (n != static_cast<ssize_t>(sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0) {
      return kNotInterchangeFile;
    }
    if (FailureCode failure = CheckWritable(target); failure != kNoFailure) return failure;
    existing.exists = true;
    existing.mode = status.st_mode & 07777;
  } else if (errno != ENOENT) {
    return LastSystemFailure();
  }
  return WriteBeside(target, {}, false, kFirstRelationId, existing);
}

FailureCode MergeIntoFile(const std::string& target) {
  struct stat status {};
  if (lstat(target.c_str(), &status) != 0) return LastSystemFailure();
  FileDescriptor file;
  if (FailureCode failure = OpenExisting(target, kIncompleteInterchangeFile, &file, &status);
      failure != kNoFailure) {
    return failure;
  }
  std::vector<uint8_t> bytes;
  if (FailureCode failure = ReadWholeFile(file.Get(), &bytes); failure != kNoFailure) {
    return failure;
  }
  file.Close();
  StreamScan scan;
  if (!ScanInterchangeStream(bytes, &scan)) return kIncompleteInterchangeFile;
  if (FailureCode failure = CheckWritable(target); failure != kNoFailure) return failure;
  // The group's relation takes an id that nothing in the file uses, so its variables find it.
  const int32_t relationId = SmallestFreeId(scan.ids);
  const std::span<const uint8_t> kept(bytes.data(), bytes.size() - kMergedTail);
  ExistingFile existing{true, static_cast<mode_t>(status.st_mode & 07777)};
  return WriteBeside(target, kept, true, relationId, existing);
}

}  // namespace

FailureCode NameGivenFile(std::string* name) {
  // A NUL would end the name the system sees before its extension.
  if (name->find('\0') != std::string::npos || LastPathComponent(*name).empty()) {
    return kInvalidName;
  }
  if (!HasInterchangeExtension(*name)) *name += kInterchangeExtension;
  return MakeAbsolutePath(name);
}

FailureCode WriteInterchangeFile() {
  SendState& state = GetSendState();
  state.warned = false;
  const ColumnTable& table = state.columns;
  if (table.count == 0) return kNoCellsSelected;
  if (!SpansAgree(table)) return kRowCountsDiffer;
  if (state.outputFileName.empty()) {
    // Nothing to merge into: a new temporary file holds no stream.
    if (state.merge) return kFileNotFound;
    return WriteTemporaryFile(&state);
  }
  if (FailureCode failure = NameGivenFile(&state.outputFileName); failure != kNoFailure) {
    return failure;
  }
  return state.merge ? MergeIntoFile(state.outputFileName) : ReplaceFile(state.outputFileName);
}

void DeleteTemporaryFiles() {
  for (const WrittenFile& written : temporaryFiles.files) {
    FileIdentity now;
    if (IdentityOfPath(written.path, &now) && now == written.identity) {
      unlink(written.path.c_str());
    }
  }
  temporaryFiles.files.clear();
}

void ResetTemporaryFiles() { temporaryFiles = TemporaryFiles{}; }

}  // namespace tolvex
