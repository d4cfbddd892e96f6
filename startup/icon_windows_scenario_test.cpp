// The icon windows in the running program: icons filed into an open folder window, and what
// the main loop does with them afterwards.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/icon_windows.h"
#include "foundation/task_levels.h"
#include "platform/window_records.h"
#include "store/icon_flags.h"
#include "store/id_lists.h"
#include "store/role_slots.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"

namespace korvel {
namespace {

constexpr int32_t kWidth = 192;
constexpr int32_t kHeight = 128;

std::vector<CellId> filed;

void FileThreeIconsInTheOpenFileFolder() {
  filed.clear();
  CellId file = kNoCell;
  ASSERT_TRUE(GetRoleObject(kFileFolderRole, &file));
  for (const char* name : {"one", "two", "three"}) {
    filed.push_back(NamedObjectForTest(name, 25));
    MoveObjectToFolder(filed.back(), file);
  }
}

void Wait() {}

// A hang would keep the main loop turning for ever: the alarm ends the test instead.
class LoopGuard {
 public:
  LoopGuard() { alarm(120); }
  ~LoopGuard() { alarm(0); }
  LoopGuard(const LoopGuard&) = delete;
  LoopGuard& operator=(const LoopGuard&) = delete;
};

// Filing icons into the open "File" window once sent the main loop round for ever; the loop
// now runs out of work, the icons are in the folder, drawn as they are, and no level waits.
TEST(IconWindowsScenario, IconsFiledIntoAnOpenFolderLeaveTheLoopIdle) {
  const LoopGuard guard;
  constexpr std::array<ScenarioStep, 3> steps = {FileThreeIconsInTheOpenFileFolder, Wait, Wait};
  std::vector<int32_t> contents;
  std::vector<uint16_t> drawn;
  bool idle = false;
  RunProgramScenario(kWidth, kHeight, steps, steps.size(), {}, [&] {
    CellId file = kNoCell;
    if (GetRoleObject(kFileFolderRole, &file)) contents = IdsInProperty(file, -6);
    for (CellId icon : filed) drawn.push_back(GetDrawnIconFlags(icon) == GetIconFlags(icon));
    idle = NoTaskPending();
  });
  EXPECT_EQ(contents, (std::vector<int32_t>(filed.begin(), filed.end())));
  EXPECT_EQ(drawn, (std::vector<uint16_t>{1, 1, 1}));
  EXPECT_TRUE(idle);
}

// A band dragged in the File window from below the labels, left of the first icon, to above
// the second icon's middle meets the first two pictures: the first becomes Y, the second X,
// the third is left alone. The press reaches the folder through its scroll bars' routing.
void DragBandOverTwoFiledIcons() {
  CellId file = kNoCell;
  WindowRecordId record = kNoWindowRecord;
  if (!GetRoleObject(kFileFolderRole, &file) || !GetObjectWindowRecord(file, &record)) return;
  const PixelRect content = WindowRecordOf(record)->rect;
  // Content coordinates: from (2, 60) to (100, 20).
  QueueLeftDrag(content.left + 2, content.top + 60, content.left + 100, content.top + 20, 6);
}

TEST(IconWindowsScenario, ABandInAFolderWindowSelectsTheIconsItMeets) {
  const LoopGuard guard;
  constexpr std::array<ScenarioStep, 3> steps = {FileThreeIconsInTheOpenFileFolder,
                                                 DragBandOverTwoFiledIcons, Wait};
  std::vector<uint16_t> roles;
  RunProgramScenario(kWidth, kHeight, steps, steps.size(), {}, [&] {
    for (CellId icon : filed) roles.push_back(GetIconFlags(icon) & 7);
  });
  EXPECT_EQ(roles, (std::vector<uint16_t>{kIconSelectedBit | kIconYRoleBit,
                                          kIconSelectedBit | kIconXRoleBit, 0}));
}

}  // namespace
}  // namespace korvel
