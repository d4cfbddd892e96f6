#pragma once
// Test support: every test starts from the state start-up gives, through the same module
// resets, on a fresh headless backend.

namespace korvel {

void ResetAllModulesForTest();

}  // namespace korvel
