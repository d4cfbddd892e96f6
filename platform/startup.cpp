/*
 * Brings the program up in a fixed order, runs the main loop and shuts down; a step that fails
 * ends the program before the loop.
 */
#include "platform/startup.h"

#include "foundation/memory_areas.h"
#include "foundation/module_lists.h"
#include "foundation/preferences_file.h"
#include "foundation/scratch_file.h"
#include "foundation/task_levels.h"
#include "lang/locale_separators.h"
#include "platform/interface_palette.h"
#include "platform/main_window.h"
#include "platform/shell_state.h"
#include "store/document.h"

namespace korvel {

// The steps of modules that are not built yet take their places here as they come.
bool StartUp() {
  ResetModuleStates();
  // The chain stops at the first failure, so no later step runs without the arena.
  if (!ClearCapabilityFlags() || !CreateAreaArena() || !InitRuntimeServices() ||
      !CreateScratchFile()) {
    ShutDown();
    return false;
  }
  LoadPreferences();
  CreateMainWindow();
  MutableShellState().windowsCreated = true;
  ReadLocaleSeparators();
  // The window already exists here, so a failure has to go through ShutDown.
  if (!CreateInterfacePalette()) {
    ShutDown();
    return false;
  }
  return true;
}

void ShutDown() {
  CloseDocument();
  CloseScratchFile();
  SavePreferences();
  DestroyMainWindowIfMade();
}

int ProgramEntry() {
  // A failed StartUp has already called ShutDown itself.
  if (!StartUp()) return 0;
  MainLoop();
  ShutDown();
  return 0;
}

}  // namespace korvel
