#include "platform/floating_palettes.h"

#include "platform/window_invalidation.h"

namespace korvel {

namespace {
constexpr int32_t kSlideShowPalette = 5;
}  // namespace

void FollowCurrentVariable() {}
void ForgetColourPaletteRelation() {}
void RunInPaletteWindow(int32_t palette) { RedrawPaletteContent(palette); }

void RefreshPalettes() {
  ForgetColourPaletteRelation();
  RunInPaletteWindow(kSlideShowPalette);
}

void ColourMarksFromBroadcast() {}

}  // namespace korvel
