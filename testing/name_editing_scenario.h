#pragma once
// An icon's name edited in place as a user edits it: a click on the trash's label, a new name
// typed over the selected one, then Return. The headless run gives the pictures the GTK twin
// must show, and where the click went.

#include <cstdint>

#include "foundation/pixel_geometry.h"
#include "os/surface.h"

namespace korvel {

inline constexpr int32_t kNameEditingWidth = 640;
inline constexpr int32_t kNameEditingHeight = 400;
inline constexpr const char* kNameEditingTyped = "Old things";

struct NameEditingRun {
  os::Surface started;   // before the click
  os::Surface typed;     // the field showing the typed name, its caret after it
  os::Surface returned;  // after Return: the label showing the new name
  // Main-window coordinates; {0, 0} when the trash was not shown.
  PixelPoint labelClick;
};
NameEditingRun RunNameEditingScenario();

}  // namespace korvel
