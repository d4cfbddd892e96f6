#include "testing/test_support.h"

#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "foundation/capability_flags.h"
#include "foundation/handles.h"
#include "foundation/memory_areas.h"
#include "foundation/task_levels.h"
#include "os/backend.h"
#include "os/headless/headless.h"
#include "os/system.h"
#include "startup/module_lists.h"
#include "platform/shell_state.h"

namespace korvel {

std::string MakeTestPreferencesFolder() {
  std::string pattern = os::TemporaryFolder() + "korvel-test-prefs-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) return {};
  setenv("KORVEL_PREFERENCES_FOLDER", name.data(), 1);
  return name.data();
}

void ResetAllModulesForTest() {
  std::string preferences = os::PreferencesFolderFromEnvironment();
  if (!preferences.empty()) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(preferences, ignored)) {
      std::filesystem::remove_all(entry.path(), ignored);
    }
  }
  // Start-up finds no handles; a test may have left some, and the failure hook set.
  ResetHandleTable();
  os::UseBackend(os::MakeHeadlessBackend());
  ResetModuleStates();
#ifdef KORVEL_TEST_HOOKS
  RestoreFreshTaskStateForTest();
#endif
  // The program's arguments outlive the module resets, as ProgramEntry keeps them.
  MutableShellState().commandLine.clear();
  ClearCapabilityFlags();
  CreateAreaArena();
  InitRuntimeServices();
}

}  // namespace korvel
