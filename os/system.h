#pragma once
// Facts about the process and its machine, the same for every backend.

#include <cstdint>
#include <optional>
#include <string>

namespace korvel::os {

// The folder that holds the program, ending with '/'.
std::string ProgramFolder();
// TEMP, else TMP, else TMPDIR, else "/tmp" (an empty variable counts as unset); ends with '/'.
std::string TemporaryFolder();
uint32_t ProcessId();

// A locale's number separators as Mac Roman text; either may be empty or longer than one
// character.
struct LocaleSeparators {
  std::string decimalSeparator;
  std::string thousandsSeparator;
};

// The separators of the named locale ("" is the user's, from the environment), read
// without touching the process locale; nothing when the system lacks the locale.
std::optional<LocaleSeparators> SeparatorsOfLocale(const char* localeName);

// The user's separators as the backend in use answers them.
std::optional<LocaleSeparators> UserLocaleSeparators();

}  // namespace korvel::os
