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
// The version text as the About box shows it, in UTF-8, for --version: the built-in tables
// are made for it, and nothing else starts.
std::string ProgramVersionLine();

}  // namespace korvel
