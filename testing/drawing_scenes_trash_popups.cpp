// The window popups of the trash's run taken while they are open, as the headless backend
// draws an open popup.

#include <string>
#include <vector>

#include "testing/datafile_step_scenes.h"
#include "testing/drawing_scenes.h"
#include "testing/trash_scenario.h"

namespace korvel {

std::span<const DrawingScene> TrashPopupDrawingScenes() {
  static const std::vector<DrawingScene> all =
      StepScenes<WriteTrashDatafile, RunTrashPopupScenario>(
          TrashPopupSteps(), kTrashScenarioWidth, kTrashScenarioHeight,
          std::make_index_sequence<kTrashPopupCount>());
  return all;
}

}  // namespace korvel
