#pragma once
// The window manager's scenario, step by step: a new document with three windows queued, then
// the presses, drags, boxes, commands and corkboard moves a user makes on them, each step one
// turn of the main loop on the headless backend. The golden scenes take the client area after
// each step; the scenario's tests check what a picture cannot show.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "os/surface.h"
#include "store/cell_space.h"
#include "testing/program_scenario.h"

namespace korvel {

struct WindowManagerScenarioStep {
  const char* name;         // the golden picture's name
  const char* description;  // what the picture shows
  ScenarioStep act;
};

inline constexpr int32_t kWindowManagerScenarioWidth = 600;
inline constexpr int32_t kWindowManagerScenarioHeight = 400;
inline constexpr size_t kWindowManagerScenarioStepCount = 15;

std::span<const WindowManagerScenarioStep> WindowManagerScenarioSteps();
// The steps' acts, in order.
std::span<const ScenarioStep> WindowManagerScenarioActs();
// The client area after the first `steps` steps.
os::Surface RunWindowManagerScenario(size_t steps, const std::function<void()>& look = nullptr);

// The scenario's objects, made by its first step (and its corkboard's step).
struct WindowManagerScenarioObjects {
  CellId first = kNoCell;   // plot "First"
  CellId second = kNoCell;  // plot "Second"
  CellId third = kNoCell;   // thin-framed plot "Third", dragged or grown from its content
  CellId corkboard = kNoCell;
  CellId pinned = kNoCell;  // plot member "Pinned"
  CellId locked = kNoCell;  // thin-framed plot member "Locked"
};
const WindowManagerScenarioObjects& WindowManagerScenarioObjectsMade();

// The GTK twin's datafile: two folder windows, "Front" in front of "Back", and the File
// folder's closed, saved by a run of the program to the path. False when it was not written.
bool WriteTwoFolderDatafile(const std::string& path);

// Korvel started on that datafile, the two folders reopened; then the front one dragged by its
// title by (120, 40), the other zoomed, zoomed back and closed by its boxes.
struct TwoFolderStep {
  const char* name;
  const char* description;
};
inline constexpr size_t kTwoFolderStepCount = 5;
inline constexpr int32_t kTwoFolderWidth = 560;
inline constexpr int32_t kTwoFolderHeight = 360;
std::span<const TwoFolderStep> TwoFolderSteps();
// A left-button drag in main-window coordinates (a click where it starts and ends alike).
struct ScenarioDrag {
  int32_t h = 0;
  int32_t v = 0;
  int32_t toH = 0;
  int32_t toV = 0;
  int32_t moves = 0;
};
// The client area after the first `steps` steps, and the drags the steps made, in order.
os::Surface RunTwoFolderScenario(const std::string& datafile, size_t steps,
                                 std::vector<ScenarioDrag>* drags = nullptr);

}  // namespace korvel
