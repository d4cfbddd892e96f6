#pragma once
// The case-flag reaction shared by the displays that keep their own per-case words (kinds 18,
// 19, 23, 24, 27 and 29).

#include "store/cell_space.h"

namespace korvel {

// During a case-flag broadcast: when the window's relation (-46) is the one whose flags
// changed, the window is entered; when its status is 0 and its words hold the relation's
// cases, the relation's words are merged into them and the data area is redrawn
// (RedrawFrontPlotArea).
void DisplayCaseFlagsReaction(CellId window);

}  // namespace korvel
