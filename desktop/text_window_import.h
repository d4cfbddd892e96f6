#pragma once
// A note or scratch pad read from an interchange stream: its property 0 is a text value,
// which becomes the window's text.

#include "store/cell_space.h"

namespace korvel {

// Property 0: the value's items, each a line, every line end made a carriage return; the
// others common.
void ReadTextWindowProperties(CellId object);

}  // namespace korvel
