#pragma once
// Registering the program's document types the freedesktop way, in the user's data folder
// only: a desktop entry that opens a file with the program, a shared-mime-info package that
// names the types by their patterns, and the icons of both in the user's hicolor theme.

#include <cstdint>
#include <span>
#include <string>

#include "os/system.h"

namespace korvel::os {

inline constexpr const char* kDesktopEntryPath = "applications/korvel.desktop";
inline constexpr const char* kMimePackagePath = "mime/packages/korvel.xml";
inline constexpr const char* kIconThemeFolder = "icons/hicolor/";
inline constexpr const char* kProgramIconName = "korvel";
// The sizes of the hicolor theme's folders that desktops ask for, from the menu's 16 pixels to
// the launcher's 256.
inline constexpr int32_t kIconThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The theme's name of a MIME type's icon: the type with its '/' turned into '-', the name the
// desktop also tries first when the package names none.
std::string MimeTypeIconName(const std::string& mimeType);
// Where the theme keeps an icon of a size, below the data folder: the context is "apps" or
// "mimetypes".
std::string IconThemePath(int32_t size, const char* context, const std::string& name);

// The program path as one argument of a desktop entry's Exec key: quoted, with the quoting
// and string escapes and the doubled '%' that the Desktop Entry Specification asks for.
std::string DesktopEntryExecArgument(const std::string& programPath);

// The entry names the program's icon when it has one, the package each type's that has one.
std::string DesktopEntryText(const std::string& programPath, bool withIcon,
                             std::span<const FileTypeEntry> types);
std::string MimePackageText(std::span<const FileTypeEntry> types);

// Writes the icons at every size of kIconThemeSizes, then the package, then the entry (so that
// what names an icon finds it), under the data folder (ending with '/'), each file only when
// its bytes differ from what is there; after a change it rebuilds that folder's cache with
// update-mime-database or update-desktop-database, and the icon theme's cache when the folder
// keeps one. False when a file could not be written, an icon was not drawn at the size asked
// or a path is not valid UTF-8; a cache that could not be rebuilt is not reported.
bool WriteFreedesktopFileTypes(const std::string& dataFolder, const std::string& programPath,
                               IconDrawer programIcon, std::span<const FileTypeEntry> types);

}  // namespace korvel::os
