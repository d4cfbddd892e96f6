// The scenes of whole runs of the program on a datafile that a run of its own made first, one
// scene after each step of a user's: the trash and the selector role, and a variable window
// clicked, scrolled and sent to a case.

#include <string>
#include <vector>

#include "testing/datafile_step_scenes.h"
#include "testing/drawing_scenes.h"
#include "testing/trash_scenario.h"
#include "testing/variable_window_program_scenario.h"

namespace korvel {

namespace {

os::Surface RunTrash(const std::string& datafile, size_t steps) {
  return RunTrashScenario(datafile, steps);
}
os::Surface RunVariableWindow(const std::string& datafile, size_t steps) {
  return RunVariableWindowProgramScenario(datafile, steps);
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

}  // namespace korvel
