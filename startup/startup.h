#pragma once
// The program's start-up and shut-down sequences around the main loop.

namespace korvel {

bool StartUp();
void ShutDown();
// Start-up, the main loop until quit, shut-down; the program's exit status.
int ProgramEntry();

}  // namespace korvel
