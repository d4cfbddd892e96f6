#pragma once
// The reshaping commands as a user works them on a datafile: the relation "data" reopens in
// its folder window with its variables "x", "n", "g" and "w"; each step selects its variables
// by clicks and chooses its command from the Manip menu: Repeat Variables (the whole sequence
// twice, typed into the dialog), Replicate Y by X, Parallel Append (two Ys and two Xs),
// Append and Make Group Variable, Split into Variables by Group and Transpose Variables.
// The headless run gives the pictures the GTK twin must show after each step, and the hand's
// gestures, which the twin repeats.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"

namespace korvel {

inline constexpr int32_t kReshapeProgramWidth = 600;
inline constexpr int32_t kReshapeProgramHeight = 400;
inline constexpr size_t kReshapeProgramStepCount = 7;
// What the Repeat step types into the dialog's focused field, "Replicate the entire sequence".
inline constexpr const char* kRepeatWholeTimes = "2";

bool WriteReshapeDatafile(const std::string& path);

struct ReshapeProgramStep {
  const char* name;
  const char* description;
};
std::span<const ReshapeProgramStep> ReshapeProgramSteps();

// A gesture of the hand: a click on an icon (Control or Shift held or not), or a Manip item
// chosen by its mnemonic, its dialog, when it has one, answered with the typed text and Enter.
// Append's item, renamed for the selection to a text with no mnemonic, is reached by Up
// presses from the opened menu, which go from its last item upward (with icons selected,
// every item below Append's can be chosen, so none is passed over).
struct ReshapeGesture {
  enum class Kind { Click, ControlClick, ShiftClick, Manip };
  Kind kind = Kind::Click;
  PixelPoint at;                 // main-window coordinates of a click; {0, 0} when no icon
  const char* mnemonic = "";     // of a Manip item; empty when it shows none
  const char* typed = nullptr;   // into its dialog; nullptr when it opens none
  int32_t ups = 0;               // of a Manip item with no mnemonic; 0 when not found
};
using ReshapeGestures = std::vector<std::vector<ReshapeGesture>>;

os::Surface RunReshapeProgramScenario(const std::string& datafile, size_t steps,
                                      ReshapeGestures* gestures = nullptr);

}  // namespace korvel
