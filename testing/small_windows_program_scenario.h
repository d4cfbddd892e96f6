#pragma once
// The corkboards, pictures and the slide show as a user works them on the button run's
// datafile (testing/button_scenario.h), whose variable "height" sits on the desktop:
// Data > New > CorkBoard, Data > New > Picture, another program's image pasted into the new
// picture from its popup; Slide Show, New Slide from the strip's popup, height's icon clicked and opened,
// Ctrl+U, New Slide again, Ctrl+3. The headless run gives the pictures the GTK twin must show
// and where it pressed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"
#include "testing/program_scenario.h"

namespace korvel {

inline constexpr int32_t kSmallWindowsProgramWidth = 640;
inline constexpr int32_t kSmallWindowsProgramHeight = 400;
inline constexpr size_t kSmallWindowsProgramStepCount = 10;
std::span<const ScenarioPicture> SmallWindowsProgramSteps();

// Where the acts pressed, in main-window coordinates; {0, 0} where nothing was found.
struct SmallWindowsProgramPoints {
  PixelPoint picture;     // the new picture, whose right-button press opens its popup
  PixelPoint stripText;   // the strip's text area, whose press opens its popup
  PixelPoint heightIcon;  // the middle of height's icon on the desktop
};
// Korvel started on the datafile and the first `acts` acts run: the client area then.
os::Surface RunSmallWindowsProgramScenario(const std::string& datafile, size_t acts,
                                           SmallWindowsProgramPoints* points = nullptr);

}  // namespace korvel
