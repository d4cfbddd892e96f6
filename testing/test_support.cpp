#include "testing/test_support.h"

#include "foundation/module_lists.h"
#include "os/backend.h"
#include "os/headless/headless.h"

namespace korvel {

void ResetAllModulesForTest() {
  os::UseBackend(os::MakeHeadlessBackend());
  ResetModuleStates();
  ClearCapabilityFlags();
  InitRuntimeServices();
}

}  // namespace korvel
