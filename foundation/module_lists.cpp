#include "foundation/module_lists.h"

#include <array>

#include "action/interpreter.h"
#include "analyses/model_iteration.h"
#include "foundation/byte_streams.h"
#include "foundation/error_state.h"
#include "foundation/file_system.h"
#include "foundation/preferences_store.h"
#include "foundation/task_levels.h"
#include "platform/cursors.h"
#include "platform/error_alerts.h"
#include "platform/event_queue.h"
#include "platform/graphics_state.h"
#include "platform/shell_state.h"
#include "platform/special_commands.h"
#include "plots/smoother_queue.h"
#include "store/block_store.h"
#include "store/document.h"

namespace korvel {

namespace {

constexpr int kCapabilityFlagCount = 10;

// Each reset only stores constants into its own module, so none depends on another. The
// shell's reset runs first; the rest keep their place in the start-up order, and modules
// that do not exist yet take theirs when they are built. The byte streams, which start-up
// only needs cleared, follow the file layer.
constexpr std::array kModuleResets = {
    ModuleReset{"ResetShellState", ResetShellState},
    ModuleReset{"ResetFileState", ResetFileState},
    ModuleReset{"ResetStreamState", ResetStreamState},
    ModuleReset{"ResetPreferences", ResetPreferences},
    ModuleReset{"ResetTasks", ResetTasks},
    ModuleReset{"ResetErrorState", ResetErrorState},
    ModuleReset{"ResetGraphicsState", ResetGraphicsState},
    ModuleReset{"ResetCursorState", ResetCursorState},
    ModuleReset{"ResetAlertState", ResetAlertState},
    ModuleReset{"CancelModelIteration", CancelModelIteration},
    ModuleReset{"ResetCurrentSmoother", ResetCurrentSmoother},
    ModuleReset{"ResetBlockStoreState", ResetBlockStoreState},
    ModuleReset{"ResetSpecialCommand", ResetSpecialCommand},
    ModuleReset{"ResetInterpreterStacks", ResetInterpreterStacks},
    ModuleReset{"ResetEventQueueState", ResetEventQueueState},
    ModuleReset{"ResetDocumentState", ResetDocumentState},
};

std::array<bool, kCapabilityFlagCount> capabilityFlags{};
uint32_t offscreenBudget = kOffscreenBudgetBytes;

}  // namespace

std::span<const ModuleReset> ModuleResetList() { return kModuleResets; }

void ResetModuleStates() {
  for (const ModuleReset& reset : kModuleResets) CallRoutine(reset.routine);
}

bool ClearCapabilityFlags() {
  for (int flag = 1; flag < kCapabilityFlagCount; ++flag) capabilityFlags[flag] = false;
  return true;
}

bool CapabilityFlag(int flag) {
  if (flag < 0 || flag >= kCapabilityFlagCount) return false;
  return capabilityFlags[static_cast<size_t>(flag)];
}

bool InitRuntimeServices() {
  offscreenBudget = kOffscreenBudgetBytes;
  return true;
}

uint32_t OffscreenMemoryBudget() { return offscreenBudget; }
void SetOffscreenBudget(uint32_t bytes) { offscreenBudget = bytes; }

}  // namespace korvel
