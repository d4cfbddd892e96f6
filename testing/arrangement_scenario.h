#pragma once
// Tile and Stack as a user runs them on a datafile: five plots and two variable windows open,
// overlapping (the File folder's window closed), then Special > Arrange > Tile Windows, Stack
// Windows, and a Control-click on the front plot's zoom box. The headless run gives the
// pictures the GTK twin must show after each step.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"

namespace korvel {

// Saved by a run of the program to the path; false when it was not written.
bool WriteArrangementDatafile(const std::string& path);

struct ArrangementStep {
  const char* name;
  const char* description;
};
inline constexpr size_t kArrangementStepCount = 4;
inline constexpr int32_t kArrangementWidth = 640;
inline constexpr int32_t kArrangementHeight = 400;
std::span<const ArrangementStep> ArrangementSteps();

struct ArrangementRun {
  os::Surface client;
  PixelPoint zoomBox;  // where the last step pressed, in main-window coordinates
};
// Korvel started on the datafile and the first `steps` steps taken.
ArrangementRun RunArrangementScenario(const std::string& datafile, size_t steps);

}  // namespace korvel
