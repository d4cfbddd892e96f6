#pragma once
// Replacing a file whole: the new content goes into a new file beside the old one, is
// flushed to the disk and then renamed over the old one, so that a crash or a full disk
// leaves either the old file or the new one, never a mix. Making the new file and its folder
// and removing a leftover fail quietly (the callers decide what is worth reporting); the
// flush and the rename post their failures as the other file operations do.

#include <string>

#include "foundation/file_system.h"

namespace korvel {

bool FileExists(const std::string& path);
// Makes the folder and the folders above it that are missing (only the owner may enter
// the new ones).
bool MakeFolderQuietly(const std::string& folder);
// Creates a new file with a unique name beside path ("path.XXXXXX"), open for writing, and
// readable by its owner alone while it is written.
bool CreateFileBesideQuietly(const std::string& path, FileHandle* file, std::string* newPath);
// Gives the new file the mode it keeps once it replaces path: the old file's, or, for a
// path with no file yet, what a new file gets (0666 less the umask).
bool SetReplacementMode(FileHandle file, const std::string& path);
// Removes the files that earlier CreateFileBesideQuietly calls for path left behind (their
// writer was killed before the rename): only names of that pattern in path's folder, regular
// files, and only those that no process holds for writing, which the lock taken here tells;
// where the file system cannot lock, nothing is removed.
void RemoveFilesLeftBeside(const std::string& path);
bool SyncFile(FileHandle file);
// Renames from over to and flushes the folder, so the rename itself survives a crash.
bool ReplaceFileWith(const std::string& from, const std::string& to);
void RemoveFileQuietly(const std::string& path);
// The file a save to the path replaces: the path with its links resolved, or, for a file
// that does not exist yet, its resolved folder and its name. A missing folder posts its
// error.
bool ResolveSavePath(const std::string& path, std::string* resolved);

}  // namespace korvel
