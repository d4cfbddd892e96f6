/*
 * Takes its three pictures from three separate runs, stopped after 0, 3 and 5 steps. Each run
 * starts from reset modules and repeats the input from the beginning, so none depends on where
 * another stopped. The steps take no arguments, so the place of the click passes through
 * labelClick.
 */
#include "testing/name_editing_scenario.h"

#include <string>

#include "desktop/icon_windows.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "store/role_slots.h"
#include "testing/program_scenario.h"
#include "testing/test_support.h"

namespace korvel {

namespace {

// The label lies under the 32-pixel picture, 13 rows from one row below it.
constexpr int32_t kLabelMiddleBelowPicture = 7;

PixelPoint labelClick;

// Goes through unsigned char, so that a byte above 127 does not become a huge code point.
void QueueTyped(const std::string& keys) {
  for (const char key : keys) {
    os::Event typed;
    typed.kind = os::EventKind::Char;
    typed.codePoint = static_cast<unsigned char>(key);
    os::Headless().QueueHandEvent(typed);
  }
}

void ClickTrashLabel() {
  CellId trash = kNoCell;
  PixelRect picture;
  if (!GetRoleObject(kTrashRole, &trash) || !ShownIconRect(trash, &picture)) return;
  // With the picture's bottom at 300 the label covers rows 301 to 313, and the click goes to row
  // 307.
  labelClick = PixelPoint{static_cast<int16_t>(picture.bottom + kLabelMiddleBelowPicture),
                          static_cast<int16_t>((picture.left + picture.right) / 2)};
  QueueLeftClick(labelClick.h, labelClick.v);
}

void TypeNewName() { QueueTyped(kNameEditingTyped); }
void PressReturn() { QueueTyped("\r"); }
// Queues nothing, giving the keys of the step before a turn to be handled.
void Settled() {}

constexpr ScenarioStep kSteps[] = {ClickTrashLabel, TypeNewName, Settled, PressReturn, Settled};

}  // namespace

NameEditingRun RunNameEditingScenario() {
  NameEditingRun run;
  ResetAllModulesForTest();
  labelClick = PixelPoint{};
  run.started = RunProgramScenario(kNameEditingWidth, kNameEditingHeight, kSteps, 0);
  ResetAllModulesForTest();
  run.typed = RunProgramScenario(kNameEditingWidth, kNameEditingHeight, kSteps, 3);
  ResetAllModulesForTest();
  run.returned = RunProgramScenario(kNameEditingWidth, kNameEditingHeight, kSteps, 5);
  run.labelClick = labelClick;
  return run;
}

}  // namespace korvel
