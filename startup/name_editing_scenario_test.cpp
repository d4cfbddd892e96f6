// Names edited in place in the running program, through the clicks and keys a user gives: a
// click on a label in the File folder's window opens the field, a click inside it places the
// caret, and a click on the desktop ends the editing with the typed name.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/icon_windows.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/window_records.h"
#include "store/object_names.h"
#include "store/role_slots.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"

namespace korvel {
namespace {

constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 240;
// The label of the folder's first icon, in content coordinates: its picture at (19, 10), the
// label's 13 rows from one below the picture's foot, centred under it.
constexpr int32_t kFirstLabelH = 19 + 16;
constexpr int32_t kFirstLabelV = 10 + 32 + 1 + 6;

std::vector<CellId> filed;

void FileOneAndTwo() {
  filed.clear();
  CellId file = kNoCell;
  if (!GetRoleObject(kFileFolderRole, &file)) return;
  for (const char* name : {"one", "two"}) {
    filed.push_back(NamedObjectForTest(name, 25));
    MoveObjectToFolder(filed.back(), file);
  }
}

PixelRect FileContent() {
  CellId file = kNoCell;
  WindowRecordId record = kNoWindowRecord;
  if (!GetRoleObject(kFileFolderRole, &file) || !GetObjectWindowRecord(file, &record)) {
    return PixelRect{};
  }
  return WindowRecordOf(record)->rect;
}

void ClickFirstLabel() {
  const PixelRect content = FileContent();
  QueueLeftClick(content.left + kFirstLabelH, content.top + kFirstLabelV);
}

// Right of "one" but inside its field: the caret goes after the last byte.
void ClickFieldEnd() {
  const PixelRect content = FileContent();
  QueueLeftClick(content.left + kFirstLabelH + 8, content.top + kFirstLabelV);
}

void Typed(const std::string& keys) {
  for (const char key : keys) {
    os::Event typed;
    typed.kind = os::EventKind::Char;
    typed.codePoint = static_cast<unsigned char>(key);
    os::Headless().QueueHandEvent(typed);
  }
}

void TypeUno() { Typed("uno"); }
void TypeSAndReturn() { Typed("s\r"); }
void ClickTheDesktop() { QueueLeftClick(60, 200); }
void Wait() {}

class LoopGuard {
 public:
  LoopGuard() { alarm(120); }
  ~LoopGuard() { alarm(0); }
  LoopGuard(const LoopGuard&) = delete;
  LoopGuard& operator=(const LoopGuard&) = delete;
};

struct Look {
  std::string first;
  bool editing = true;
};

Look RunSteps(std::span<const ScenarioStep> steps) {
  Look look;
  RunProgramScenario(kWidth, kHeight, steps, steps.size(), {}, [&] {
    CountedString name;
    if (!filed.empty()) ObjectNameText(filed.front(), &name);
    look.first = fixtures::TextOf(name);
    look.editing = GetIconWindowState().renamingIcon != kNoCell;
  });
  return look;
}

// The label's click selects the whole name, so typing replaces it; the click on the desktop
// ends the editing and names the icon.
TEST(NameEditingScenario, ALabelClickTypingAndAClickElsewhereRenameTheIcon) {
  const LoopGuard guard;
  const ScenarioStep steps[] = {FileOneAndTwo, Wait, ClickFirstLabel, Wait, TypeUno, Wait,
                                ClickTheDesktop, Wait};
  const Look look = RunSteps(steps);
  EXPECT_EQ(look.first, "uno");
  EXPECT_FALSE(look.editing);
}

// A click inside the open field goes to the text: the caret lands after "one", and the typed
// byte is added there instead of replacing the name.
TEST(NameEditingScenario, AClickInsideTheFieldPlacesTheCaret) {
  const LoopGuard guard;
  const ScenarioStep steps[] = {FileOneAndTwo, Wait, ClickFirstLabel, Wait, ClickFieldEnd, Wait,
                                TypeSAndReturn, Wait};
  const Look look = RunSteps(steps);
  EXPECT_EQ(look.first, "ones");
  EXPECT_FALSE(look.editing);
}

}  // namespace
}  // namespace korvel
