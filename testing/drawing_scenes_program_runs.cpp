// The scenes of whole runs of the program on a datafile that a run of its own made first, one
// scene after each step of a user's: the trash and the selector role, a variable window
// clicked, scrolled and sent to a case, a variable table made from two icons and scrolled,
// two variables sorted and ranked, the reshaping commands chosen one after another, a
// systematic sample drawn and opened, and a layout made, filled, locked and clicked.

#include <string>
#include <vector>

#include "testing/datafile_step_scenes.h"
#include "testing/drawing_scenes.h"
#include "testing/layout_program_scenario.h"
#include "testing/reshape_program_scenario.h"
#include "testing/sample_program_scenario.h"
#include "testing/sort_rank_program_scenario.h"
#include "testing/trash_scenario.h"
#include "testing/variable_table_program_scenario.h"
#include "testing/variable_window_program_scenario.h"

namespace korvel {

namespace {

os::Surface RunTrash(const std::string& datafile, size_t steps) {
  return RunTrashScenario(datafile, steps);
}
os::Surface RunVariableWindow(const std::string& datafile, size_t steps) {
  return RunVariableWindowProgramScenario(datafile, steps);
}
os::Surface RunVariableTable(const std::string& datafile, size_t steps) {
  return RunVariableTableProgramScenario(datafile, steps);
}
os::Surface RunSortRank(const std::string& datafile, size_t steps) {
  return RunSortRankProgramScenario(datafile, steps);
}
os::Surface RunReshape(const std::string& datafile, size_t steps) {
  return RunReshapeProgramScenario(datafile, steps);
}
os::Surface RunSample(const std::string& datafile, size_t steps) {
  return RunSampleProgramScenario(datafile, steps);
}
os::Surface RunLayout(const std::string& datafile, size_t steps) {
  return RunLayoutProgramScenario(datafile, steps);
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

std::span<const DrawingScene> SortRankProgramDrawingScenes() {
  static const std::vector<DrawingScene> all =
      StepScenes<WriteSortRankDatafile, RunSortRank>(
          SortRankProgramSteps(), kSortRankProgramWidth, kSortRankProgramHeight,
          std::make_index_sequence<kSortRankProgramStepCount>());
  return all;
}

std::span<const DrawingScene> ReshapeProgramDrawingScenes() {
  static const std::vector<DrawingScene> all =
      StepScenes<WriteReshapeDatafile, RunReshape>(
          ReshapeProgramSteps(), kReshapeProgramWidth, kReshapeProgramHeight,
          std::make_index_sequence<kReshapeProgramStepCount>());
  return all;
}

std::span<const DrawingScene> SampleProgramDrawingScenes() {
  static const std::vector<DrawingScene> all =
      StepScenes<WriteSampleDatafile, RunSample>(
          SampleProgramSteps(), kSampleProgramWidth, kSampleProgramHeight,
          std::make_index_sequence<kSampleProgramStepCount>());
  return all;
}

std::span<const DrawingScene> LayoutProgramDrawingScenes() {
  static const std::vector<DrawingScene> all = StepScenes<WriteVariableTableDatafile, RunLayout>(
      LayoutProgramSteps(), kLayoutProgramWidth, kLayoutProgramHeight,
      std::make_index_sequence<kLayoutProgramStepCount>());
  return all;
}

}  // namespace korvel
