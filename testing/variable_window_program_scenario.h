#pragma once
// A variable window as a user works it on a datafile: a member variable "x" of 40 cases (line
// i reads "i") reopens in a window of ten rows; then a click on case 2, a Shift-click on case
// 6 below it, a press on the scroll bar's lower arrow, and Edit > Go To > Case # with 12
// typed. The headless run gives the pictures the GTK twin must show after each step.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"

namespace korvel {

inline constexpr int32_t kVariableWindowProgramWidth = 560;
inline constexpr int32_t kVariableWindowProgramHeight = 300;
inline constexpr size_t kVariableWindowProgramStepCount = 5;
inline constexpr const char* kGoToCaseTyped = "12";

// Saved by a run of the program to the path; false when it was not written.
bool WriteVariableWindowDatafile(const std::string& path);

struct VariableWindowProgramStep {
  const char* name;
  const char* description;
};
std::span<const VariableWindowProgramStep> VariableWindowProgramSteps();

// Where the steps pressed, in main-window coordinates; {0, 0} when the window was not open.
struct VariableWindowProgramPoints {
  PixelPoint caseTwo;
  PixelPoint caseSix;
  PixelPoint lowerArrow;
};
// Korvel started on the datafile and the first `steps` steps taken: the client area then.
os::Surface RunVariableWindowProgramScenario(const std::string& datafile, size_t steps,
                                             VariableWindowProgramPoints* points = nullptr);

}  // namespace korvel
