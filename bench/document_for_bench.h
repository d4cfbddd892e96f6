#pragma once
// A program state for a benchmark that opens document windows: the modules reset on the
// headless backend with a screen of the given size, the main window, the window manager and
// a new document; and the window manager's passes, as the main loop runs them once a window
// has opened.

#include <cstdint>

#include "foundation/capability_flags.h"
#include "foundation/handles.h"
#include "foundation/memory_areas.h"
#include "foundation/scratch_file.h"
#include "os/backend.h"
#include "os/headless/headless.h"
#include "platform/frame_parts.h"
#include "platform/interface_palette.h"
#include "platform/main_window.h"
#include "platform/update_passes.h"
#include "platform/window_manager.h"
#include "startup/module_lists.h"
#include "store/document.h"

namespace korvel {

inline bool StartDocumentForBench(int32_t screenWidth, int32_t screenHeight) {
  ResetHandleTable();
  os::UseBackend(os::MakeHeadlessBackend());
  ResetModuleStates();
  os::Headless().SetScreenSize(screenWidth, screenHeight);
  if (!ClearCapabilityFlags() || !CreateAreaArena() || !InitRuntimeServices() ||
      !CreateScratchFile()) {
    return false;
  }
  CreateMainWindow();
  return InitWindowManager() && CreateInterfacePalette() && NewDocument();
}

inline void RunWindowPassesForBench() {
  for (int turn = 0; turn < 8; ++turn) {
    UpdatePassBackToFront();
    RedrawFramePass();
    UpdateWindowsFrontToBack();
  }
}

}  // namespace korvel
