#pragma once
// The slide show's commands that other windows offer.

namespace korvel {

// The current window joins the current slide, or leaves the slide it is on.
void ToggleWindowsOnSlide();

}  // namespace korvel
