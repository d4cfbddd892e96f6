#pragma once
// A scratch pad as a user works it, step by step on the desktop scenario's datafile (the File
// folder's window open at the foot): Data > New > ScratchPad, two lines typed, the second
// indented by Return as the first, a Backspace, Undo giving the byte back, Select All and
// Copy, the window closed by its close box and opened again by a double click on its icon in
// the window of Results, the folder new objects go into.
// The headless run gives the pictures and the points that the GTK twin must show and press.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"

namespace korvel {

struct TextPadProgramStep {
  const char* name;
  const char* description;
};
inline constexpr size_t kTextPadProgramStepCount = 9;
// The first line, typed after the pad opens; Return, then the second line's text, then a
// Backspace.
inline constexpr const char* kTextPadFirstLine = "  ab";
inline constexpr const char* kTextPadSecondLine = "cd";
// What Copy puts on the clipboard, as another program reads it.
inline constexpr const char* kTextPadCopied = "  ab\n  cd";
std::span<const TextPadProgramStep> TextPadProgramSteps();

// Where the steps pressed, in main-window coordinates; zero where a step found nothing.
struct TextPadProgramPoints {
  PixelPoint closeBox;  // the pad's close box
  PixelPoint results;   // the double click on Results' icon, the folder the pad went into
  PixelPoint icon;      // the double click on the pad's icon
};
// The client area after the first `steps` steps on the datafile, and the points pressed.
os::Surface RunTextPadProgramScenario(const std::string& datafile, size_t steps,
                                      TextPadProgramPoints* points = nullptr);

}  // namespace korvel
