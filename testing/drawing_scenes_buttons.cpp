// The buttons' scenes: whole runs of the program in which a button is made with Ctrl+K,
// given an action by a dropped icon and pressed; and buttons made with a long name and
// locked in their corkboard.

#include <cstdint>
#include <span>
#include <string>

#include "desktop/buttons.h"
#include "desktop/corkboards.h"
#include "os/client_surface.h"
#include "platform/floating_palettes.h"
#include "platform/window_invalidation.h"
#include "store/object_names.h"
#include "store/object_types.h"
#include "store/slot_lists.h"
#include "testing/button_scenario.h"
#include "testing/counted_text.h"
#include "testing/drawing_scenes.h"
#include "testing/program_scenario.h"
#include "testing/scratch_folder.h"

namespace korvel {

namespace {

// Draws the button scenes by running the whole program and then putting a finished picture in the
// client surface. One group of scenes replays a prefix of a scripted hand run on a freshly written
// datafile, showing either the final surface or a picture held on the way. The other runs short
// step lists that make a button directly, passing its id between steps' helpers through a shared
// variable. The table at the end pairs each drawing routine with its size and description.
constexpr int32_t kWidth = 400;
constexpr int32_t kHeight = 240;
constexpr int32_t kLockedBit = 0;

// The button of the latest MakeButton call, or kNoCell when none could be made; callers check it
// before touching the object.
CellId made = kNoCell;

// Clears the shared id first, so a failed creation can't leave the button of an earlier run
// behind.
void MakeButton(const char* name) {
  made = kNoCell;
  CellId button = kNoCell;
  if (!NewObjectOfType(kButtonTypeCode, &button)) return;
  NameNewObject(button, fixtures::Counted(name));
  PutWindowIntoCorkboard(button);
  made = button;
}

// This is a toggle, so each run calls it just once; a second call would undo the first.
void PutPalettesAway() { TogglePalettes(); }
void MakeLongNamed() {
  PutPalettesAway();
  MakeButton("Open the height of every plant measured");
}
void MakeAndLock() {
  PutPalettesAway();
  MakeButton("Locked");
  if (made == kNoCell) return;
  SetObjectFlagOf(made, kLockedBit, true);
  MarkObjectWindowForRedraw(made);
}
// Fills the second turn, so the run doesn't end on the step that made the button.
void Wait() {}

constexpr ScenarioStep kLongNamed[] = {MakeLongNamed, Wait};
constexpr ScenarioStep kLocked[] = {MakeAndLock, Wait};

void Show(const os::Surface& surface) { os::ClientSurface() = surface; }

// The button's datafile reopened and the first steps of the hand run on it: the client area,
// or a picture held on the way.
os::Surface RunSteps(size_t steps, ButtonScenePictures* pictures = nullptr) {
  // The folder object lives until the return, so the datafile is still there throughout the run.
  ScratchFolderForTest folder;
  const std::string datafile = folder.PathOf("buttons.kvl");
  if (!WriteButtonDatafile(datafile)) return {};
  return RunButtonScenario(datafile, steps, pictures);
}

void DrawNew() { Show(RunSteps(3)); }
void DrawDropHighlight() {
  ButtonScenePictures pictures;
  // The final surface is dropped here: these are the same five steps as DrawDropped, but the
  // picture wanted was held before they ended.
  RunSteps(5, &pictures);
  Show(pictures.dropHighlight);
}
void DrawDropped() { Show(RunSteps(5)); }
void DrawPressed() {
  ButtonScenePictures pictures;
  RunSteps(6, &pictures);
  Show(pictures.pressed);
}
void DrawWindowOpened() { Show(RunSteps(kButtonSceneSteps)); }
// The 2 is the length of the step list, so a step added there needs it raised.
void DrawLongNamed() { Show(RunProgramScenario(kWidth, kHeight, kLongNamed, 2)); }
void DrawLocked() { Show(RunProgramScenario(kWidth, kHeight, kLocked, 2)); }

constexpr DrawingScene kButtonScenes[] = {
    {"button_new",
     "Ctrl+K and Return in the naming dialog: the button \"Button\" raised in the new "
     "corkboard, the variable's icon on the desktop",
     kButtonSceneWidth, kButtonSceneHeight, DrawNew},
    {"button_drop_highlight",
     "the variable's icon dragged over the button and held: the button framed as the drop "
     "target",
     kButtonSceneWidth, kButtonSceneHeight, DrawDropHighlight},
    {"button_dropped",
     "the icon dropped on the button: the button as it was, the icon back in its place and "
     "selected",
     kButtonSceneWidth, kButtonSceneHeight, DrawDropped},
    {"button_pressed",
     "the button held down on its face: the face inside its 3-pixel margin inverted",
     kButtonSceneWidth, kButtonSceneHeight, DrawPressed},
    {"button_window_opened",
     "the button pressed and released on its face: the variable's window open in front (the "
     "GTK run's second picture)",
     kButtonSceneWidth, kButtonSceneHeight, DrawWindowOpened},
    {"button_long_name",
     "a button whose name is wider than its face: the name centred, cut at the face's edges",
     kWidth, kHeight, DrawLongNamed},
    {"button_locked",
     "a locked button in its corkboard: drawn as an unlocked one",
     kWidth, kHeight, DrawLocked},
};

}  // namespace

std::span<const DrawingScene> ButtonDrawingScenes() { return kButtonScenes; }

}  // namespace korvel
