#pragma once
// The lists that start-up runs before anything else: every module's reset, the capability
// flags (foundation/capability_flags.h), the memory areas with the built-in tables, and the
// initialisers that allocate the modules' first handles.

#include <span>

namespace korvel {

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

// The resets, then the tables and hooks wired (startup/wiring.h), then the task table handed
// to the main loop, so that every run that starts from the resets (the tests' too) finds
// each level's routine and each kind's.
void ResetModuleStates();
// The memory areas and the built-in tables, run by CreateAreaArena once the arena exists;
// false when an area could not be carved.
bool CreateModuleAreas();
bool CreateBuiltinAreas();
void BuildBuiltinTables();
// The off-screen budget, then the initialisers; false at the first that fails, and the
// ones after it do not run.
bool InitRuntimeServices();

}  // namespace korvel
