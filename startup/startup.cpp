#include "startup/startup.h"

#include <utility>

#include "foundation/capability_flags.h"
#include "foundation/memory_areas.h"
#include "foundation/preferences_file.h"
#include "foundation/scratch_file.h"
#include "foundation/text_encoding.h"
#include "foundation/task_levels.h"
#include "lang/locale_separators.h"
#include "platform/command_line.h"
#include "platform/floating_palettes.h"
#include "platform/interface_palette.h"
#include "platform/main_window.h"
#include "platform/main_window_geometry.h"
#include "platform/palette_records.h"
#include "platform/print_setup.h"
#include "platform/shell_state.h"
#include "platform/version_text.h"
#include "platform/window_manager.h"
#include "startup/module_lists.h"
#include "startup/wiring.h"
#include "store/document.h"

namespace korvel {

// The steps of modules that are not built yet take their places here as they come.
bool StartUp() {
  ResetModuleStates();
  if (!ClearCapabilityFlags() || !CreateAreaArena() || !InitRuntimeServices() ||
      !CreateScratchFile()) {
    ShutDown();
    return false;
  }
  LoadPreferences();
  KeepPrintSettingsBesidePreferences();
  CreateMainWindow();
  MutableShellState().windowsCreated = true;
  ReadLocaleSeparators();
  InitWindowManager();
  if (!CreateInterfacePalette()) {
    ShutDown();
    return false;
  }
  OpenPalettesAtStartUp();
  ParseCommandLine();
  // The documents the command line names open later, at task level 22, into this one or
  // in its place.
  if (!OperationMayProceed() || !EnsureDocument()) {
    ShutDown();
    return false;
  }
  return true;
}

void ShutDown() {
  if (GetShellState().windowsCreated) {
    SavePalettePlacements();
    SaveMainWindowPlacement();
  }
  CloseDocument();
  CloseScratchFile();
  SavePreferences();
  DestroyMainWindowIfMade();
  // Nothing told after this reaches a module that is gone.
  ClearTablesAndHooks();
}

int ProgramEntry(std::vector<std::string> commandLine) {
  MutableShellState().commandLine = std::move(commandLine);
  if (!StartUp()) return 0;
  MainLoop();
  ShutDown();
  return 0;
}

std::string ProgramVersionLine() {
  ResetModuleStates();
  if (!CreateAreaArena()) return "Korvel";
  CountedString version;
  VersionTextWithPlatform(&version);
  return CountedToUtf8(version);
}

}  // namespace korvel
