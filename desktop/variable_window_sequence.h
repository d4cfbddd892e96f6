#pragma once
// The editing sequence: the open variable windows of one relation that Tab moves between, in
// the order their folder lists them, each showing its place in its number box; a window
// leaving it (and the clipboard's window list) as it closes; and Arrange Sequence, which
// lays the sequence's windows out side by side.

#include <cstdint>

#include "foundation/task_levels.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr TaskLevel kRenumberSequenceLevel = 19;

// Task level 19: the sequence becomes the current variable window's relation's open windows
// in folder order; without a current variable window it empties. Clears the level.
void RenumberEditingSequence();
// As a window closes: out of the clipboard's window list (the copied cases published to the
// system clipboard first), its edit ended in place, and out of the sequence, the rest
// renumbered.
void LeaveVariableWindowSequence();
// The kind's number-box click: the sequence renumbered, then the popup "Arrange Sequence".
void SequenceNumberBoxClick();
// With two or more windows: each after the first takes the first's height and goes to its
// right, 1 pixel apart, wrapping into rows within the desktop's icon area.
void ArrangeSequence();

}  // namespace korvel
