#pragma once
// The desktop as a user works it, step by step on a datafile that reopens with a folder
// "Notes" on the desktop and the File folder's window open at the foot: Data > New > Folder
// named "Results" in its dialog (its window opens), that window closed by its close box, a
// double click on its icon in File's window opening it again, Notes dragged into it,
// Backspace dropping Notes onto the trash, and Special > Locate > Icon Named finding it
// there. The headless run gives the pictures and the points that the GTK twin must show and
// press.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"
#include "store/cell_space.h"
#include "testing/window_manager_scenario.h"

namespace korvel {

struct DesktopProgramStep {
  const char* name;
  const char* description;
};
inline constexpr size_t kDesktopProgramStepCount = 7;
inline constexpr int32_t kDesktopProgramWidth = 560;
inline constexpr int32_t kDesktopProgramHeight = 360;
inline constexpr const char* kDesktopProgramFolderName = "Results";
inline constexpr const char* kDesktopProgramPattern = "note";
std::span<const DesktopProgramStep> DesktopProgramSteps();

// The datafile the steps start on, saved by a run of the program to the path; false when it
// was not written.
bool WriteDesktopProgramDatafile(const std::string& path);

// The first object of the document with the name, in the walk's order; kNoCell when none.
CellId DocumentObjectNamed(const std::string& name);

// Where the steps pressed, in main-window coordinates; zero where a step found nothing.
struct DesktopProgramPoints {
  PixelPoint closeBox;  // Results' close box
  PixelPoint opened;    // the double click on Results' icon
  ScenarioDrag drag;    // Notes' icon into Results' window
};
// The client area after the first `steps` steps, and the points the steps pressed; the look
// runs then, while the program still runs.
os::Surface RunDesktopProgramScenario(const std::string& datafile, size_t steps,
                                      DesktopProgramPoints* points = nullptr,
                                      const std::function<void()>& look = nullptr);

}  // namespace korvel
