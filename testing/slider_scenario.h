#pragma once
// Korvel on a datafile whose one slider reopens in its window, its scale then dragged 30
// pixels right with the left button and held still before the release: the headless run
// whose pictures the GTK run of the same hand must show.

#include <cstdint>
#include <string>

#include "os/surface.h"
#include "testing/window_manager_scenario.h"

namespace korvel {

inline constexpr int32_t kSliderSceneWidth = 480;
inline constexpr int32_t kSliderSceneHeight = 260;
inline constexpr PixelRect kSliderSceneContent{60, 40, 140, 340};
// The drag: from the slider's pointer, 30 pixels right, on the content's tenth row.
inline constexpr int32_t kSliderDragMoves = 6;
inline constexpr int32_t kSliderDragStillMoves = 80;
ScenarioDrag SliderSceneDrag();

bool WriteSliderDatafile(const std::string& path);
// The client area after the reopening alone (steps 1) or after the drag too (steps 2).
os::Surface RunSliderScenario(const std::string& datafile, size_t steps);

}  // namespace korvel
