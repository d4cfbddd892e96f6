#pragma once
// A socket as a user makes and fills it: Korvel on a datafile whose variables "height" and
// "weight" sit on the desktop; height's icon clicked and Data > Substitute Socket, which puts
// the socket of height into a new corkboard; weight's icon dragged onto the socket. The
// headless run gives the pictures the GTK twin must show and where it pressed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"
#include "testing/program_scenario.h"
#include "testing/window_manager_scenario.h"

namespace korvel {

inline constexpr int32_t kSocketProgramWidth = 640;
inline constexpr int32_t kSocketProgramHeight = 400;
inline constexpr size_t kSocketProgramStepCount = 3;
std::span<const ScenarioPicture> SocketProgramSteps();

// Where the acts pressed, in main-window coordinates; zero where nothing was found.
struct SocketProgramPoints {
  PixelPoint heightIcon;  // the middle of height's icon
  ScenarioDrag drag;      // weight's icon onto the socket
};

// The datafile of the two variables with their icons on the desktop, written by a run of the
// program; false when it was not written.
bool WriteSocketProgramDatafile(const std::string& path);
// Korvel started on that datafile and the first `acts` acts run: the client area then.
os::Surface RunSocketProgramScenario(const std::string& datafile, size_t acts,
                                     SocketProgramPoints* points = nullptr);

}  // namespace korvel
