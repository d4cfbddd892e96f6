#pragma once
// The lists that start-up runs before anything else: every module's reset, the capability
// flags, and the initialisers that allocate the modules' first handles.

#include <cstdint>
#include <span>

namespace korvel {

inline constexpr uint32_t kOffscreenBudgetBytes = 8388608;

struct ModuleReset {
  const char* name;
  void (*routine)();
};

struct ModuleInitialiser {
  const char* name;
  bool (*routine)();
};

// The resets in the order ResetModuleStates runs them, and the initialisers in the order
// InitRuntimeServices runs them.
std::span<const ModuleReset> ModuleResetList();
std::span<const ModuleInitialiser> ModuleInitialiserList();

void ResetModuleStates();
bool ClearCapabilityFlags();
bool CapabilityFlag(int flag);
// The memory areas and the built-in tables, run by CreateAreaArena once the arena exists;
// false when an area could not be carved.
bool CreateModuleAreas();
bool CreateBuiltinAreas();
void BuildBuiltinTables();
// The off-screen budget, then the initialisers; false at the first that fails, and the
// ones after it do not run.
bool InitRuntimeServices();

uint32_t OffscreenMemoryBudget();
void SetOffscreenBudget(uint32_t bytes);

}  // namespace korvel
