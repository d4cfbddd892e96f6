// The scenes of icons dragged and dropped in the running program: three icons over a folder,
// which the drop highlights, and then dropped into the folder's open window; Backspace
// throwing an icon into the trash; a folder dropped into its own window, refused.

#include <vector>

#include "desktop/folder_windows.h"
#include "desktop/icon_selection.h"
#include "os/client_surface.h"
#include "os/headless/headless.h"
#include "os/system.h"
#include "os/window.h"
#include "platform/floating_palettes.h"
#include "platform/dialog_templates.h"
#include "platform/window_geometry.h"
#include "platform/window_invalidation.h"
#include "platform/window_opening.h"
#include "startup/startup.h"
#include "store/current_window.h"
#include "store/property_table.h"
#include "store/role_slots.h"
#include "testing/counted_text.h"
#include "testing/drawing_scenes.h"
#include "testing/object_store.h"
#include "testing/program_scenario.h"
#include "testing/test_support.h"

namespace korvel {

namespace {

constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 240;
constexpr char kBackspace = 8;
constexpr int16_t kDontSaveButton = 3;
constexpr uint32_t kHeldForAWhile = 1U << 30;

// Where the icons' pictures are pressed: 16 right of and 20 below an icon's place, inside
// the picture of a variable and of a folder.
constexpr int32_t kPictureH = 16;
constexpr int32_t kPictureV = 20;

// The box folder's icon, and its window's content.
constexpr int32_t kBoxV = 160;
constexpr int32_t kBoxH = 40;
constexpr PixelRect kBoxWindow{140, 120, 220, 270};

os::Surface taken;
os::Surface held;

CellId box = kNoCell;
std::vector<CellId> variables;

int32_t Packed(int32_t v, int32_t h) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(h)) << 16 |
                              static_cast<uint16_t>(v));
}

CellId Place(CellId object, int32_t v, int32_t h) {
  CellId desktop = kNoCell;
  if (!GetRoleObject(kRootFolderRole, &desktop)) return kNoCell;
  MoveObjectToFolder(object, desktop);
  SetProperty(object, -107, Packed(v, h));
  MarkObjectWindowForRedraw(desktop);
  return object;
}

// Three variables in a row and the box folder below the first, its window open beside it;
// the palettes put away, so that the trash shows.
void PlaceIconsAndBox() {
  TogglePalettes();
  variables.clear();
  for (const auto& [name, h] : {std::pair{"one", 40}, {"two", 100}, {"three", 160}}) {
    variables.push_back(Place(NamedObjectForTest(name, 25), 70, h));
  }
  box = kNoCell;
  if (!MakeFolder(fixtures::Counted("box"), &box)) return;
  Place(box, kBoxV, kBoxH);
  OpenOrSelectObjectWindow(box, true);
  SetObjectWindowContentRect(box, kBoxWindow);
}

void SelectTheThree() {
  SelectIconAsY(variables[0]);
  SelectIconAsX(variables[1]);
  SelectIconAsX(variables[2]);
}

// The press on one, moved over the box's icon and held there. The tracker takes a move
// before it draws it, so the screen is taken at its third wait with the hand empty, the
// button held meanwhile; then the rest of the drag, into the box's window, is handed on.
void DragTheThreeOverTheBoxAndHold() {
  int waits = 0;
  os::Headless().HoldButtonsUntil(kHeldForAWhile);
  os::Headless().SetPointerWaitHook([waits]() mutable {
    if (++waits != 3) return;
    held = os::ClientSurface();
    os::Headless().HoldButtonsUntil(0);
    QueueHeldMoves(kBoxH + kPictureH, kBoxV + kPictureV, kBoxWindow.left + 60,
                   kBoxWindow.top + 30, 6);
    QueueLeftRelease(kBoxWindow.left + 60, kBoxWindow.top + 30);
  });
  QueueLeftPressAndMoves(40 + kPictureH, 70 + kPictureV, kBoxH + kPictureH, kBoxV + kPictureV,
                         8);
}

void Nothing() {}

void EndTheHeldDrag() { os::Headless().SetPointerWaitHook(nullptr); }

void SelectOneAndTypeBackspace() {
  SelectIconAsY(variables[0]);
  os::Event typed;
  typed.kind = os::EventKind::Char;
  typed.codePoint = kBackspace;
  os::Headless().QueueHandEvent(typed);
}

// The box's icon dragged into its own window: refused, it flies back.
void DragTheBoxIntoItsWindow() {
  QueueLeftDrag(kBoxH + kPictureH, kBoxV + kPictureV, kBoxWindow.left + 60,
                kBoxWindow.top + 30, 6);
}

void Run(std::span<const ScenarioStep> steps) {
  taken = RunProgramScenario(kWidth, kHeight, steps, steps.size());
  os::Headless().SetPointerWaitHook(nullptr);
}

// As RunProgramScenario, but a step that hands on events of its own gets no nudge after
// them: a drag held at its last move then leaves the hand empty while its tracker waits.
void RunHeld(std::span<const ScenarioStep> steps) {
  if (os::PreferencesFolderFromEnvironment().empty()) MakeTestPreferencesFolder();
  os::HeadlessBackend& headless = os::Headless();
  headless.SetScreenSize(kWidth, kHeight);
  headless.SetClockStep(1);
  size_t turn = 0;
  headless.SetIdleHook([&] {
    if (turn == steps.size()) {
      taken = os::ClientSurface();
      headless.Dialogs().Script(kSaveChangesTemplate,
                                {os::DialogAction::Click(kDontSaveButton)});
    } else if (turn < steps.size()) {
      steps[turn]();
      if (headless.HandEventCount() == 0) QueueNudge();
    }
    ++turn;
  });
  ProgramEntry({});
  headless.SetIdleHook(nullptr);
  headless.SetPointerWaitHook(nullptr);
  headless.HoldButtonsUntil(0);
}

void Show(const os::Surface& surface) {
  os::Headless().SetClientSize(surface.width, surface.height);
  os::ClientSurface().pixels = surface.pixels;
}

constexpr ScenarioStep kDragged[] = {PlaceIconsAndBox, SelectTheThree,
                                     DragTheThreeOverTheBoxAndHold, EndTheHeldDrag, Nothing};
constexpr ScenarioStep kThrown[] = {PlaceIconsAndBox, SelectOneAndTypeBackspace, Nothing};
constexpr ScenarioStep kRefused[] = {PlaceIconsAndBox, DragTheBoxIntoItsWindow, Nothing};

void DrawOverTheBox() {
  held = os::Surface{};
  RunHeld(kDragged);
  Show(held);
}

void DrawDroppedInTheBox() {
  RunHeld(kDragged);
  Show(taken);
}

void DrawThrownAway() {
  Run(kThrown);
  Show(taken);
}

void DrawRefused() {
  Run(kRefused);
  Show(taken);
}

constexpr DrawingScene kScenes[] = {
    {"icon_drag_over_folder",
     "three variables selected (one as Y, two and three as X) and dragged by one's picture "
     "over the box folder's icon, held there: the box highlighted (inverted), the drag's "
     "outline (one's, stacked three times 15 right and 5 down) moved with the pointer, the "
     "box's window open and empty",
     kWidth, kHeight, DrawOverTheBox},
    {"icon_drop_into_folder_window",
     "the same drag carried on into the box's open window and released: the three variables "
     "drawn in the box's window, gone from the desktop",
     kWidth, kHeight, DrawDroppedInTheBox},
    {"icon_backspace_to_trash",
     "the three variables and the box with its window, then one selected and Backspace "
     "typed: one gone from the desktop, the trash drawn full",
     kWidth, kHeight, DrawThrownAway},
    {"icon_refused_drop",
     "the box's icon dragged into its own window and released: refused, it flew back to its "
     "place; nothing moved, the window still empty",
     kWidth, kHeight, DrawRefused},
};

}  // namespace

std::span<const DrawingScene> IconDragDrawingScenes() { return kScenes; }

}  // namespace korvel
