/*
 * Saves a datafile with one slider window, then reopens it and drags the slider's scale. The step
 * that saves takes no arguments and returns nothing, so path and outcome pass through sliderPath
 * and sliderWritten.
 */
#include "testing/slider_scenario.h"

#include "desktop/folder_windows.h"
#include "desktop/sliders.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "store/current_window.h"
#include "store/document.h"
#include "store/role_slots.h"
#include "testing/counted_text.h"
#include "testing/program_scenario.h"

namespace korvel {

namespace {

std::string sliderPath;
bool sliderWritten = false;

bool AnyWindow(CellId) { return true; }

void MakeAndSaveSlider() {
  CloseWindowsWhere(AnyWindow, CloseWalkFlags{false, true});
  CellId slider = kNoCell;
  // Returning here leaves sliderWritten false, which WriteSliderDatafile reports.
  if (!MakeSlider(fixtures::Counted("s"), &slider)) return;
  OpenOrSelectObjectWindow(slider, true);
  SetObjectWindowContentRect(slider, kSliderSceneContent);
  sliderWritten = SaveDatafileCopy(sliderPath);
}

void Reopened() {}
void DragTheScale() {
  const ScenarioDrag drag = SliderSceneDrag();
  QueueLeftDrag(drag.h, drag.v, drag.toH, drag.toV, drag.moves, kSliderDragStillMoves);
}

constexpr ScenarioStep kSliderActs[] = {Reopened, DragTheScale};

}  // namespace

// With left 40 and right 340 the pointer is at h 190; the drag ends at h 220, both on v 70.
ScenarioDrag SliderSceneDrag() {
  const int32_t pointer = kSliderSceneContent.left +
                          (kSliderSceneContent.right - kSliderSceneContent.left) / 2;
  const int32_t v = kSliderSceneContent.top + 10;
  return ScenarioDrag{pointer, v, pointer + 30, v, kSliderDragMoves};
}

bool WriteSliderDatafile(const std::string& path) {
  // Cleared first, so that an earlier success can't stand for this run.
  sliderWritten = false;
  sliderPath = path;
  constexpr ScenarioStep kMake[] = {MakeAndSaveSlider};
  RunProgramScenario(kSliderSceneWidth, kSliderSceneHeight, kMake, 1);
  return sliderWritten;
}

os::Surface RunSliderScenario(const std::string& datafile, size_t steps) {
  return RunProgramScenario(kSliderSceneWidth, kSliderSceneHeight, kSliderActs, steps,
                            {datafile});
}

}  // namespace korvel
