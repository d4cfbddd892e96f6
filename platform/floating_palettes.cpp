#include "platform/floating_palettes.h"

namespace korvel {

void FollowCurrentVariable() {}

void ColourMarksFromBroadcast() {}

}  // namespace korvel
