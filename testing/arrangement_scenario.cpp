/*
 * Makes a datafile with the windows of five plots and two variables, then runs the program on it
 * and drives tiling, stacking and zooming through queued commands and a click. These are separate
 * runs: MakeAndSave is the one step of the first, and the acts are the steps of the second. Steps
 * take no arguments and return nothing, so the point clicked by the last one leaves through a
 * file-level variable that is cleared before the run and read after it.
 */
#include "testing/arrangement_scenario.h"

#include <iterator>
#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/variable_relations.h"
#include "platform/frame_hits.h"
#include "platform/window_closing.h"
#include "platform/window_opening.h"
#include "platform/window_records.h"
#include "store/block_content.h"
#include "store/document.h"
#include "store/front_window.h"
#include "store/role_slots.h"
#include "testing/counted_text.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"
#include "testing/window_manager_for_test.h"
#include "testing/window_manager_scenario.h"

namespace korvel {

namespace {

constexpr uint16_t kPlotKind = 22;
constexpr uint16_t kTileWindows = 1667;
constexpr uint16_t kStackWindows = 1668;
constexpr int32_t kCases = 40;
constexpr const char* kPlotNames[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};

PixelPoint pressed;

void OnDesktop(CellId object) {
  CellId desktop = kNoCell;
  if (GetRoleObject(kRootFolderRole, &desktop)) MoveObjectToFolder(object, desktop);
}

// Each window 17 further down and right than the one before, all overlapping.
PixelRect Overlapping(int32_t i) {
  // The seventh window, i = 6, shifts by 102: 40, 30, 120, 170 become 142, 132, 222, 272, which
  // still fits the 640 by 400 main window.
  const auto step = static_cast<int16_t>(17 * i);
  return PixelRect{static_cast<int16_t>(40 + step), static_cast<int16_t>(30 + step),
                   static_cast<int16_t>(120 + step), static_cast<int16_t>(170 + step)};
}

CellId VariableOf(CellId relation, const char* name, double scale) {
  BlockId doubles = kNoBlock;
  if (!NewBlockOfDoubles(kCases, &doubles)) return kNoCell;
  // With 40 cases, x runs from 0 to 58.5 at scale 1.5 and y from 0 to -9.75 at scale -0.25.
  for (int32_t i = 0; i < kCases; ++i) {
    const double value = scale * i;
    WriteBlockDouble(doubles, i, &value);
  }
  CellId variable = kNoCell;
  if (!MakeVariableFromVector(relation, doubles, fixtures::Counted(name), &variable)) {
    return kNoCell;
  }
  return variable;
}

void MakeAndSave() {
  // Windows open at startup are closed first, so that they are not saved as open beside the seven
  // made here.
  CloseAllWindows();
  std::vector<CellId> windows;
  for (const char* name : kPlotNames) {
    const CellId plot = NamedObjectForTest(name, kPlotKind);
    OnDesktop(plot);
    windows.push_back(plot);
  }
  const CellId relation = RelationObjectForTest(kCases);
  OnDesktop(relation);
  for (auto [name, scale] : {std::pair{"x", 1.5}, std::pair{"y", -0.25}}) {
    const CellId variable = VariableOf(relation, name, scale);
    // A variable that could not be made ends the step before the save.
    if (variable == kNoCell) return;
    windows.push_back(variable);
  }
  // Opening follows the order of the list, plots first, so the window of y is opened last and ends
  // in front.
  for (size_t i = 0; i < windows.size(); ++i) {
    // The rectangle is stored before the window opens, so that it is there for the opening to use.
    SetSavedObjectViewRect(windows[i], Overlapping(static_cast<int32_t>(i)));
    OpenOrSelectObjectWindow(windows[i], true);
  }
  SaveScenarioDatafile();
}

bool IsPlotName(const std::string& name) {
  for (const char* plot : kPlotNames) {
    if (name == plot) return true;
  }
  return false;
}

void Reopened() {}
void Tile() { QueueMenuCommand(kTileWindows); }
void Stack() { QueueMenuCommand(kStackWindows); }
void ControlZoomFrontPlot() {
  // The first match is taken as the front plot, so this relies on the records being listed from
  // front to back. Variable windows and other layers are passed over; with no plot open nothing is
  // clicked.
  for (WindowRecordId record : ListRecordsForTest()) {
    const OpenWindowRecord* open = WindowRecordOf(record);
    if (open->layer != kDocumentLayer || !IsPlotName(NameOfObjectForTest(open->owner))) continue;
    pressed = FrameBoxPoint(open->owner, FramePart::kZoomBox);
    QueueControlClick(pressed.h, pressed.v);
    return;
  }
}

constexpr ArrangementStep kSteps[] = {
    {"arrange_01_reopened",
     "Korvel started on a datafile that reopens five plots and two variable windows, "
     "overlapping, the last variable's in front"},
    {"arrange_02_tiled", "Special > Arrange > Tile Windows"},
    {"arrange_03_stacked", "Special > Arrange > Stack Windows"},
    {"arrange_04_zoomed", "a Control-click on the front plot's zoom box"},
};
static_assert(std::size(kSteps) == kArrangementStepCount);
constexpr ScenarioStep kActs[] = {Reopened, Tile, Stack, ControlZoomFrontPlot};
// The asserts check only the lengths. Each act must also stand at the same index as its
// description in kSteps.
static_assert(std::size(kActs) == kArrangementStepCount);

}  // namespace

bool WriteArrangementDatafile(const std::string& path) {
  constexpr ScenarioStep kMake[] = {MakeAndSave};
  return WriteScenarioDatafile(path, kArrangementWidth, kArrangementHeight, kMake);
}

std::span<const ArrangementStep> ArrangementSteps() { return kSteps; }

ArrangementRun RunArrangementScenario(const std::string& datafile, size_t steps) {
  // A run of fewer than four steps never reaches the zoom click and reports this cleared point,
  // not that of an earlier run.
  pressed = PixelPoint{};
  ArrangementRun run;
  run.client = RunProgramScenario(kArrangementWidth, kArrangementHeight, kActs, steps, {datafile});
  run.zoomBox = pressed;
  return run;
}

}  // namespace korvel
