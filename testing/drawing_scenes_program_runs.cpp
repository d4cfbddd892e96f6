// The scenes of whole runs of the program on a datafile that a run of its own made first, one
// scene after each step of a user's: the trash and the selector role, a variable window
// clicked, scrolled and sent to a case, and a variable table made from two icons and scrolled.

#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "os/client_surface.h"
#include "os/headless/headless.h"
#include "testing/drawing_scenes.h"
#include "testing/test_support.h"
#include "testing/trash_scenario.h"
#include "testing/variable_table_program_scenario.h"
#include "testing/variable_window_program_scenario.h"

namespace korvel {

namespace {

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

os::Surface RunTrash(const std::string& datafile, size_t steps) {
  return RunTrashScenario(datafile, steps);
}
os::Surface RunVariableWindow(const std::string& datafile, size_t steps) {
  return RunVariableWindowProgramScenario(datafile, steps);
}
os::Surface RunVariableTable(const std::string& datafile, size_t steps) {
  return RunVariableTableProgramScenario(datafile, steps);
}

}  // namespace

std::span<const DrawingScene> TrashDrawingScenes() {
  static const std::vector<DrawingScene> all = StepScenes<WriteTrashDatafile, RunTrash>(
      TrashSteps(), kTrashScenarioWidth, kTrashScenarioHeight,
      std::make_index_sequence<kTrashStepCount>());
  return all;
}

std::span<const DrawingScene> VariableWindowProgramDrawingScenes() {
  static const std::vector<DrawingScene> all =
      StepScenes<WriteVariableWindowDatafile, RunVariableWindow>(
          VariableWindowProgramSteps(), kVariableWindowProgramWidth,
          kVariableWindowProgramHeight, std::make_index_sequence<kVariableWindowProgramStepCount>());
  return all;
}

std::span<const DrawingScene> VariableTableProgramDrawingScenes() {
  static const std::vector<DrawingScene> all =
      StepScenes<WriteVariableTableDatafile, RunVariableTable>(
          VariableTableProgramSteps(), kVariableTableProgramWidth, kVariableTableProgramHeight,
          std::make_index_sequence<kVariableTableProgramStepCount>());
  return all;
}

}  // namespace korvel
