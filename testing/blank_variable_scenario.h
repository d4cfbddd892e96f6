#pragma once
// A new blank variable as a user makes one: Ctrl+B, its name typed into the prompt, Return;
// then double clicks down to the relation it joined: on the icon that shows it (its holder's,
// the "Data" folder in the File folder), which opens that folder, then on the relation's own
// icon there, which brings the relation's folder forward showing the variable's icon. The
// headless run gives the pictures the GTK twin must show.

#include <cstdint>
#include <string>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"

namespace korvel {

inline constexpr int32_t kBlankVariableWidth = 640;
inline constexpr int32_t kBlankVariableHeight = 400;
inline constexpr const char* kBlankVariableName = "height";

struct BlankVariableRun {
  os::Surface named;   // after Return in the prompt
  os::Surface opened;  // after the double clicks
  // Where they were, main-window coordinates; {0, 0} when no icon was shown.
  PixelPoint firstClick;
  PixelPoint secondClick;
};
BlankVariableRun RunBlankVariableScenario();

}  // namespace korvel
