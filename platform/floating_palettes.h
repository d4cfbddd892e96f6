#pragma once
// The floating palettes. Until they exist, only the idle loop's call is here.

namespace korvel {

// Lets the palettes follow the variable of the front window (idle work); nothing to follow
// while there are no palettes.
void FollowCurrentVariable();

}  // namespace korvel
