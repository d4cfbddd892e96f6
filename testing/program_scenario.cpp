/*
 * Runs the whole program from an idle hook: whenever the main loop is out of work,
 * RunProgramScenario either runs the next step or takes the client area. Steps act on the program
 * mostly through the Queue functions, which put hand events on the headless backend for the loop
 * and the trackers to take. A pointer nudge follows each step to keep the loop turning, unless the
 * step asked to skip it. WriteScenarioDatafile is the same run with a path and a result flag that
 * it shares with SaveScenarioDatafile.
 */
#include "testing/program_scenario.h"

#include "desktop/icon_windows.h"
#include "os/headless/headless.h"
#include "os/system.h"
#include "os/window.h"
#include "platform/dialog_templates.h"
#include "startup/startup.h"
#include "store/document.h"
#include "testing/test_support.h"

namespace korvel {

namespace {

constexpr int16_t kDontSaveButton = 3;

enum class Hand : uint8_t { Left, LeftWithControl, LeftWithShift, Right, RightWithControl };

// Pass held as the button's state once the event has happened: true for a press and for the moves
// of a drag, false for a release. A move names no button, but leftDown or rightDown still says
// which one is held.
void QueueMouse(os::EventKind kind, int32_t h, int32_t v, bool held, Hand hand = Hand::Left) {
  os::Event event;
  event.controlDown = hand == Hand::LeftWithControl || hand == Hand::RightWithControl;
  event.shiftDown = hand == Hand::LeftWithShift;
  event.kind = kind;
  const bool right = hand == Hand::Right || hand == Hand::RightWithControl;
  event.button = kind == os::EventKind::MouseMove ? os::MouseButton::None
                 : right                          ? os::MouseButton::Right
                                                  : os::MouseButton::Left;
  event.leftDown = held && !right;
  event.rightDown = held && right;
  event.h = static_cast<int16_t>(h);
  event.v = static_cast<int16_t>(v);
  os::Headless().QueueHandEvent(event);
}

// Cleared before each step and read straight after it, so a skip lasts for one step.
bool nudgeSkipped = false;

}  // namespace

void SkipNudgeAfterThisStep() { nudgeSkipped = true; }

// With two steps and stepsBeforeTaking 2, turns 0 and 1 run the steps and turn 2 takes the
// picture. With 1, the second step is never run. The count should not pass steps.size(), as such a
// turn runs no step and queues no nudge.
os::Surface RunProgramScenario(int32_t width, int32_t height, std::span<const ScenarioStep> steps,
                               size_t stepsBeforeTaking,
                               const std::vector<std::string>& commandLine,
                               const std::function<void()>& look) {
  // A preferences folder already named by the environment is kept.
  if (os::PreferencesFolderFromEnvironment().empty()) MakeTestPreferencesFolder();
  os::HeadlessBackend& headless = os::Headless();
  headless.SetScreenSize(width, height);
  headless.SetClockStep(1);
  os::Surface taken;
  size_t turn = 0;
  headless.SetIdleHook([&] {
    if (turn == stepsBeforeTaking) {
      taken = os::ClientSurface();
      if (look) look();
      // The run ends at the close request the empty queue brings, without saving what the
      // steps changed.
      headless.Dialogs().Script(kSaveChangesTemplate,
                                {os::DialogAction::Click(kDontSaveButton)});
    } else if (turn < stepsBeforeTaking && turn < steps.size()) {
      nudgeSkipped = false;
      steps[turn]();
      // An empty queue brings the close request, so a step that queued nothing would otherwise end
      // the run before the next turn.
      if (!nudgeSkipped) QueueNudge();
    }
    // Counting goes on after the taking turn, so the picture is taken once and later turns do
    // nothing.
    ++turn;
  });
  ProgramEntry(commandLine);
  // The hook refers to locals of this function and must be gone before they are.
  headless.SetIdleHook(nullptr);
  return taken;
}

void QueueLeftPressAndMoves(int32_t h, int32_t v, int32_t toH, int32_t toV, int32_t moves) {
  QueueMouse(os::EventKind::MouseDown, h, v, true);
  QueueHeldMoves(h, v, toH, toV, moves);
}

// Starts at 1 because the press already stands at (h, v). Multiplying before dividing lands the
// last move exactly on the end: from 10 to 20 in 3 moves gives 13, 16, 20. With 0 moves the loop
// body, and so the division, is not reached.
void QueueHeldMoves(int32_t h, int32_t v, int32_t toH, int32_t toV, int32_t moves) {
  for (int32_t move = 1; move <= moves; ++move) {
    QueueMouse(os::EventKind::MouseMove, h + (toH - h) * move / moves,
               v + (toV - v) * move / moves, true);
  }
}

void QueueLeftRelease(int32_t h, int32_t v) { QueueMouse(os::EventKind::MouseUp, h, v, false); }

void QueueLeftDrag(int32_t h, int32_t v, int32_t toH, int32_t toV, int32_t moves,
                   int32_t stillMoves) {
  QueueLeftPressAndMoves(h, v, toH, toV, moves);
  for (int32_t move = 0; move < stillMoves; ++move) {
    QueueMouse(os::EventKind::MouseMove, toH, toV, true);
  }
  QueueLeftRelease(toH, toV);
}

// Has its own loop because QueueHeldMoves moves with the left button; the same hand must go
// through press, moves and release.
void QueueRightDrag(int32_t h, int32_t v, int32_t toH, int32_t toV, int32_t moves, bool control,
                    int32_t stillMoves) {
  const Hand hand = control ? Hand::RightWithControl : Hand::Right;
  QueueMouse(os::EventKind::MouseDown, h, v, true, hand);
  for (int32_t move = 1; move <= moves; ++move) {
    QueueMouse(os::EventKind::MouseMove, h + (toH - h) * move / moves,
               v + (toV - v) * move / moves, true, hand);
  }
  for (int32_t move = 0; move < stillMoves; ++move) {
    QueueMouse(os::EventKind::MouseMove, toH, toV, true, hand);
  }
  QueueMouse(os::EventKind::MouseUp, toH, toV, false, hand);
}

void QueueTypedCharacter(char32_t character) {
  os::Event event;
  event.kind = os::EventKind::Char;
  event.codePoint = character;
  os::Headless().QueueHandEvent(event);
}

// One event is queued three times with only its kind changed, so all three carry the same code.
void QueueTypedKey(char32_t code) {
  os::Event event;
  event.kind = os::EventKind::KeyDown;
  event.codePoint = code;
  os::Headless().QueueHandEvent(event);
  event.kind = os::EventKind::Char;
  os::Headless().QueueHandEvent(event);
  event.kind = os::EventKind::KeyUp;
  os::Headless().QueueHandEvent(event);
}

void QueueLeftClick(int32_t h, int32_t v) { QueueLeftDrag(h, v, h, v, 0); }

namespace {

void QueueClickWith(Hand hand, int32_t h, int32_t v) {
  QueueMouse(os::EventKind::MouseDown, h, v, true, hand);
  QueueMouse(os::EventKind::MouseUp, h, v, false, hand);
}

}  // namespace

void QueueControlClick(int32_t h, int32_t v) { QueueClickWith(Hand::LeftWithControl, h, v); }
void QueueShiftClick(int32_t h, int32_t v) { QueueClickWith(Hand::LeftWithShift, h, v); }
void QueueRightClick(int32_t h, int32_t v) { QueueClickWith(Hand::Right, h, v); }

void QueueMenuCommand(uint16_t command) {
  os::Event event;
  event.kind = os::EventKind::Command;
  event.command = command;
  os::Headless().QueueHandEvent(event);
}

// The vertical middle comes first in the point: an icon from top 10 to bottom 42 gives 26.
PixelPoint ShownIconMiddle(CellId object) {
  PixelRect icon;
  if (object == kNoCell || !ShownIconRect(object, &icon)) return PixelPoint{};
  return PixelPoint{static_cast<int16_t>((icon.top + icon.bottom) / 2),
                    static_cast<int16_t>((icon.left + icon.right) / 2)};
}

void QueueNudge() { QueueMouse(os::EventKind::MouseMove, 1, 1, false); }

namespace {
bool scenarioDatafileWritten = false;
std::string scenarioDatafilePath;
}  // namespace

// The flag is cleared first, so a run whose steps never reach the save returns false and not the
// result of an earlier call. Passing make.size() lets every step run before the taking turn.
bool WriteScenarioDatafile(const std::string& path, int32_t width, int32_t height,
                           std::span<const ScenarioStep> make) {
  scenarioDatafileWritten = false;
  scenarioDatafilePath = path;
  RunProgramScenario(width, height, make, make.size());
  return scenarioDatafileWritten;
}

void SaveScenarioDatafile() { scenarioDatafileWritten = SaveDatafileCopy(scenarioDatafilePath); }

}  // namespace korvel
