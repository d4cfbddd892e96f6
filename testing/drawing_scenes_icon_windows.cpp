// The scenes of the desktop and folder windows in the running program: the role boxes, a
// folder scrolled, the icons a rubber band selected, and the variables and folders the
// transforms make, each a run through the main loop.

#include <utility>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/desktop_roles.h"
#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "desktop/icon_windows.h"
#include "os/client_surface.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/window_invalidation.h"
#include "store/current_window.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/drawing_scenes.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"
#include "testing/transform_program_scenario.h"

namespace korvel {

namespace {

constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 240;
constexpr int32_t kShrunkWidth = 300;
constexpr int32_t kShrunkHeight = 180;

os::Surface taken;

void Show(const os::Surface& run) {
  taken = run;
  os::Headless().SetClientSize(taken.width, taken.height);
  os::ClientSurface().pixels = taken.pixels;
}

void Run(std::span<const ScenarioStep> steps) {
  Show(RunProgramScenario(kWidth, kHeight, steps, steps.size()));
}

int32_t Packed(int32_t v, int32_t h) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16 |
                              static_cast<uint16_t>(v));
}

CellId OnDesktop(const char* name, int32_t v, int32_t h) {
  CellId desktop = kNoCell;
  if (!GetRoleObject(kRootFolderRole, &desktop)) return kNoCell;
  const CellId object = NamedObjectForTest(name, 25);
  MoveObjectToFolder(object, desktop);
  SetProperty(object, -107, Packed(v, h));
  MarkObjectWindowForRedraw(desktop);
  return object;
}

void Nothing() {}

// Height the selector with its button on, Weight the group with its button off.
void SetBothRoles() {
  SetRoleObject(kSelectorRole, OnDesktop("Height", 60, 40));
  SetRoleObject(kGroupRole, OnDesktop("Weight", 60, 100));
  SetSelectorButton(true);
  RedrawSelectorBox();
  RedrawGroupBox();
}

// The roles as a user gives them: Height selected and Selector > Assign, then Weight selected
// and Group > Assign, which collects its argument and so turns the selector's button off.
constexpr uint16_t kSelectorAssign = 1761;
constexpr uint16_t kGroupAssign = 1793;
CellId height = kNoCell;
CellId weight = kNoCell;
void PlaceHeightAndWeight() {
  height = OnDesktop("Height", 60, 40);
  weight = OnDesktop("Weight", 60, 100);
}
void AssignSelector() {
  SelectIconAsY(height);
  QueueMenuCommand(kSelectorAssign);
}
void AssignGroup() {
  SelectIconAsY(weight);
  QueueMenuCommand(kGroupAssign);
}

// Twelve variables filed into the open "File" folder, which is then scrolled by 7 units.
void FileTwelveIcons() {
  CellId file = kNoCell;
  if (!GetRoleObject(kFileFolderRole, &file)) return;
  static const char* const kNames[] = {"a", "b", "c", "d", "e", "f",
                                       "g", "h", "i", "j", "k", "l"};
  for (const char* name : kNames) MoveObjectToFolder(NamedObjectForTest(name, 25), file);
}

void ScrollFileBySeven() {
  CellId file = kNoCell;
  if (GetRoleObject(kFileFolderRole, &file)) RunInObjectWindow(file, [] { ScrollFolderBy(7); });
}

// Four variables in a row; the band from above the first to below the third.
void PlaceFourIcons() {
  OnDesktop("one", 80, 40);
  OnDesktop("two", 80, 100);
  OnDesktop("three", 80, 160);
  OnDesktop("four", 80, 220);
}

void DragBandOverThree() { QueueLeftDrag(20, 60, 190, 140, 8); }

// The main window made smaller, as the desktop's backend makes it: the surface cut to the new
// size and a size message; level 6 then moves the trash and "File" follows its edge.
void ShrinkTheMainWindow() {
  os::Headless().SetClientSize(kShrunkWidth, kShrunkHeight);
  os::Event size;
  size.kind = os::EventKind::Size;
  size.sizeType = os::SizeType::Restored;
  size.width = static_cast<int16_t>(kShrunkWidth);
  size.height = static_cast<int16_t>(kShrunkHeight);
  os::Headless().QueueEvent(size);
}

// a and c selected as Y, b as X, then Manip > Transform > Log(y).
constexpr uint16_t kLogCommand = 1923;
void PlaceThreeAndSelect() {
  const CellId a = OnDesktop("a", 60, 40);
  const CellId b = OnDesktop("b", 60, 100);
  const CellId c = OnDesktop("c", 60, 160);
  SelectIconAsY(a);
  SelectIconAsX(b);
  SelectIconAsY(c);
}
void ChooseLog() { QueueMenuCommand(kLogCommand); }

// height selected as Y, weight as X, then Manip > Transform > Dynamic > Mix X and Y.
constexpr uint16_t kMixCommand = 2242;
void SelectHeightAndWeight() {
  PlaceHeightAndWeight();
  SelectIconAsY(height);
  SelectIconAsX(weight);
}
void ChooseMix() { QueueMenuCommand(kMixCommand); }

constexpr ScenarioStep kRoleBoxes[] = {SetBothRoles, Nothing};
constexpr ScenarioStep kSelectorAssigned[] = {PlaceHeightAndWeight, AssignSelector, Nothing};
constexpr ScenarioStep kGroupAssigned[] = {PlaceHeightAndWeight, AssignSelector, AssignGroup,
                                           Nothing};
constexpr ScenarioStep kFolderScrolled[] = {FileTwelveIcons, ScrollFileBySeven, Nothing};
constexpr ScenarioStep kBand[] = {PlaceFourIcons, DragBandOverThree, Nothing};
constexpr ScenarioStep kShrunk[] = {PlaceFourIcons, ShrinkTheMainWindow, Nothing};
constexpr ScenarioStep kLogOfThree[] = {PlaceThreeAndSelect, ChooseLog, Nothing};
constexpr ScenarioStep kMixFolder[] = {SelectHeightAndWeight, ChooseMix, Nothing};

void DrawRoleBoxes() { Run(kRoleBoxes); }
void DrawSelectorAssigned() { Run(kSelectorAssigned); }
void DrawGroupAssigned() { Run(kGroupAssigned); }
void DrawFolderScrolled() { Run(kFolderScrolled); }
void DrawBandSelection() { Run(kBand); }
void DrawShrunkDesktop() { Run(kShrunk); }
void DrawLogOfThree() { Run(kLogOfThree); }
void DrawMixFolder() { Run(kMixFolder); }

constexpr DrawingScene kScenes[] = {
    {"icon_role_boxes",
     "started, then the selector role given to Height with its button on (the box black) and "
     "the group role to Weight with its button off (the box white), at the desktop's foot",
     kWidth, kHeight, DrawRoleBoxes},
    {"icon_selector_assigned",
     "started, Height selected and Special > Selector > Assign: the selector box names Height, "
     "black with its button on; Height no longer selected",
     kWidth, kHeight, DrawSelectorAssigned},
    {"icon_group_assigned",
     "then Weight selected and Special > Group > Assign: the group box names Weight, black; the "
     "selector box white, its button turned off by the command's collecting its argument",
     kWidth, kHeight, DrawGroupAssigned},
    {"icon_folder_scrolled",
     "started, then twelve variables a to l filed into the open File folder, which is scrolled "
     "7 units: b a pixel short at the left, c whole, the edge of d at the right, the bar's "
     "thumb moved along",
     kWidth, kHeight, DrawFolderScrolled},
    {"icon_band_selection",
     "four variables in a row on the desktop and a rubber band dragged over the first three: "
     "one selected as Y, two and three as X, four not",
     kWidth, kHeight, DrawBandSelection},
    {"icon_desktop_shrunk",
     "the four variables, then the main window made 300 by 180: the trash at the new corner "
     "limits, the File window following the right edge, the variables where they were",
     kShrunkWidth, kShrunkHeight, DrawShrunkDesktop},
    {"transform_log_of_three",
     "a and c selected as Y and b as X on the desktop, then Manip > Transform > Log(y): three "
     "new variables in the Derived folder named by their formulas' short names, La and Lc "
     "selected as Y and Lb as X, the folder open to show the last",
     kWidth, kHeight, DrawLogOfThree},
    {"transform_mix_folder",
     "Height selected as Y and Weight as X, then Manip > Transform > Dynamic > Mix X and Y: "
     "the folder \"Height+p* Weight\" inside Derived holding the slider p and the variable "
     "pHeight+Weight, selected alone",
     kWidth, kHeight, DrawMixFolder},
};

template <size_t n>
void DrawTransformProgramStep() {
  Show(RunTransformProgramScenario(n + 1));
}

template <size_t... n>
std::vector<DrawingScene> TransformProgramScenes(std::index_sequence<n...>) {
  const std::span<const TransformProgramStep> steps = TransformProgramSteps();
  return {DrawingScene{steps[n].name, steps[n].description, kTransformProgramWidth,
                       kTransformProgramHeight, DrawTransformProgramStep<n>}...};
}

}  // namespace

std::span<const DrawingScene> IconWindowDrawingScenes() { return kScenes; }

std::span<const DrawingScene> TransformProgramDrawingScenes() {
  static const std::vector<DrawingScene> all =
      TransformProgramScenes(std::make_index_sequence<kTransformProgramStepCount>());
  return all;
}

}  // namespace korvel
