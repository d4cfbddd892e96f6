#pragma once
// The trash and the selector role as a user works them on a datafile: a variable "height" on
// the desktop, a plot "scatter" that uses its derived variable "d", and two folder windows,
// "Box" (empty) and "Used" (holding "d"). Height is clicked and Special > Selector > Assign
// given; Box is thrown away from its close box's popup and the trash emptied; then Used is
// thrown away and Empty Trash refused for "d", dialog 630 answered Cancel. The headless run
// gives the pictures the GTK twin must show after each step (after a popup, the state it
// left: GTK shows its own menus). The popups themselves are taken open in a run of their
// own, as the headless backend draws them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"

namespace korvel {

inline constexpr int32_t kTrashScenarioWidth = 560;
inline constexpr int32_t kTrashScenarioHeight = 360;
inline constexpr size_t kTrashStepCount = 6;

// Saved by a run of the program to the path; false when it was not written.
bool WriteTrashDatafile(const std::string& path);

struct TrashStep {
  const char* name;
  const char* description;
};
std::span<const TrashStep> TrashSteps();

// Where the steps pressed, in main-window coordinates: Height's icon, and Box's and Used's
// close boxes; {0, 0} for what was not shown.
struct TrashScenarioPoints {
  PixelPoint heightIcon;
  PixelPoint boxCloseBox;
  PixelPoint usedCloseBox;
};
// Korvel started on the datafile and the first `steps` steps taken: the client area then.
os::Surface RunTrashScenario(const std::string& datafile, size_t steps,
                             TrashScenarioPoints* points = nullptr);

// The first two steps, then Box's title popup opened by the right button (Rename Window
// chosen, dialog 601 cancelled) and Box's close-box popup (Throw away chosen): the client area
// while the popup numbered `popup` (from 1) is open, or an empty surface when it never opened.
inline constexpr size_t kTrashPopupCount = 2;
std::span<const TrashStep> TrashPopupSteps();
os::Surface RunTrashPopupScenario(const std::string& datafile, size_t popup);

}  // namespace korvel
