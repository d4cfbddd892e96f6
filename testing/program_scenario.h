#pragma once
// Scripted runs of the whole program on the headless backend: Korvel started on a screen of
// a size (on a datafile when one is named), each step acting at one turn the main loop runs
// out of work, and the client area taken at the turn after a given number of steps. The
// events a step queues are taken by the main loop and the trackers as the program takes
// them; the clock is the backend's fake, one millisecond a read.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"
#include "store/cell_space.h"

namespace korvel {

using ScenarioStep = void (*)();

// A picture that a run's GTK twin must show: the client area once the first `acts` acts of
// the run have run.
struct ScenarioPicture {
  const char* name;         // the golden picture's name
  const char* description;  // what the picture shows
  size_t acts;
};

// A datafile made by a run of the program: the steps build the document, the last of them
// calling SaveScenarioDatafile(), which saves a copy of it at the path. Whether it was written.
bool WriteScenarioDatafile(const std::string& path, int32_t width, int32_t height,
                           std::span<const ScenarioStep> make);
void SaveScenarioDatafile();

// The look runs at the taking turn, while the program still runs.
os::Surface RunProgramScenario(int32_t width, int32_t height, std::span<const ScenarioStep> steps,
                               size_t stepsBeforeTaking,
                               const std::vector<std::string>& commandLine = {},
                               const std::function<void()>& look = nullptr);

// The left button pressed at (h, v), the pointer moved to (toH, toV) in the given number of
// equal moves, and released there: the user's hand, each event coming when the program waits
// for one (the backend's hand events), so that trackers see the moves before the release.
// Held still at the end for that many further moves before the release, when asked.
void QueueLeftDrag(int32_t h, int32_t v, int32_t toH, int32_t toV, int32_t moves,
                   int32_t stillMoves = 0);
// Its parts: the press and the moves, the held moves alone, and the release.
void QueueLeftPressAndMoves(int32_t h, int32_t v, int32_t toH, int32_t toV, int32_t moves);
void QueueHeldMoves(int32_t h, int32_t v, int32_t toH, int32_t toV, int32_t moves);
void QueueLeftRelease(int32_t h, int32_t v);
void QueueLeftClick(int32_t h, int32_t v);
// The same with Control held.
void QueueControlClick(int32_t h, int32_t v);
// A drag of the right button, with Control held or not, held still at its end for that many
// further moves before the release.
void QueueRightDrag(int32_t h, int32_t v, int32_t toH, int32_t toV, int32_t moves, bool control,
                    int32_t stillMoves = 0);
// A character typed, as the key's character event brings it.
void QueueTypedCharacter(char32_t character);
// A key as the desktop's backend gives it: down, its character, up.
void QueueTypedKey(char32_t code);
// With Shift held; and with the right button, which opens a window frame's popups.
void QueueShiftClick(int32_t h, int32_t v);
void QueueRightClick(int32_t h, int32_t v);
// The middle of the object's icon where its window shows it, in main-window coordinates, for
// a step's click; {0, 0} when no window shows it.
PixelPoint ShownIconMiddle(CellId object);
// A menu command as the menu bar or a shortcut sends it (menu * 32 + item), by the same hand.
void QueueMenuCommand(uint16_t command);
// A pointer move with no button held, out of every window, so that the loop runs one more turn.
void QueueNudge();
// For a step whose hand holds the button down past the end of its events (a press held for a
// picture): the move that follows every step would let the button go, so it is left out.
void SkipNudgeAfterThisStep();

}  // namespace korvel
