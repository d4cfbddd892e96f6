#include "platform/floating_palettes.h"

namespace korvel {

void FollowCurrentVariable() {}

}  // namespace korvel
