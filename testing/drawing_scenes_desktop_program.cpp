// The scenes of the desktop worked as a user works it: Korvel on a datafile of its own making,
// each scene the client area after one more step, as the GTK twin must show it.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "os/client_surface.h"
#include "os/headless/headless.h"
#include "testing/desktop_program_scenario.h"
#include "testing/drawing_scenes.h"
#include "testing/test_support.h"

namespace korvel {

namespace {

template <size_t n>
void DrawDesktopProgramStep() {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("korvel_desktop_program_" + std::to_string(getpid()) + ".kvl"))
                               .string();
  WriteDesktopProgramDatafile(path);
  ResetAllModulesForTest();
  const os::Surface taken = RunDesktopProgramScenario(path, n + 1);
  std::filesystem::remove(path);
  os::Headless().SetClientSize(taken.width, taken.height);
  os::ClientSurface().pixels = taken.pixels;
}

template <size_t... n>
std::vector<DrawingScene> Scenes(std::index_sequence<n...>) {
  const std::span<const DesktopProgramStep> steps = DesktopProgramSteps();
  return {DrawingScene{steps[n].name, steps[n].description, kDesktopProgramWidth,
                       kDesktopProgramHeight, DrawDesktopProgramStep<n>}...};
}

}  // namespace

std::span<const DrawingScene> DesktopProgramDrawingScenes() {
  static const std::vector<DrawingScene> all =
      Scenes(std::make_index_sequence<kDesktopProgramStepCount>());
  return all;
}

}  // namespace korvel
