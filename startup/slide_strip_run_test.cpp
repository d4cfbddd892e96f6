// The slide-show strip's buttons pressed by the user's hand in a whole run of the program: the
// tracker follows the held button until its release, and a release over a button runs its step.

#include <gtest/gtest.h>

#include <iterator>

#include <span>
#include <string>
#include <vector>

#include "desktop/desktop_roles.h"
#include "desktop/slide_show.h"
#include "platform/floating_palettes.h"
#include "platform/palette_records.h"
#include "platform/window_records.h"
#include "testing/program_scenario.h"

namespace korvel {
namespace {

std::vector<std::string> failures;
SlideList slides;

void Check(bool holds, const std::string& what) {
  if (!holds) failures.push_back(what);
}

const OpenWindowRecord* Strip() { return WindowRecordOf(PaletteRecord(kSlideShowPalette)); }

void OpenStripWithFiveSlides() {
  TogglePalettes();
  OpenSlideStrip();
  for (int i = 0; i < 5; ++i) NewSlide();
  Check(GetSlideList(&slides) && slides.count == 5, "five slides");
  if (slides.count == 5) ShowSlideShow(slides.ids[2]);
}

// The second button (Previous) pressed, held still, and released over it.
void HoldAndReleaseOnPrevious() {
  const OpenWindowRecord* strip = Strip();
  Check(strip != nullptr, "the strip is open");
  if (strip == nullptr) return;
  const int32_t h = strip->rect.left + 26 + 12;
  const int32_t v = strip->rect.top + 12;
  QueueLeftDrag(h, v, h + 2, v, 4, 6);
}

void LookAtPrevious() {
  SlideList now;
  Check(GetSlideList(&now) && now.position == 1, "Previous went from the third slide to the second");
}

// Pressed on Previous, then moved off the buttons before the release: no step.
void PressAndLeave() {
  const OpenWindowRecord* strip = Strip();
  if (strip == nullptr) return;
  const int32_t h = strip->rect.left + 26 + 12;
  const int32_t v = strip->rect.top + 12;
  QueueLeftDrag(h, v, h, v + 60, 6, 2);
}

void LookAtUnmoved() {
  SlideList now;
  Check(GetSlideList(&now) && now.position == 1, "a release off the buttons takes no step");
}

void Wait() {}

TEST(SlideStripRun, AHeldPressEndsAtItsReleaseAndRunsTheButtonUnderIt) {
  failures.clear();
  const ScenarioStep steps[] = {OpenStripWithFiveSlides, HoldAndReleaseOnPrevious, LookAtPrevious,
                                PressAndLeave, LookAtUnmoved, Wait};
  RunProgramScenario(800, 600, steps, std::size(steps));
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
}

}  // namespace
}  // namespace korvel
