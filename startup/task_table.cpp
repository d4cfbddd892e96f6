/*
 * Maps each task level to the routine that does its work. The routines belong to other modules;
 * the table here only fixes which one stands at which level. TaskForLevel gives back a function to
 * call and runs nothing itself, and a level outside the table gets a routine that can still be
 * called, so a caller needs no null check for it.
 */
#include "startup/task_table.h"

#include <array>
#include <cstddef>

#include "action/interpreter.h"
#include "analyses/model_iteration.h"
#include "desktop/computed_object_queue.h"
#include "desktop/deferred_refresh.h"
#include "desktop/icon_drops.h"
#include "desktop/icon_redraw_queue.h"
#include "desktop/icon_window_passes.h"
#include "desktop/slide_show.h"
#include "desktop/trash.h"
#include "desktop/variable_window_sequence.h"
#include "foundation/handles.h"
#include "lang/environment.h"
#include "platform/error_alerts.h"
#include "platform/event_pump.h"
#include "platform/event_queue.h"
#include "platform/graphics_state.h"
#include "platform/special_commands.h"
#include "platform/update_passes.h"
#include "plots/smoother_queue.h"
#include "store/case_flags.h"

namespace korvel {

namespace {

// The routine of a level whose owner is not built yet: it only clears its level, so the
// loop does not run it again.
template <TaskLevel level>
void ClearOnly() {
  ClearTask(level);
}

// The position in the list is the level: level 12 yields DeferredRefreshTask, the thirteenth
// entry. Inserting or removing an entry shifts every later routine to another level. Too many
// entries fail to compile, but too few would leave null routines at the end.
constexpr std::array<TaskRoutine, kTaskLevelCount> kTaskRoutines = {
    IdleStepTask,                // 0
    ProcessDiscardQueue,         // 1
    RunInterpreterSlice,         // 2
    EnvironmentRecomputeTask,    // 3
    RunComputedObjectQueue,      // 4
    UpdatePassBackToFront,       // 5
    DesktopResized,              // 6
    ObjectLinksTask,             // 7
    ModelIterationTask,          // 8
    DeliverSmootherMessages,     // 9
    RunQueuedEvents,             // 10
    RunPendingUpdates,           // 11
    DeferredRefreshTask,         // 12
    UpdateWindowsFrontToBack,    // 13
    RedrawFramePass,             // 14
    TextWindowCaretTask,         // 15
    MarkScreenPaletteRealised,   // 16
    FolderScrollRefresh,         // 17
    RunIconRedrawQueue,          // 18
    RenumberEditingSequence,     // 19 renumbering the editing sequence
    ApplySlideChange,            // 20 slide change
    CloseTrashedWindows,         // 21
    DispatchWindowMessage,       // 22
    RunSpecialCommand,           // 23
    ReportErrorTask,             // 24
    ResetBitmapBudgetTask,       // 25
};

}  // namespace

TaskRoutine TaskForLevel(TaskLevel level) {
  // Tested before the cast below: a negative level would turn into a huge index, and operator[]
  // need not check its range.
  if (level < 0 || level >= kTaskLevelCount) return DoNothing;
  return kTaskRoutines[static_cast<size_t>(level)];
}

}  // namespace korvel
