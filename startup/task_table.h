#pragma once
// The routine of each task level.

#include "foundation/task_levels.h"

namespace korvel {

// The routine of a level 0-25; the empty routine for any other level.
TaskRoutine TaskForLevel(TaskLevel level);

}  // namespace korvel
