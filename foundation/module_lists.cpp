#include "foundation/module_lists.h"

#include <array>

#include "action/interpreter.h"
#include "analyses/model_iteration.h"
#include "foundation/character_maps.h"
#include "foundation/error_state.h"
#include "foundation/memory_areas.h"
#include "foundation/preferences_store.h"
#include "foundation/shared_helpers.h"
#include "foundation/task_levels.h"
#include "platform/cursors.h"
#include "platform/error_alerts.h"
#include "platform/event_queue.h"
#include "platform/graphics_state.h"
#include "platform/shell_state.h"
#include "platform/special_commands.h"
#include "platform/text_engine_state.h"
#include "plots/smoother_queue.h"
#include "store/block_store.h"
#include "store/document.h"

namespace korvel {

namespace {

constexpr int kCapabilityFlagCount = 10;

// Each reset only stores constants into its own module, so none depends on another. The
// memory areas' reset runs first, then the shell's; the rest keep their place in the
// start-up order, and modules that do not exist yet take theirs when they are built.
constexpr std::array kModuleResets = {
    ModuleReset{"ResetAreaArena", ResetAreaArena},
    ModuleReset{"ResetShellState", ResetShellState},
    ModuleReset{"ResetPreferences", ResetPreferences},
    ModuleReset{"ResetTasks", ResetTasks},
    ModuleReset{"ResetErrorState", ResetErrorState},
    ModuleReset{"ResetGraphicsState", ResetGraphicsState},
    ModuleReset{"ResetCursorState", ResetCursorState},
    ModuleReset{"ResetAlertState", ResetAlertState},
    ModuleReset{"ResetTextEngineState", ResetTextEngineState},
    // The edit state belongs with text editing, whose saved text it empties.
    ModuleReset{"ResetEditState", ResetEditState},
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

bool CreateModuleAreas() {
  // Each later group's builder fills its areas here as it is built: the block operation
  // table, the floating palettes' slots, the summary-statistic tables.
  return CreateBuiltinAreas() && CreateAreaGroup(AreaGroup::BlockOperations) &&
         CreateAreaGroup(AreaGroup::PaletteSlots) && CreateAreaGroup(AreaGroup::SummaryTables);
}

bool CreateBuiltinAreas() {
  if (!CreateAreaGroup(AreaGroup::Builtin)) return false;
  BuildBuiltinTables();
  return true;
}

// In this order: the colour table, the character maps, the text font, the symbol glyphs
// and the string lists; the builders not listed here take their places as they are built.
void BuildBuiltinTables() { BuildCharacterMaps(); }

// The initialisers in their order, stopping at the first that fails; the others take
// their places as their modules are built.
bool InitRuntimeServices() {
  offscreenBudget = kOffscreenBudgetBytes;
  return InitTextEngine();
}

uint32_t OffscreenMemoryBudget() { return offscreenBudget; }
void SetOffscreenBudget(uint32_t bytes) { offscreenBudget = bytes; }

}  // namespace korvel
