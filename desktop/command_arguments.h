#pragma once
// The runners that hand a command the variables of the icon selection: the Y and X lists,
// each Y-X pair, each variable, or all at once, with the command's selector last; and the
// runner of window commands over the windows of the selected icons. Until the icon selection
// exists, a runner that needs it posts error 702 and runs nothing.

#include "platform/command_handlers.h"

namespace korvel {

void RunOnYAndXLists(ListsHandler handler);
void RunOnPairs(PairHandler handler);
void RunOnEach(EachHandler handler);
void RunOnAll(AllHandler handler);
// Without Shift held the handler runs once, on the current window; with it, once in the
// window of each selected icon.
void RunInSelectedWindows(PlainHandler handler);
// More than one X variable selected and as many X as Y; false while nothing can be selected.
bool AreYAndXCountsEqual();

}  // namespace korvel
