#pragma once
// The floating palettes. Until they exist, only the idle loop's and the case-flag
// broadcast's calls are here.

#include <cstdint>

namespace korvel {

// Lets the palettes follow the variable of the front window (idle work); nothing to follow
// while there are no palettes.
void FollowCurrentVariable();
// After a document is opened or made: the colour palette (3) forgets the relation it showed
// and redraws, and a palette is redrawn; nothing while there are no palettes.
void ForgetColourPaletteRelation();
// The palette's whole content redrawn by the content pass.
void RunInPaletteWindow(int32_t palette);
// After a document is opened or made: the colour palette forgets its relation and the
// slide-show strip (palette 5) redraws.
void RefreshPalettes();
// The colours palette's part in a case-flag change broadcast (the record is in the callback
// context): it takes the changed relation, recounts the colours it shows and redraws. Nothing
// to do while there are no palettes.
void ColourMarksFromBroadcast();

}  // namespace korvel
