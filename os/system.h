#pragma once
// Facts about the process and its machine, the same for every backend.

#include <cstdint>
#include <ctime>
#include <string>

namespace korvel::os {

// The folder that holds the program, ending with '/'.
std::string ProgramFolder();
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
// The local breakdown of a C time value in the system's time zone; false when it has none.
bool LocalCalendarTime(int64_t seconds, std::tm* out);

}  // namespace korvel::os
