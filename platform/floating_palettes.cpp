#include "platform/floating_palettes.h"

namespace korvel {

void FollowCurrentVariable() {}
void ForgetColourPaletteRelation() {}
void RunInPaletteWindow(int32_t /*palette*/) {}

void ColourMarksFromBroadcast() {}

}  // namespace korvel
