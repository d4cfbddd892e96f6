#pragma once
// A layout as a user makes it on the variable table run's datafile, whose relation "data"
// reopens in its folder window with "height" and "weight": the palettes put away and that
// window dragged to the right, Data > New >
// Layout, a word typed into the new layout and a click on an empty place of it (the word
// becomes a text item), height's icon dragged from the folder onto the layout (a name label),
// Lock Layout from the layout's frame popup, and a click on the name label, which brings
// height's window. The headless run gives the pictures and the points the GTK twin must show
// and press.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"
#include "testing/window_manager_scenario.h"

namespace korvel {

inline constexpr int32_t kLayoutProgramWidth = 640;
inline constexpr int32_t kLayoutProgramHeight = 400;
inline constexpr size_t kLayoutProgramStepCount = 8;
inline constexpr const char* kLayoutProgramWord = "Heights";

struct LayoutProgramStep {
  const char* name;
  const char* description;
};
std::span<const LayoutProgramStep> LayoutProgramSteps();

// Where the steps pressed, in main-window coordinates; zero where a step found nothing.
struct LayoutProgramPoints {
  ScenarioDrag folderTitle;  // data's window out of the new layout's place
  PixelPoint emptyPlace;  // the click that ends the word's editing
  ScenarioDrag drag;      // height's icon onto the layout
  PixelPoint updateBox;   // the layout's frame popup
  PixelPoint label;       // the name label in the locked layout
};
// Korvel started on the datafile (WriteVariableTableDatafile's) and the first `steps` steps
// taken: the client area then.
os::Surface RunLayoutProgramScenario(const std::string& datafile, size_t steps,
                                     LayoutProgramPoints* points = nullptr);

}  // namespace korvel
