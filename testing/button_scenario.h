#pragma once
// Korvel's hand on a button, through the main loop on the headless backend: started on a
// datafile with a variable's icon on the desktop; Ctrl+K and Return in the naming dialog,
// which takes the name proposed; the new button in the corkboard made for it; the variable's
// icon dragged onto the button (held there a while, so that its highlight can be taken); the
// button pressed (held down a while) and released on its face, which opens the variable's
// window.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr int32_t kButtonSceneWidth = 520;
inline constexpr int32_t kButtonSceneHeight = 320;
inline constexpr const char* kButtonSceneName = "Button";  // the name proposed
inline constexpr const char* kButtonSceneVariable = "height";

// The steps, in order: 0 the datafile reopened, 1 Ctrl+K and Return, 2 a turn for the
// windows to open, 3 a click on the desktop's empty place, 4 the icon dragged onto the
// button, 5 the button pressed and released on its face, 6 and 7 turns for the variable's
// window to open.
inline constexpr size_t kButtonSceneSteps = 8;

struct ButtonScenePictures {
  os::Surface dropHighlight;  // the icon held over the button
  os::Surface pressed;        // the button held down on its face
};

// The datafile of the variable "height" (1.5, 2, 7) with its icon on the desktop, written by a
// run of the program; false when it was not written.
bool WriteButtonDatafile(const std::string& path);
// Korvel started on that datafile: the client area after the first `steps` steps, and the
// held pictures when asked. The look runs at the taking turn, while the program still runs.
os::Surface RunButtonScenario(const std::string& datafile, size_t steps,
                              ButtonScenePictures* pictures = nullptr,
                              const std::function<void()>& look = nullptr);
// A place of the desktop that no window or icon covers, in main-window coordinates.
PixelPoint ButtonSceneDesktopPoint();
// Where the variable's icon is pressed to drag it, in main-window coordinates.
PixelPoint ButtonSceneIconPoint();
// The middle of the open button's content in main-window coordinates; false without one.
bool ButtonSceneButtonMiddle(PixelPoint* out);
// The run's button and variable, found among the live cells; kNoCell when there is none.
CellId ButtonOfScenario();
CellId VariableOfScenario();

}  // namespace korvel
