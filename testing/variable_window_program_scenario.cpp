/*
 * Saves a datafile with one variable's window open, then replays clicks, a scroll and a Go To Case
 * command on it. The acts find the window through the open window records by its owner's name,
 * since the replay is a separate run from the one that made it. Points are computed from the
 * content rect and fixed row and arrow offsets. The acts build on each other: the Shift-click
 * extends the click before it, and both assume the rows have not scrolled yet.
 */
#include "testing/variable_window_program_scenario.h"

#include <iterator>
#include <string>
#include <vector>

#include "os/headless/headless.h"
#include "platform/dialog_templates.h"
#include "platform/window_closing.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "platform/window_records.h"
#include "store/document.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"
#include "testing/window_manager_for_test.h"

namespace korvel {

namespace {

// Forty cases in ten rows leave thirty out of sight, so the arrow press and Go To Case both have
// somewhere to scroll.
constexpr int32_t kCases = 40;
constexpr uint16_t kGoToCaseCommand = 1093;
// The dialog item that the script in GoToCaseTwelve types the number into.
constexpr int16_t kCaseNumberField = 4;
// Ten rows: 3 + 10 x 13 of text area, the content 140 high.
constexpr PixelRect kContent{40, 20, 180, 160};
constexpr int32_t kRowTop = 3;
// Ten rows end at 3 + 130 = 133, which leaves 7 of the content's 140 pixels below the last one.
constexpr int32_t kRowHeight = 13;
// The bar's lower arrow, from the content's bottom right.
constexpr int32_t kArrowFromRight = 7;
constexpr int32_t kArrowFromBottom = 19;

// Points at the caller's struct during a replay and is null otherwise.
VariableWindowProgramPoints* pressed = nullptr;

// Any failure returns before the save, so no datafile comes out of a partly built state.
void MakeAndSave() {
  CloseAllWindows();
  const CellId relation = RelationOnDesktopForTest(kCases);
  if (relation == kNoCell) return;
  const CellId variable = MemberOfItemsForTest(relation, "x", CountingItemsForTest(kCases));
  if (variable == kNoCell) return;
  OpenOrSelectObjectWindow(variable, true);
  // Sizes the window just opened; the saved datafile then reopens it with the ten rows the steps
  // count on.
  SetObjectWindowContentRect(variable, kContent);
  SaveScenarioDatafile();
}

// The open variable window's content rect in the main window; empty when none is open.
PixelRect OpenContent() {
  for (WindowRecordId record : ListRecordsForTest()) {
    const OpenWindowRecord* open = WindowRecordOf(record);
    if (open->layer == kDocumentLayer && NameOfObjectForTest(open->owner) == "x") {
      return open->rect;
    }
  }
  return PixelRect{};
}

PixelPoint RowPoint(int32_t line) {
  const PixelRect content = OpenContent();
  if (content.right <= content.left) return PixelPoint{};
  return PixelPoint{static_cast<int16_t>(content.top + kRowTop + kRowHeight * line + 6),
                    static_cast<int16_t>(content.left + 40)};
}

void Note(PixelPoint VariableWindowProgramPoints::*point, const PixelPoint& at) {
  if (pressed != nullptr) pressed->*point = at;
}

void Reopened() {}
void ClickCaseTwo() {
  const PixelPoint at = RowPoint(2);
  Note(&VariableWindowProgramPoints::caseTwo, at);
  QueueLeftClick(at.h, at.v);
}
void ShiftClickCaseSix() {
  const PixelPoint at = RowPoint(6);
  Note(&VariableWindowProgramPoints::caseSix, at);
  QueueShiftClick(at.h, at.v);
}
void PressLowerArrow() {
  const PixelRect content = OpenContent();
  // For kContent, whose bottom is 180 and right 160, the press lands at v 161, h 153.
  const PixelPoint at{static_cast<int16_t>(content.bottom - kArrowFromBottom),
                      static_cast<int16_t>(content.right - kArrowFromRight)};
  Note(&VariableWindowProgramPoints::lowerArrow, at);
  QueueLeftClick(at.h, at.v);
}
void GoToCaseTwelve() {
  // The answers are scripted before the command is queued, so they are waiting when the dialog
  // opens.
  os::Headless().Dialogs().Script(
      kGoToCaseTemplate,
      {os::DialogAction::Type(kCaseNumberField, kGoToCaseTyped), os::DialogAction::Enter()});
  QueueMenuCommand(kGoToCaseCommand);
  // The dialog takes the focus from the program and gives it back, as on a desktop.
  for (bool active : {false, true}) {
    // Two events are queued, first inactive and then active; the reverse order would leave the
    // program without the focus.
    os::Event focus;
    focus.kind = os::EventKind::Activate;
    focus.active = active;
    os::Headless().QueueHandEvent(focus);
  }
}

constexpr VariableWindowProgramStep kSteps[] = {
    {"variable_program_01_reopened",
     "Korvel started on a datafile that reopens the window of x, 40 cases in ten rows"},
    {"variable_program_02_clicked", "a click on case 2: case 2 inverted"},
    {"variable_program_03_shift_clicked", "then a Shift-click on case 6: cases 2-6 inverted"},
    {"variable_program_04_arrow", "then a press on the lower arrow: scrolled by one line"},
    {"variable_program_05_case_12",
     "then Edit > Go To > Case # with 12 typed: case 12 (the line reading 11) alone selected, "
     "scrolled to the window's middle row"},
};
static_assert(std::size(kSteps) == kVariableWindowProgramStepCount);
// Matched to kSteps by position; the assert below checks only that the counts agree.
constexpr ScenarioStep kActs[] = {Reopened, ClickCaseTwo, ShiftClickCaseSix, PressLowerArrow,
                                  GoToCaseTwelve};
static_assert(std::size(kActs) == kVariableWindowProgramStepCount);

}  // namespace

bool WriteVariableWindowDatafile(const std::string& path) {
  constexpr ScenarioStep kMake[] = {MakeAndSave};
  return WriteScenarioDatafile(path, kVariableWindowProgramWidth, kVariableWindowProgramHeight, kMake);
}

std::span<const VariableWindowProgramStep> VariableWindowProgramSteps() { return kSteps; }

// The points are filled in while the acts run, so only those of the steps taken change. The
// pointer is dropped before returning, as it may refer to a caller's local.
os::Surface RunVariableWindowProgramScenario(const std::string& datafile, size_t steps,
                                             VariableWindowProgramPoints* points) {
  pressed = points;
  os::Surface taken = RunProgramScenario(kVariableWindowProgramWidth,
                                         kVariableWindowProgramHeight, kActs, steps, {datafile});
  pressed = nullptr;
  return taken;
}

}  // namespace korvel
