#include "desktop/icon_drawing.h"

#include <gtest/gtest.h>

#include "desktop/icon_selection.h"
#include "desktop/icon_windows.h"
#include "os/surface.h"
#include "platform/colours.h"
#include "platform/frame_buffer.h"
#include "platform/graphics_state.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "testing/drawing_scenes.h"
#include "testing/object_store.h"

namespace korvel {
namespace {

constexpr int32_t kApart = 50;  // the second icon lies this far right of the first

// Two notes of one name side by side, the second being renamed.
void DrawTwoNotesInRender() {
  {
    const SavedFillColour saved;
    SetFillColour(kWhite);
    FillRectWithFillColour(GetPortGeometry().portRect);
  }
  const CellId kept = NamedObjectForTest("Notes", 13);
  const CellId renamed = NamedObjectForTest("Notes", 13);
  MutableIconWindowState().renamingIcon = renamed;
  DrawIconAndLabel(kept, 9, 6);
  DrawIconAndLabel(renamed, 9 + kApart, 6);
  MutableIconWindowState().renamingIcon = kNoCell;
}

void DrawTwoNotes() {
  NewTestObjectStore();
  DrawViaOffscreenBuffer(PixelRect{0, 0, 80, 2 * kApart + 10}, DrawTwoNotesInRender);
  FreeTestObjectStore();
}

// The icon being renamed shows its picture but leaves the place of its label, 13 rows under
// the picture, to the editing field; the other icon of the same name keeps its label.
TEST(IconDrawing, TheIconBeingRenamedIsDrawnWithoutItsLabel) {
  const DrawingScene scene{"renaming", "", 2 * kApart + 10, 80, DrawTwoNotes};
  const os::Surface drawn = RenderDrawingScene(scene);
  for (int32_t v = 6; v < 38; ++v) {
    for (int32_t h = 9; h < 41; ++h) {
      ASSERT_EQ(os::SurfacePixel(drawn, h, v), os::SurfacePixel(drawn, h + kApart, v))
          << h << "," << v;
    }
  }
  int32_t keptInk = 0;
  int32_t renamedInk = 0;
  for (int32_t v = 39; v < 52; ++v) {
    for (int32_t h = 0; h < kApart; ++h) {
      if (os::SurfacePixel(drawn, h, v) != 0xFFFFFF) ++keptInk;
      if (os::SurfacePixel(drawn, h + kApart, v) != 0xFFFFFF) ++renamedInk;
    }
  }
  EXPECT_GT(keptInk, 10);
  EXPECT_EQ(renamedInk, 0);
}

}  // namespace
}  // namespace korvel
