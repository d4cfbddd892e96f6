#pragma once
// The slide-show palette (palette 5): four step buttons over a text area that reads where
// the show stands and opens the show's popup.

#include <cstdint>

#include "foundation/counted_strings.h"

namespace korvel {

// The palette's tracking state for one click.
struct SlideStripState {
  int16_t trackedItem = -1;     // the button under the pointer (0-3) or the popup's choice
  int16_t trackedPalette = -1;  // 5 while the strip tracks
  uint16_t trackingMode = 0;    // 0 the buttons, 1 the text area's popup
  uint8_t tracking = 0;
};
const SlideStripState& GetSlideStripState();
void ResetSlideStripTracking();

// "No Slide Show", "None of n", or "#p of n" with " (m)" when the current slide is marked.
void SlideStripText(CountedString* out);

void DrawSlideStrip();
void ClickSlideStrip();
void BuildSlidePopup();

}  // namespace korvel
