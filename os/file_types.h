#pragma once
// Registering the program's document types the freedesktop way, in the user's data folder
// only: a desktop entry that opens a file with the program and a shared-mime-info package
// that names the types by their patterns.

#include <span>
#include <string>

#include "os/system.h"

namespace korvel::os {

inline constexpr const char* kDesktopEntryPath = "applications/korvel.desktop";
inline constexpr const char* kMimePackagePath = "mime/packages/korvel.xml";

// The program path as one argument of a desktop entry's Exec key: quoted, with the quoting
// and string escapes and the doubled '%' that the Desktop Entry Specification asks for.
std::string DesktopEntryExecArgument(const std::string& programPath);

std::string DesktopEntryText(const std::string& programPath, std::span<const FileTypeEntry> types);
std::string MimePackageText(std::span<const FileTypeEntry> types);

// Writes both files under the data folder (ending with '/'), each only when its text differs
// from what is there, and after a change rebuilds that folder's cache with
// update-mime-database or update-desktop-database. False when a file could not be written or a
// path is not valid UTF-8; a cache that could not be rebuilt is not reported.
bool WriteFreedesktopFileTypes(const std::string& dataFolder, const std::string& programPath,
                               std::span<const FileTypeEntry> types);

}  // namespace korvel::os
