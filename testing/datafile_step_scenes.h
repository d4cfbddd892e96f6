#pragma once
// Scenes of whole runs of the program on a datafile that a run of its own writes first: scene
// n (from 0) draws what the run with n + 1 gives, on a client area of the run's size.

#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "os/headless/headless.h"
#include "os/window.h"
#include "testing/drawing_scenes.h"
#include "testing/test_support.h"

namespace korvel {

using WriteDatafile = bool (*)(const std::string& path);
using RunSteps = os::Surface (*)(const std::string& datafile, size_t steps);

template <WriteDatafile write, RunSteps run, size_t n>
void DrawStepOnDatafile() {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("korvel_program_run_" + std::to_string(getpid()) + ".kvl"))
                               .string();
  write(path);
  ResetAllModulesForTest();
  const os::Surface taken = run(path, n + 1);
  std::filesystem::remove(path);
  os::Headless().SetClientSize(taken.width, taken.height);
  os::ClientSurface().pixels = taken.pixels;
}

template <WriteDatafile write, RunSteps run, typename Step, size_t... n>
std::vector<DrawingScene> StepScenes(std::span<const Step> steps, int32_t width, int32_t height,
                                     std::index_sequence<n...>) {
  return {DrawingScene{steps[n].name, steps[n].description, width, height,
                       DrawStepOnDatafile<write, run, n>}...};
}

}  // namespace korvel
