#pragma once
// Mouse presses in a variable window's rows: a click makes its case the selected one; drags
// extend the selection from a line or a boundary, or toggle the cases swept over; a drag
// past the rows scrolls one line a tick.

namespace korvel {

// The kind's content click (through the scroll bars' routing), in both click phases.
void VariableWindowClick();

}  // namespace korvel
