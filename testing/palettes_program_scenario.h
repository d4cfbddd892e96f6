#pragma once
// The floating palettes and a slider as a user works them: Korvel on the slider's datafile
// (testing/slider_scenario.h), the grid palettes open at start-up by their flags; Modify >
// Palettes twice; a click on tool 3; the slider's frame popup, Set Value, 7.25 entered in its
// dialog; another program's image taken onto the clipboard and Edit > Show Clipboard. The
// headless run gives the pictures the GTK twin must show, and where it pressed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"
#include "testing/program_scenario.h"

namespace korvel {

inline constexpr int32_t kPalettesProgramWidth = 560;
inline constexpr int32_t kPalettesProgramHeight = 360;
inline constexpr const char* kPalettesProgramValue = "7.25";

// Another program's image: 3 by 2 RGBA, rows from the top. Red, half-transparent green,
// clear blue; white, black, grey 0x808080.
inline constexpr uint8_t kOtherProgramsImage[] = {255, 0,   0,   255, 0, 255, 0, 100,
                                                  0,   0,   255, 0,   255, 255, 255, 255,
                                                  0,   0,   0,   255, 128, 128, 128, 255};
inline constexpr int32_t kOtherProgramsImageWidth = 3;
inline constexpr int32_t kOtherProgramsImageHeight = 2;

// The pictures the GTK twin must show, in order.
inline constexpr size_t kPalettesProgramStepCount = 6;
std::span<const ScenarioPicture> PalettesProgramSteps();

// Where the acts pressed, in main-window coordinates; {0, 0} where nothing was open.
struct PalettesProgramPoints {
  PixelPoint toolThree;  // the middle of the tools palette's cell 3
  PixelPoint popupBox;   // the slider's box whose press opens its frame popup
};
// Korvel started on the slider's datafile and the first `acts` acts run: the client area
// then; the look runs at that turn, while the program still runs.
os::Surface RunPalettesProgramScenario(const std::string& datafile, size_t acts,
                                       PalettesProgramPoints* points = nullptr,
                                       const std::function<void()>& look = nullptr);
// The number of acts, so that a run of them all finds every point.
size_t PalettesProgramActCount();

}  // namespace korvel
