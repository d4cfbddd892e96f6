#pragma once
// Typing and the clipboard in two variable windows as a user works them: a datafile whose
// relation of twelve cases reopens its members x (line i reads i) and y (line i reads 100 + i,
// but line 5 "caf" and e acute) side by side; the palettes put away; a click on case 2 of x,
// "7.5" typed, Tab, "abc" typed into y, Return; cases 4 to 6 selected by a click and a
// Shift-click and copied; another program's text taken onto the clipboard and pasted over
// them. The headless run gives the pictures the GTK twin must show, and where it pressed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"
#include "testing/program_scenario.h"

namespace korvel {

inline constexpr int32_t kTypingProgramWidth = 560;
inline constexpr int32_t kTypingProgramHeight = 300;
inline constexpr const char* kTypingProgramIntoX = "7.5";
inline constexpr const char* kTypingProgramIntoY = "abc";
// What the copy of cases 4 to 6 puts on the system clipboard: a row per case, the sequence's
// windows in order, tab-separated, each row ended by LF, in UTF-8.
inline constexpr const char* kTypingProgramCopied = "4\t104\n5\tcaf\xC3\xA9\n6\t106\n";
// Another program's UTF-8 text, pasted over them: two rows of two columns, the last u umlaut.
inline constexpr const char* kTypingProgramPasted = "p\tq\nr\t\xC3\xBC\n";

// Saved by a run of the program to the path; false when it was not written.
bool WriteTypingProgramDatafile(const std::string& path);

// The pictures the GTK twin must show, in order.
inline constexpr size_t kTypingProgramStepCount = 6;
std::span<const ScenarioPicture> TypingProgramSteps();

// Where the acts pressed, in main-window coordinates; {0, 0} where a window was not open.
struct TypingProgramPoints {
  PixelPoint caseTwo;   // in x
  PixelPoint caseFour;  // in x
  PixelPoint caseSix;   // in x, Shift held
};
// Korvel started on the datafile and the first `acts` acts run: the client area then; the
// look runs at that turn, while the program still runs.
os::Surface RunTypingProgramScenario(const std::string& datafile, size_t acts,
                                     TypingProgramPoints* points = nullptr,
                                     const std::function<void()>& look = nullptr);
// The number of acts, so that a run of them all finds every point.
size_t TypingProgramActCount();

}  // namespace korvel
