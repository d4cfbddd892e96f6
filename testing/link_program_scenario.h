#pragma once
// A link as a user follows it: Korvel on a datafile whose corkboard holds a link, "to height",
// to the variable height, whose icon sits on the desktop with its window closed; a click on
// the link opens height's window, which blinks. The headless run gives the pictures the GTK
// twin must show (the blink itself is the headless golden link_blink_midway's) and where it
// pressed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"
#include "testing/program_scenario.h"

namespace korvel {

inline constexpr int32_t kLinkProgramWidth = 640;
inline constexpr int32_t kLinkProgramHeight = 400;
inline constexpr size_t kLinkProgramStepCount = 2;
std::span<const ScenarioPicture> LinkProgramSteps();

// The middle of the link's window, in main-window coordinates; zero when none was open.
struct LinkProgramPoints {
  PixelPoint link;
};

// The datafile, written by a run of the program; false when it was not written.
bool WriteLinkProgramDatafile(const std::string& path);
// Korvel started on that datafile and the first `acts` acts run: the client area then.
os::Surface RunLinkProgramScenario(const std::string& datafile, size_t acts,
                                   LinkProgramPoints* points = nullptr);

}  // namespace korvel
