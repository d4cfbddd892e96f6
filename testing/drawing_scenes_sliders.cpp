// The sliders' scenes: whole runs of the program in which a new slider opens in a window and
// the user's hand (keys, the menu) or a set value changes what it shows.

#include <cstdint>
#include <span>
#include <string>

#include "desktop/sliders.h"
#include "os/headless/headless.h"
#include "platform/window_geometry.h"
#include "platform/window_opening.h"
#include "store/current_window.h"
#include "testing/counted_text.h"
#include "testing/drawing_scenes.h"
#include "testing/program_scenario.h"
#include "testing/scratch_folder.h"
#include "testing/slider_scenario.h"

namespace korvel {

namespace {

// Each scene is a list of argumentless steps that the scenario runner plays against the whole
// program, and the surface it returns is copied into the client surface as the scene's picture.
// Since steps take no arguments, they share the slider's cell through one variable, which the
// opening steps reset before making a new slider. Steps only queue keys and menu commands, so a
// later empty step gives them a turn to take effect. The two datafile scenes go through a separate
// slider scenario instead.
constexpr int32_t kWidth = 480;
constexpr int32_t kHeight = 240;
// Edges run top, left, bottom, right: 320 - 20 gives a content 300 pixels wide, and kNarrow's 80 -
// 20 gives 60.
constexpr PixelRect kWide{40, 20, 120, 320};
constexpr PixelRect kNarrow{40, 20, 120, 80};
constexpr uint16_t kShowWhiteOnBlack = 2625;

CellId slider = kNoCell;

bool AnyWindow(CellId) { return true; }

void Open(const PixelRect& content) {
  OpenOrSelectObjectWindow(slider, true);
  SetObjectWindowContentRect(slider, content);
}

void Fresh() {
  CloseWindowsWhere(AnyWindow, CloseWalkFlags{false, true});
  slider = kNoCell;
}

void OpenNew() {
  Fresh();
  if (MakeSlider(fixtures::Counted("s"), &slider)) Open(kWide);
}

void OpenNarrow() {
  Fresh();
  if (MakeSlider(fixtures::Counted("s"), &slider)) Open(kNarrow);
}

// Limits 0 and 10, and 12 set: the value stops at 10.
void OpenLimitedAtTwelve() {
  Fresh();
  if (!MakeSliderWithLimits(fixtures::Counted("s"), 0, 10, &slider)) return;
  Open(kWide);
  // SetSliderValue takes no slider and works on the current window, hence the call through the
  // slider's own window. The lambda captures nothing, so the + can turn it into a plain function
  // pointer, and 12.0 travels as an argument.
  CallInObjectWindow(slider, 12.0, +[](double value) {
    bool clamped = false;
    bool changed = false;
    SetSliderValue(value, &clamped, &changed);
  });
}

void TypeV() { QueueTypedCharacter(U'v'); }
// A new slider already shows white on black, so this command switches it to black on white.
void ShowBlackOnWhite() { QueueMenuCommand(kShowWhiteOnBlack); }
// A turn for what the step before queued to arrive and be drawn.
void Wait() {}

constexpr ScenarioStep kNew[] = {OpenNew, Wait};
constexpr ScenarioStep kLimited[] = {OpenLimitedAtTwelve, Wait};
constexpr ScenarioStep kNarrowSteps[] = {OpenNarrow, Wait};
// Each key gets its own turn before the next is queued. Together they widen 0 to 2 into -3 to 5
// and the tick step from 0.5 to 2, both four times, with the value 1 still in the middle.
constexpr ScenarioStep kVTwice[] = {OpenNew, TypeV, Wait, TypeV, Wait, Wait};
constexpr ScenarioStep kBlackOnWhite[] = {OpenNew, ShowBlackOnWhite, Wait, Wait};

template <size_t N>
os::Surface Run(const ScenarioStep (&steps)[N]) {
  return RunProgramScenario(kWidth, kHeight, steps, N);
}

void Show(const os::Surface& surface) { os::ClientSurface() = surface; }

// The slider's datafile reopened, then its scale dragged: the pictures the GTK run shows.
void DrawReopened(size_t steps) {
  // Declared first so that the folder outlives the run that reads the datafile in it. If the write
  // fails, the client surface is left as it was.
  ScratchFolderForTest folder;
  const std::string datafile = folder.PathOf("slider.kvl");
  if (!WriteSliderDatafile(datafile)) return;
  Show(RunSliderScenario(datafile, steps));
}
void DrawNew() { Show(Run(kNew)); }
void DrawLimited() { Show(Run(kLimited)); }
void DrawNarrow() { Show(Run(kNarrowSteps)); }
void DrawVTwice() { Show(Run(kVTwice)); }
void DrawBlackOnWhite() { Show(Run(kBlackOnWhite)); }
void DrawSliderReopened() { DrawReopened(1); }
// The second step adds the drag: 30 x 0.5 / 70 is about 0.214, so the value ends near 0.786.
void DrawSliderDragged() { DrawReopened(2); }

constexpr DrawingScene kSliderScenes[] = {
    {"slider_new",
     "a new slider in white on black: the pointer at 1, ticks every 0.5 over 0 to 2, the "
     "frame and the corner's grow mark",
     kWidth, kHeight, DrawNew},
    {"slider_limited",
     "limits 0 and 10, 12 set: the value stops at 10, the ticks placed about it",
     kWidth, kHeight, DrawLimited},
    {"slider_narrow",
     "a slider 60 pixels wide: ticks 10 pixels apart, only the first label clear of the next",
     kWidth, kHeight, DrawNarrow},
    {"slider_v_twice",
     "\"v\" typed twice: ticks every 2 over -3 to 5",
     kWidth, kHeight, DrawVTwice},
    {"slider_black_on_white",
     "Show Black-on-White on a new slider: black on white, and with the flag off no frame and no grow mark",
     kWidth, kHeight, DrawBlackOnWhite},
    {"slider_reopened",
     "Korvel started on a datafile whose slider reopens in its window: the value 1",
     kSliderSceneWidth, kSliderSceneHeight, DrawSliderReopened},
    {"slider_dragged",
     "its scale dragged 30 pixels right with the left button and held still: the value 1 - "
     "30 x 0.5 / 70",
     kSliderSceneWidth, kSliderSceneHeight, DrawSliderDragged},
};

}  // namespace

std::span<const DrawingScene> SliderDrawingScenes() { return kSliderScenes; }

}  // namespace korvel
