#pragma once
// Test support: every test starts from the state start-up gives, through the same module
// resets, on a fresh headless backend.

#include <string>

namespace korvel {

// Also empties the run's preferences folder, so no test reads a file another one wrote.
void ResetAllModulesForTest();
// Makes a new folder for the preferences file of this run and names it in
// KORVEL_PREFERENCES_FOLDER; answers its path.
std::string MakeTestPreferencesFolder();

}  // namespace korvel
