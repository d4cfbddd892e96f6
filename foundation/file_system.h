#pragma once
// The program's file operations over the system's file descriptors. Each one posts its own
// failure (the system's errno as a system error, or 65535 where the system leaves none or
// fewer bytes moved than asked), so callers only test the result. Lengths and positions are
// 64-bit; each file format refuses what its own offsets cannot address.

#include <cstdint>
#include <span>
#include <string>

#include "foundation/handles.h"

namespace korvel {

// A file is an open file descriptor; kNoFile stands for none.
using FileHandle = int32_t;
inline constexpr FileHandle kNoFile = -1;

// The longest path a file name may have, in bytes; a longer one is refused, never cut.
inline constexpr size_t kMaxPathBytes = 4095;

// The state of the file layer: the requested document and the scratch file.
struct FileState {
  MemHandle currentDocumentSpec = kNoMemHandle;
  bool openRequested = false;  // a request waits for task level 22
  uint8_t requestMode = 0;     // handed unchanged to the document-open routine
  FileHandle scratchFile = kNoFile;
  std::string scratchFolder;   // where the scratch file was made, ending with '/'
  std::string chooserFolder;   // the folder of the last file chosen, ending with '/'
};

const FileState& GetFileState();
FileState& MutableFileState();
// Start-up: no scratch file, no open request.
void ResetFileState();

bool WriteFileBytes(FileHandle file, std::span<const uint8_t> bytes);
bool ReadFileBytes(FileHandle file, std::span<uint8_t> buffer);
// Reads exactly the buffer's bytes from the offset; the file's position does not move.
bool ReadFileBytesAt(FileHandle file, int64_t offset, std::span<uint8_t> buffer);
bool GetFilePosition(FileHandle file, int64_t* position);
bool SetFilePosition(FileHandle file, int64_t position);
bool GetFileLength(FileHandle file, int64_t* length);
// Sets the end of the file at the position; the file position stays where it was. Growing
// the file reserves the disk room for it, where the file system can.
bool TruncateFileAt(FileHandle file, int64_t position);
void CloseFileHandle(FileHandle file);

// Opens an existing regular file. When writing is wanted the file is opened for reading
// and writing and locked against writers in other processes; when that is denied (no
// write permission, a read-only file system) it falls back to reading only and clears
// openedForWriting. A file another process holds for writing fails with EBUSY.
bool OpenExistingFile(bool wantWrite, bool* openedForWriting, const std::string& path,
                      FileHandle* file);
// Opens an existing regular file for reading only, shared with other readers and writers.
bool OpenFileForReading(const std::string& path, FileHandle* file);
// Locks a file open for writing against writers in other processes, as the open for writing
// does; a file another process holds fails with EBUSY.
bool LockFileForWriting(FileHandle file);
// The same lock, taken quietly: true only when it was taken; a file held elsewhere, or on a
// file system that cannot lock, gives false.
bool TryLockFileForWriting(FileHandle file);
// EBUSY, as the open for writing gives, when another process holds the file at the path for
// writing; a missing file is held by nobody. The lock of a file this process has open counts
// as another's: callers leave out their own files.
bool CheckFileNotHeldForWriting(const std::string& path);
// Whether two open files, or an open file and the file at a path, are one file.
bool IsSameFile(FileHandle a, FileHandle b);
bool IsFileAtPath(FileHandle file, const std::string& path);

// The folder that holds the program, ending with '/'; none: 65535.
bool GetProgramFolder(std::string* destination);

// Refuses, and posts, a path the layer cannot take whole: one longer than kMaxPathBytes
// (ENAMETOOLONG) or holding a NUL byte (EINVAL).
bool CheckPathText(const std::string& path);

}  // namespace korvel
