// The scenes of an icon's name edited in place in the running program
// (testing/name_editing_scenario.h): the trash's label clicked and a new name typed, then
// Return.

#include "os/client_surface.h"
#include "os/headless/headless.h"
#include "testing/drawing_scenes.h"
#include "testing/name_editing_scenario.h"

namespace korvel {

namespace {

void Show(const os::Surface& taken) {
  os::Headless().SetClientSize(taken.width, taken.height);
  os::ClientSurface().pixels = taken.pixels;
}

void DrawNameTyped() { Show(RunNameEditingScenario().typed); }
void DrawNameReturned() { Show(RunNameEditingScenario().returned); }

constexpr DrawingScene kScenes[] = {
    {"name_editing_typed",
     "started, a click on the trash's label and \"Old things\" typed over the selected name: the "
     "field, wider than the label and centred on it, its caret after the text",
     kNameEditingWidth, kNameEditingHeight, DrawNameTyped},
    {"name_editing_returned",
     "then Return: the field gone, the trash's label showing its new name shortened to 44 "
     "pixels",
     kNameEditingWidth, kNameEditingHeight, DrawNameReturned},
};

}  // namespace

std::span<const DrawingScene> NameEditingDrawingScenes() { return kScenes; }

}  // namespace korvel
