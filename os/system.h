#pragma once
// Facts about the process and its machine, and the requests it makes of the desktop.

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvel::os {

// The folder that holds the program, ending with '/'. The headless backend can be pointed
// at another folder.
std::string ProgramFolder();
// The running executable's path; empty when it cannot be found.
std::string ExecutablePath();
// The folder of the running executable, ending with '/' ("./" when it cannot be found).
std::string ExecutableFolder();
// TEMP, else TMP, else TMPDIR, else "/tmp" (an empty variable counts as unset); ends with '/'.
std::string TemporaryFolder();
uint32_t ProcessId();
// KORVEL_PREFERENCES_FOLDER, ending with '/', when it is set: the folder of the preferences
// file in place of the one start-up would choose (tests give each run a folder of its own).
std::string PreferencesFolderFromEnvironment();
// True when the program may create files in the folder.
bool IsWritableFolder(const std::string& folder);
// The user's configuration folder: XDG_CONFIG_HOME when it is set to an absolute path, else
// ".config" in the home folder; ends with '/'. Empty when there is no home folder either.
std::string UserConfigFolder();
// The user's data folder: XDG_DATA_HOME when it is set to an absolute path, else
// ".local/share" in the home folder; ends with '/'. Empty when there is no home folder either.
std::string UserDataFolder();
// The user's documents folder (the desktop's XDG_DOCUMENTS_DIR, else Documents in the home
// folder, else the home folder), ending with '/'; empty when there is no home folder.
std::string UserDocumentsFolder();
// The local breakdown of a C time value in the system's time zone; false when it has none.
bool LocalCalendarTime(int64_t seconds, std::tm* out);

// The bytes free to an unprivileged user on the file system that holds the open file;
// nullopt with errno set when the system cannot tell.
std::optional<uint64_t> FreeDiskBytes(int fd);

// Hands the path to the desktop's associated program ("open" verb), without waiting for it;
// false with errno set when the request could not be started.
bool OpenWithAssociatedProgram(const std::string& path);

// Starts the program (searched on PATH) with the one argument, never through a shell, and
// returns without waiting for it to end; no zombie is left behind. False with errno set
// when the program could not be started.
bool StartDetachedProgram(const std::string& program, const std::string& argument);

// Runs the program (searched on PATH) with the arguments, never through a shell, its output
// discarded, and waits for it to end; false with errno set when it could not be started, and
// false when it did not end with status 0.
bool RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments);

// What the desktop backends answer for OpenWithAssociatedProgram on Linux.
bool OpenWithXdgOpen(const std::string& path);

// A locale's number separators in UTF-8; either may be empty or longer than one character.
struct LocaleSeparators {
  std::string decimalSeparator;
  std::string thousandsSeparator;
};

// The separators of the named locale ("" is the user's, from the environment), read
// without touching the process locale; nothing when the system lacks the locale.
std::optional<LocaleSeparators> SeparatorsOfLocale(const char* localeName);

// The user's separators as the backend in use answers them.
std::optional<LocaleSeparators> UserLocaleSeparators();

// A square picture for the desktop's icon theme: size x size pixels of 0xAARRGGBB (alpha not
// premultiplied), the top row first.
struct IconImage {
  int32_t size = 0;
  std::vector<uint32_t> pixels;
};
// Draws one icon at the size asked; the desktop backend asks for each size its theme keeps.
using IconDrawer = IconImage (*)(int32_t size);

// A document type the program opens: its MIME type, its description, its file pattern and
// its icon (none when null).
struct FileTypeEntry {
  std::string mimeType;
  std::string description;
  std::string pattern;
  IconDrawer icon = nullptr;
  friend bool operator==(const FileTypeEntry&, const FileTypeEntry&) = default;
};

// Tells the desktop that the program at the path, shown with its icon (none when null),
// opens these types. Failures are silent.
void RegisterFileTypes(const std::string& programPath, IconDrawer programIcon,
                       std::span<const FileTypeEntry> types);

}  // namespace korvel::os
