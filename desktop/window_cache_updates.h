#pragma once
// What a display does when its inputs changed under it: its cached value goes and its update
// is asked for.

namespace korvel {

// The cached value of the current window's object is released, then the window's update is
// requested (update state 2).
void DropCachedValueAndUpdate();

}  // namespace korvel
