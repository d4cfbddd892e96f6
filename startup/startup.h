#pragma once
// The program's start-up and shut-down sequences around the main loop.

#include <string>
#include <vector>

namespace korvel {

bool StartUp();
void ShutDown();
// Keeps the program's arguments, then start-up, the main loop until quit, shut-down; the
// program's exit status.
int ProgramEntry(std::vector<std::string> commandLine = {});

}  // namespace korvel
