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
// The local breakdown of a C time value in the system's time zone; false when it has none.
bool LocalCalendarTime(int64_t seconds, std::tm* out);

}  // namespace korvel::os
