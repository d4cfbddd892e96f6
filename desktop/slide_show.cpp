#include "desktop/slide_show.h"

namespace korvel {

// FIXME: slides come with the slide show; until then there is no slide to join or leave.
void ToggleWindowsOnSlide() {}

}  // namespace korvel
