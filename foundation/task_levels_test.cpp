#include "foundation/task_levels.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/handles.h"
#include "foundation/offscreen_budget.h"
#include "os/headless/headless.h"
#include "platform/graphics_state.h"
#include "platform/special_commands.h"

namespace korvel {
namespace {

struct Step {
  char op;  // 'p' post, 'c' clear, 'r' set the running level, 'f' set the flag to level != 0
  TaskLevel level;
};

struct SequenceCase {
  const char* name;
  TaskLevel runningLevel;
  bool startFlag;
  std::vector<Step> steps;
  uint32_t pendingSet;
  TaskLevel highest;
  bool flag;
};

// Expected values worked out by hand from the posting and clearing rules.
TEST(TaskLevels, PostAndClearSequencesFollowThePreemptionRules) {
  const std::vector<SequenceCase> cases = {
      {"post above running sets the flag", 5, false, {{'p', 9}}, 1u << 9, 9, true},
      {"post equal to running does not", 5, false, {{'p', 5}}, 1u << 5, 5, false},
      {"post already pending changes nothing", 5, false, {{'p', 3}, {'p', 3}},
       1u << 3, 3, false},
      {"repost of a pending level keeps a set flag", 5, false, {{'p', 9}, {'p', 9}},
       1u << 9, 9, true},
      // As in a nested run of level 3 while 9 waits: 5 is above the running level.
      {"post below highest keeps the flag clear", 5, false,
       {{'p', 9}, {'r', 3}, {'f', 0}, {'p', 5}}, (1u << 9) | (1u << 5), 9, false},
      {"post below highest keeps a set flag", 5, false, {{'p', 9}, {'p', 2}},
       (1u << 9) | (1u << 2), 9, true},
      {"clear not pending does nothing", 5, true, {{'c', 7}}, 0, -1, true},
      {"clear below highest changes nothing else", 5, false, {{'p', 9}, {'p', 6}, {'c', 6}},
       1u << 9, 9, true},
      {"clear highest steps down and recomputes", 5, false, {{'p', 9}, {'p', 4}, {'c', 9}},
       1u << 4, 4, false},
      {"clear highest to one above running", 5, false, {{'p', 9}, {'p', 7}, {'c', 9}},
       1u << 7, 7, true},
      {"clear only pending gives none", -1, false, {{'p', 0}, {'c', 0}}, 0, -1, false},
      {"levels 0 and 25 are the ends", -1, false, {{'p', 0}, {'p', 25}, {'c', 25}},
       1u, 0, true},
  };
  for (const SequenceCase& c : cases) {
    TaskState tasks;
    tasks.runningLevel = c.runningLevel;
    tasks.preemptionFlag = c.startFlag;
    for (const Step& step : c.steps) {
      switch (step.op) {
        case 'p': PostTaskTo(tasks, step.level); break;
        case 'c': ClearTaskFrom(tasks, step.level); break;
        case 'r': tasks.runningLevel = step.level; break;
        case 'f': tasks.preemptionFlag = step.level != 0; break;
      }
    }
    EXPECT_EQ(tasks.pendingSet, c.pendingSet) << c.name;
    EXPECT_EQ(tasks.highestPending, c.highest) << c.name;
    EXPECT_EQ(tasks.preemptionFlag, c.flag) << c.name;
  }
}

TEST(TaskLevels, HighestPendingAlwaysTracksTheHighestSetBit) {
  TaskState tasks;
  uint32_t seed = 12345;
  for (int i = 0; i < 2000; ++i) {
    seed = seed * 1103515245u + 12345u;
    auto level = static_cast<TaskLevel>((seed >> 16) % 26);
    if ((seed >> 8) & 1) {
      PostTaskTo(tasks, level);
    } else {
      ClearTaskFrom(tasks, level);
    }
    TaskLevel expected = -1;
    for (TaskLevel l = 25; l >= 0; --l) {
      if (tasks.pendingSet & (1u << l)) {
        expected = l;
        break;
      }
    }
    ASSERT_EQ(tasks.highestPending, expected);
  }
}

TEST(TaskLevels, QueriesOnTheProgramState) {
  EXPECT_TRUE(NoTaskPending());
  EXPECT_TRUE(OnlyLowTasksPending());
  PostTask(6);
  EXPECT_FALSE(NoTaskPending());
  EXPECT_TRUE(OnlyLowTasksPending());
  PostTask(7);
  EXPECT_FALSE(OnlyLowTasksPending());
  ClearTask(7);
  ClearTask(6);
  EXPECT_TRUE(NoTaskPending());
}

TEST(TaskLevelsDeathTest, LevelsOutsideTheTableAreIgnoredAndCaughtInDebugBuilds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEBUG_DEATH(PostTask(26), "outside 0-25");
  EXPECT_DEBUG_DEATH(PostTask(-1), "outside 0-25");
  EXPECT_DEBUG_DEATH(ClearTask(31), "outside 0-25");
  EXPECT_DEBUG_DEATH(RunTaskNow(-1), "outside 0-25");
#ifdef NDEBUG
  EXPECT_TRUE(NoTaskPending());
#endif
}

TEST(TaskLevels, RunTaskNowRunsOnlyAPendingLevelAndRestoresTheRunningLevel) {
  // Each test starts as a new process does, with no level running, whatever loop an
  // earlier test ended inside.
  ASSERT_EQ(GetTaskState().runningLevel, -1);
  EXPECT_FALSE(RunTaskNow(16));
  EXPECT_FALSE(IsScreenColour());

  PostTask(16);
  PostTask(5);
  EXPECT_TRUE(RunTaskNow(16));
  EXPECT_TRUE(IsScreenColour());
  EXPECT_FALSE(TaskIsPending(16));
  EXPECT_EQ(GetTaskState().runningLevel, -1);
  // The flag now compares level 5 with the restored running level.
  EXPECT_TRUE(GetTaskState().preemptionFlag);
}

TEST(TaskLevels, QuitRequestedBeforeTheLoopStillRunsOneTurn) {
  RequestQuit();
  PostTask(16);
  PostTask(6);
  MainLoop();
  EXPECT_TRUE(IsScreenColour());
  EXPECT_TRUE(TaskIsPending(6));
}

TEST(TaskLevels, QuitDuringARoutineLetsItFinishThenEndsTheLoop) {
  auto& headless = os::Headless();
  os::Event close;
  close.kind = os::EventKind::Close;
  os::Event palette;
  palette.kind = os::EventKind::Command;
  palette.command = 8003;  // posts a special command
  headless.QueueEvent(close);
  headless.QueueEvent(palette);
  MainLoop();
  // The dispatch routine went on after the close request and took the second message; the
  // loop then ended before level 23 could run.
  EXPECT_TRUE(GetTaskState().quitFlag);
  EXPECT_EQ(PendingSpecialCommand(), 13);
  EXPECT_TRUE(TaskIsPending(23));
  EXPECT_EQ(headless.IdleHookCalls(), 0);
  // The loop has ended at level 22: nothing runs now, so posting it again pre-empts.
  EXPECT_EQ(GetTaskState().runningLevel, kNoTaskLevel);
  ClearTask(22);
  PostTask(22);
  EXPECT_TRUE(GetTaskState().preemptionFlag);
}

TEST(TaskLevels, ALevelLeftSetRunsAgainAfterTheHigherOne) {
  auto& headless = os::Headless();
  headless.SetClockStep(16);  // every clock read is a new tick, so every poll pumps
  os::Event command;
  command.kind = os::EventKind::Command;
  command.command = 8015;  // special command 8: nothing to run yet
  os::Event close;
  close.kind = os::EventKind::Close;
  headless.QueueEvent(command);
  headless.QueueEvent(close);
  MainLoop();
  // Level 22 yielded to level 23 after the first message and came back for the second.
  EXPECT_TRUE(GetTaskState().quitFlag);
  EXPECT_EQ(PendingSpecialCommand(), kNoSpecialCommand);
  EXPECT_FALSE(TaskIsPending(23));
  EXPECT_FALSE(TaskIsPending(22));
  EXPECT_EQ(headless.QueuedEventCount(), 0u);
}

// The scheduler knows no routine of its own beyond the ones it is handed; the next test's
// reset hands the program's table back.
int handedRoutineRuns = 0;
void HandedRoutine() {
  ++handedRoutineRuns;
  ClearTask(3);
  RequestQuit();
}
TaskRoutine HandedTable(TaskLevel level) {
  if (level == 3) return HandedRoutine;
  return DoNothing;
}

TEST(TaskLevels, TheLoopAndRunTaskNowCallTheRoutinesOfTheHandedTable) {
  HandTaskTable(HandedTable);
  handedRoutineRuns = 0;
  PostTask(3);
  EXPECT_TRUE(RunTaskNow(3));
  EXPECT_EQ(handedRoutineRuns, 1);
  PostTask(3);
  MainLoop();
  EXPECT_EQ(handedRoutineRuns, 2);
  EXPECT_TRUE(NoTaskPending());
}

// Nothing could post a level to a loop without a pump, so it ends rather than spin; the
// polls and the idle step then pump nothing.
TEST(TaskLevels, WithoutAPumpTheLoopEndsInsteadOfWaiting) {
  auto& headless = os::Headless();
  os::Event command;
  command.kind = os::EventKind::Command;
  command.command = 8003;
  headless.QueueEvent(command);
  MessagePump() = MessagePumpUpcalls{};
  EXPECT_FALSE(MessagePump().idleUntilTaskPending.Wired());
  MainLoop();
  EXPECT_TRUE(GetTaskState().quitFlag);
  EXPECT_FALSE(PollTaskPreemption());
  PostTask(0);
  EXPECT_TRUE(RunTaskNow(0));
  EXPECT_EQ(headless.QueuedEventCount(), 1u);
  EXPECT_EQ(PendingSpecialCommand(), kNoSpecialCommand);
}

TEST(TaskLevels, IdleStepResetsTheBudgetAndClearsLevel25) {
  SetOffscreenBudget(12);
  PostTask(25);
  PostTask(0);
  EXPECT_TRUE(RunTaskNow(0));
  EXPECT_EQ(OffscreenMemoryBudget(), kOffscreenBudgetBytes);
  EXPECT_TRUE(NoTaskPending());
}

TEST(TaskLevels, TicksAreSixteenMilliseconds) {
  auto& headless = os::Headless();
  headless.SetClockStep(0);
  headless.SetClock(16 * 900 + 15);
  EXPECT_EQ(CurrentTicks(), 900u);
  headless.SetClock(0xFFFFFFFFu);
  EXPECT_EQ(CurrentTicks(), 0x0FFFFFFFu);
}

}  // namespace
}  // namespace korvel
