// The scenes of typing, the clipboard, the palettes and a slider, the corkboards, pictures, the
// slide show, a socket and a link, worked by a user's hand in the running program on a
// datafile of its own making: each scene the client area once the step's acts have run, as the
// GTK twin must show it.

#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "os/client_surface.h"
#include "os/headless/headless.h"
#include "testing/drawing_scenes.h"
#include "testing/link_program_scenario.h"
#include "testing/palettes_program_scenario.h"
#include "testing/program_scenario.h"
#include "testing/button_scenario.h"
#include "testing/slider_scenario.h"
#include "testing/small_windows_program_scenario.h"
#include "testing/socket_program_scenario.h"
#include "testing/test_support.h"
#include "testing/typing_program_scenario.h"

namespace korvel {

namespace {

using WriteDatafile = bool (*)(const std::string& path);
using RunActs = os::Surface (*)(const std::string& datafile, size_t acts);
using Pictures = std::span<const ScenarioPicture> (*)();

// Everything a scene needs is a template argument, so each instantiation is a plain function
// without parameters that can stand in a scene's table entry. Each one replays its run from a new
// datafile, so no scene depends on another having been drawn first.
template <WriteDatafile write, RunActs run, Pictures steps, size_t n>
void DrawStep() {
  // The process id keeps test processes running side by side apart. Within one process all these
  // scenes share the path, so they must be drawn one after another.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("korvel_hand_run_" + std::to_string(getpid()) + ".kvl"))
                               .string();
  write(path);
  // Comes after the writing, so the run starts from reset modules whatever the writing left in
  // them.
  ResetAllModulesForTest();
  const os::Surface taken = run(path, steps()[n].acts);
  std::filesystem::remove(path);
  // The client takes the run's size before the pixels are assigned, so that dimensions and pixels
  // agree.
  os::Headless().SetClientSize(taken.width, taken.height);
  os::ClientSurface().pixels = taken.pixels;
}

// Expands the index sequence into one scene per step, in order: a count of 3 gives DrawStep with n
// as 0, 1 and 2. The count must not exceed the number of steps, since the indexing is unchecked.
template <WriteDatafile write, RunActs run, Pictures steps, size_t... n>
std::vector<DrawingScene> Scenes(int32_t width, int32_t height, std::index_sequence<n...>) {
  return {DrawingScene{steps()[n].name, steps()[n].description, width, height,
                       DrawStep<write, run, steps, n>}...};
}

// This wrapper and the four below have exactly the signature RunActs asks for, which a function
// passed as a template argument must match.
os::Surface RunTyping(const std::string& datafile, size_t acts) {
  return RunTypingProgramScenario(datafile, acts);
}
os::Surface RunPalettes(const std::string& datafile, size_t acts) {
  return RunPalettesProgramScenario(datafile, acts);
}
os::Surface RunSmallWindows(const std::string& datafile, size_t acts) {
  return RunSmallWindowsProgramScenario(datafile, acts);
}
os::Surface RunSocket(const std::string& datafile, size_t acts) {
  return RunSocketProgramScenario(datafile, acts);
}
os::Surface RunLink(const std::string& datafile, size_t acts) {
  return RunLinkProgramScenario(datafile, acts);
}

}  // namespace

std::span<const DrawingScene> TypingProgramDrawingScenes() {
  // Built on the first call and kept for the life of the program, so the returned span stays
  // valid; the other lists below do the same.
  static const std::vector<DrawingScene> all =
      Scenes<WriteTypingProgramDatafile, RunTyping, TypingProgramSteps>(
          kTypingProgramWidth, kTypingProgramHeight,
          std::make_index_sequence<kTypingProgramStepCount>());
  return all;
}

std::span<const DrawingScene> PalettesProgramDrawingScenes() {
  static const std::vector<DrawingScene> all =
      Scenes<WriteSliderDatafile, RunPalettes, PalettesProgramSteps>(
          kPalettesProgramWidth, kPalettesProgramHeight,
          std::make_index_sequence<kPalettesProgramStepCount>());
  return all;
}

std::span<const DrawingScene> SmallWindowsProgramDrawingScenes() {
  static const std::vector<DrawingScene> all =
      Scenes<WriteButtonDatafile, RunSmallWindows, SmallWindowsProgramSteps>(
          kSmallWindowsProgramWidth, kSmallWindowsProgramHeight,
          std::make_index_sequence<kSmallWindowsProgramStepCount>());
  return all;
}

std::span<const DrawingScene> SocketProgramDrawingScenes() {
  static const std::vector<DrawingScene> all =
      Scenes<WriteSocketProgramDatafile, RunSocket, SocketProgramSteps>(
          kSocketProgramWidth, kSocketProgramHeight,
          std::make_index_sequence<kSocketProgramStepCount>());
  return all;
}

std::span<const DrawingScene> LinkProgramDrawingScenes() {
  static const std::vector<DrawingScene> all =
      Scenes<WriteLinkProgramDatafile, RunLink, LinkProgramSteps>(
          kLinkProgramWidth, kLinkProgramHeight,
          std::make_index_sequence<kLinkProgramStepCount>());
  return all;
}

}  // namespace korvel
