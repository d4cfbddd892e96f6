/*
 * Keeps pending task levels as bits in one shared record and runs the routine of the highest.
 * Posting and clearing keep highestPending equal to the top set bit, which MainLoop reads at each
 * turn to choose a routine from the handed table. Running a level does not clear its bit: the
 * routine must do so, or the level is chosen again. Long routines call PollTaskPreemption and
 * yield when it returns true.
 */
#include "foundation/task_levels.h"

#include "foundation/debug_assert.h"
#include "foundation/handles.h"
#include "foundation/offscreen_budget.h"
#include "os/window.h"

namespace korvel {

namespace {

TaskState state;
MessagePumpUpcalls pump;

// The task table, which start-up owns; the scheduler only calls through it.
TaskRoutine (*taskTable)(TaskLevel) = nullptr;

TaskRoutine RoutineOfLevel(TaskLevel level) {
  KORVEL_DEBUG_ASSERT(taskTable != nullptr, "no task table was handed to the main loop");
  if (taskTable == nullptr) return DoNothing;
  return CallWithArgument(level, taskTable);
}

bool IsValidLevel(TaskLevel level) { return level >= 0 && level < kTaskLevelCount; }

uint32_t LevelBit(TaskLevel level) { return uint32_t{1} << (level & 31); }

}  // namespace

const TaskState& GetTaskState() { return state; }

bool TaskIsPending(TaskLevel level) {
  return IsValidLevel(level) && (state.pendingSet & LevelBit(level)) != 0;
}

// A level outside 0-25 would never be cleared by its (empty) routine and would spin the
// loop for ever, so it is ignored.
void PostTaskTo(TaskState& tasks, TaskLevel level) {
  KORVEL_DEBUG_ASSERT(IsValidLevel(level), "task level outside 0-25");
  if (!IsValidLevel(level)) return;
  uint32_t bit = LevelBit(level);
  if ((tasks.pendingSet & bit) != 0) return;
  tasks.pendingSet |= bit;
  // Only a new highest level can change the flag. With level 5 running, posting 9 sets it; posting
  // 2 after that leaves it set.
  if (level > tasks.highestPending) {
    tasks.highestPending = level;
    tasks.preemptionFlag = level > tasks.runningLevel;
  }
}

void ClearTaskFrom(TaskState& tasks, TaskLevel level) {
  KORVEL_DEBUG_ASSERT(IsValidLevel(level), "task level outside 0-25");
  if (!IsValidLevel(level)) return;
  uint32_t bit = LevelBit(level);
  if ((tasks.pendingSet & bit) == 0) return;
  tasks.pendingSet &= ~bit;
  // Steps down to the next set bit, or to -1 when none is left. With 9 and 4 pending and 5
  // running, clearing 9 stops at 4 and the flag becomes false.
  if (level == tasks.highestPending) {
    do {
      --tasks.highestPending;
    } while (tasks.highestPending >= 0 && (tasks.pendingSet & LevelBit(tasks.highestPending)) == 0);
    tasks.preemptionFlag = tasks.highestPending > tasks.runningLevel;
  }
}

void PostTask(TaskLevel level) { PostTaskTo(state, level); }
void ClearTask(TaskLevel level) { ClearTaskFrom(state, level); }

void MainLoop() {
  state.looping = true;
  for (;;) {
    state.runningLevel = state.highestPending;
    state.preemptionFlag = false;
    if (state.runningLevel < 0) {
      pump.idleUntilTaskPending();
    } else {
      CallRoutine(RoutineOfLevel(state.runningLevel));
    }
    // Tested after the turn, so a quit requested before the loop still lets one routine run.
    if (state.quitFlag) break;
  }
  // Nothing runs once the loop has ended: a level posted afterwards is above it.
  state.runningLevel = kNoTaskLevel;
  state.looping = false;
}

void HandTaskTable(TaskRoutine (*taskForLevel)(TaskLevel level)) { taskTable = taskForLevel; }

void RequestQuit() { state.quitFlag = true; }

bool PollTaskPreemption() {
  pump.pollOncePerTick();
  return state.preemptionFlag;
}

bool NoTaskPending() { return state.highestPending < 0; }

bool OnlyLowTasksPending() { return state.highestPending < 7; }

bool RunTaskNow(TaskLevel level) {
  KORVEL_DEBUG_ASSERT(IsValidLevel(level), "task level outside 0-25");
  if (!TaskIsPending(level)) return false;
  // Saved because this may be called from inside another level's routine. Afterwards the flag is
  // worked out against that outer level, so posts made during the nested run still count.
  TaskLevel remembered = state.runningLevel;
  state.runningLevel = level;
  state.preemptionFlag = false;
  CallRoutine(RoutineOfLevel(level));
  state.preemptionFlag = state.highestPending > remembered;
  state.runningLevel = remembered;
  return true;
}

// Leaves runningLevel, looping and the task table alone, but unhooks the pump, which must be wired
// again afterwards.
void ResetTasks() {
  state.pendingSet = 0;
  state.highestPending = kNoTaskLevel;
  state.preemptionFlag = false;
  state.quitFlag = false;
  pump = MessagePumpUpcalls{};
}

#ifdef KORVEL_TEST_HOOKS
void RestoreFreshTaskStateForTest() { state = TaskState{}; }
#endif

uint32_t CurrentTicks() { return os::Milliseconds() >> 4; }

void IdleStepTask() {
  ResetBitmapBudgetTask();
  pump.idleStep();
  ClearTask(0);
}

void ResetBitmapBudgetTask() {
  SetOffscreenBudget(kOffscreenBudgetBytes);
  ClearTask(25);
}

void PostIdleStep() { PostTask(0); }

MessagePumpUpcalls& MessagePump() { return pump; }

}  // namespace korvel
