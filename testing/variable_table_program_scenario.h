#pragma once
// A variable table as a user makes it on a datafile: the relation "data" reopens in its folder
// window with its variables "height" and "weight"; a click on the first icon, a Control-click
// on the second, Manip > Make Variable Table, and a press on the table's horizontal bar's
// right arrow. The headless run gives the pictures the GTK twin must show after each step.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"

namespace korvel {

inline constexpr int32_t kVariableTableProgramWidth = 560;
inline constexpr int32_t kVariableTableProgramHeight = 360;
inline constexpr size_t kVariableTableProgramStepCount = 5;
inline constexpr uint16_t kMakeVariableTableCommand = 208;

bool WriteVariableTableDatafile(const std::string& path);

struct VariableTableProgramStep {
  const char* name;
  const char* description;
};
std::span<const VariableTableProgramStep> VariableTableProgramSteps();

// Where the steps pressed, in main-window coordinates; {0, 0} when nothing was there.
struct VariableTableProgramPoints {
  PixelPoint firstIcon;
  PixelPoint secondIcon;
  PixelPoint rightArrow;
};
os::Surface RunVariableTableProgramScenario(const std::string& datafile, size_t steps,
                                            VariableTableProgramPoints* points = nullptr);

}  // namespace korvel
