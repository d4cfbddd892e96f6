#pragma once
// Opening a file with the program the desktop associates with it: "xdg-open" found on PATH,
// started with the file's absolute path as its one argument and no shell in between, not
// waited for. The host's children and its SIGCHLD handling are left as they were: the program
// runs as the child of a short-lived middle child that is reaped at once.

#include <string>
#include <string_view>

#include "addin/failure_codes.h"

namespace tolvex {

inline constexpr char kDesktopOpener[] = "xdg-open";

// The program's path by PATH (the system's default folders when PATH is unset); empty when
// no folder holds an executable file of that name.
std::string FindOnPath(std::string_view program);

// Starts the program with the one argument; kGeneralFailure when it could not be started.
FailureCode StartDetached(const std::string& program, const std::string& argument);

// The desktop's opener on the absolute path.
FailureCode OpenWithDesktop(const std::string& path);

// Opens a written interchange file; any other file is refused with kNoAssociation.
FailureCode OpenWithShell(const std::string& path);

}  // namespace tolvex
