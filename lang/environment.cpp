/*
 * Ties formulas that read the outside world to one environment object, so a single task can make
 * them all stale.
 */
#include "lang/environment.h"

#include "foundation/task_levels.h"
#include "store/dependency_links.h"
#include "store/environment_object.h"

namespace korvel {

namespace {

constexpr TaskLevel kEnvironmentLevel = 3;

}  // namespace

void DependOnEnvironment() {
  CellId environment = kNoCell;
  // Without the object, no dependency or task is recorded.
  if (!GetEnvironmentObject(&environment)) return;
  RecordValueDependency(environment);
  PostTask(kEnvironmentLevel);
}

void EnvironmentRecomputeTask() {
  PropagateEnvironmentChange();
  ClearTask(kEnvironmentLevel);
}

}  // namespace korvel
