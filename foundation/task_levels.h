#pragma once
// The cooperative scheduler: 26 numbered task levels, the main loop that runs the highest
// pending one, and the polls by which long work yields to more urgent levels.

#include <cstdint>

#include "foundation/handles.h"
#include "foundation/hooks.h"

namespace korvel {

using TaskLevel = int16_t;
using TaskRoutine = void (*)();

inline constexpr TaskLevel kNoTaskLevel = -1;
inline constexpr TaskLevel kTaskLevelCount = 26;

struct TaskState {
  uint32_t pendingSet = 0;        // bit L set: level L is pending
  bool quitFlag = false;          // set once by RequestQuit; ends MainLoop
  TaskLevel runningLevel = kNoTaskLevel;
  TaskLevel highestPending = kNoTaskLevel;
  bool preemptionFlag = false;    // a level above the running one was posted
  bool looping = false;           // MainLoop runs: start-up is over and shut-down not begun
};

const TaskState& GetTaskState();
bool TaskIsPending(TaskLevel level);

void PostTask(TaskLevel level);
void ClearTask(TaskLevel level);
// The rules of posting and clearing, on any task record; PostTask and ClearTask apply them
// to the program's own.
void PostTaskTo(TaskState& tasks, TaskLevel level);
void ClearTaskFrom(TaskState& tasks, TaskLevel level);
// The main loop and RunTaskNow find each level's routine through the task table that
// start-up hands down (TaskForLevel); until it has, every level's routine is DoNothing.
void HandTaskTable(TaskRoutine (*taskForLevel)(TaskLevel level));
void MainLoop();
void RequestQuit();
bool PollTaskPreemption();
bool NoTaskPending();
bool OnlyLowTasksPending();
bool RunTaskNow(TaskLevel level);
void ResetTasks();
uint32_t CurrentTicks();
#ifdef KORVEL_TEST_HOOKS
// Test builds only: the task record as a new process starts with it, no level running. The
// start-up reset leaves the running level alone, and a test that ran the program or a loop
// may have left one.
void RestoreFreshTaskStateForTest();
#endif

// Routines taken from tables are called only through these.
template <typename Result>
Result CallRoutine(Result (*routine)()) {
  return routine();
}
template <typename Result, typename Argument>
Result CallWithArgument(Argument argument, Result (*routine)(Argument)) {
  return routine(argument);
}
template <typename Result, typename A, typename B>
Result CallWithTwoArguments(A a, B b, Result (*routine)(A, B)) {
  return routine(a, b);
}

void IdleStepTask();
void ResetBitmapBudgetTask();
void PostIdleStep();

// The message pump, which the shell provides: the polls of long work pump at most once per
// tick, the main loop waits in it while no level is pending, and level 0 runs its idle step.
// Without a pump nothing could ever post a level again, so the loop that would wait ends.
struct MessagePumpUpcalls {
  Upcall<void()> pollOncePerTick{DoNothing};
  Upcall<void()> idleUntilTaskPending{RequestQuit};
  Upcall<void()> idleStep{DoNothing};
};
MessagePumpUpcalls& MessagePump();

}  // namespace korvel
