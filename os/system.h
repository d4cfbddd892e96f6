#pragma once
// Facts about the process and its machine, the same for every backend.

#include <cstdint>
#include <string>

namespace korvel::os {

// The folder that holds the program, ending with '/'.
std::string ProgramFolder();
// TEMP, else TMP, else TMPDIR, else "/tmp" (an empty variable counts as unset); ends with '/'.
std::string TemporaryFolder();
uint32_t ProcessId();

}  // namespace korvel::os
