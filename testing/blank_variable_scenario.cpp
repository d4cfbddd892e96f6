/*
 * Runs one list of steps twice from reset modules: two steps for the picture of the named
 * variable, then six for the picture after the double clicks. Empty steps between the actions give
 * the program a turn to finish each one before the next looks for an icon.
 */
#include "testing/blank_variable_scenario.h"

#include "desktop/icon_windows.h"
#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "store/block_content.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/program_scenario.h"
#include "testing/test_support.h"

namespace korvel {

namespace {

constexpr uint16_t kNewBlankVariable = 1347;
constexpr int16_t kNameField = 5;
constexpr PropertyKey kRelationsKey = -75;

PixelPoint clicks[2];
int32_t clickCount = 0;

void NameBlankVariable() {
  // The answers are scripted before the command is queued, so they are waiting when the prompt
  // opens.
  os::Headless().Dialogs().Script(
      kTextPromptTemplate,
      {os::DialogAction::Type(kNameField, kBlankVariableName), os::DialogAction::Enter()});
  QueueMenuCommand(kNewBlankVariable);
}

// The document's first relation, as its root lists them.
CellId FirstRelation() {
  CellId root = kNoCell;
  BlockId list = kNoBlock;
  int32_t relation = kNoCell;
  // Each read needs the one before it; a missing root or an empty list gives kNoCell.
  if (!GetRoleObject(kRootFolderRole, &root) || !GetProperty(root, kRelationsKey, &list) ||
      BlockLongCount(list) < 1 || !ReadBlockLong(list, 0, &relation)) {
    return kNoCell;
  }
  return relation;
}

// On the relation's icon, or on its nearest holder's that is shown.
void DoubleClickRelation() {
  PixelRect icon;
  // The limit of 2 keeps the index inside clicks. An icon that is not shown uses up no entry.
  if (clickCount >= 2 || !ShownIconRect(FirstRelation(), &icon)) return;
  // Found anew on each call, because the first double click can change which icon stands for the
  // relation.
  const PixelPoint at{static_cast<int16_t>((icon.top + icon.bottom) / 2),
                      static_cast<int16_t>((icon.left + icon.right) / 2)};
  clicks[clickCount++] = at;
  QueueLeftClick(at.h, at.v);
  QueueLeftClick(at.h, at.v);
}

void Settled() {}

constexpr ScenarioStep kSteps[] = {NameBlankVariable,   Settled, DoubleClickRelation, Settled,
                                   DoubleClickRelation, Settled};

}  // namespace

BlankVariableRun RunBlankVariableScenario() {
  BlankVariableRun run;
  ResetAllModulesForTest();
  run.named = RunProgramScenario(kBlankVariableWidth, kBlankVariableHeight, kSteps, 2);
  ResetAllModulesForTest();
  clickCount = 0;
  clicks[0] = clicks[1] = PixelPoint{};
  run.opened = RunProgramScenario(kBlankVariableWidth, kBlankVariableHeight, kSteps, 6);
  run.firstClick = clicks[0];
  run.secondClick = clicks[1];
  return run;
}

}  // namespace korvel
