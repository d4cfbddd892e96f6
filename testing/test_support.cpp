#include "testing/test_support.h"

#include "foundation/handles.h"
#include "foundation/memory_areas.h"
#include "foundation/module_lists.h"
#include "os/backend.h"
#include "os/headless/headless.h"

namespace korvel {

void ResetAllModulesForTest() {
  // Start-up finds no handles; a test may have left some, and the failure hook set.
  ResetHandleTable();
  os::UseBackend(os::MakeHeadlessBackend());
  ResetModuleStates();
  ClearCapabilityFlags();
  CreateAreaArena();
  InitRuntimeServices();
}

}  // namespace korvel
