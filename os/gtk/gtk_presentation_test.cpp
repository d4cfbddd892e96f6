// The client surface as the X server shows it: what the program writes is what the screen
// holds, pixel for pixel, and the server's exposures never cost the program a repaint.

#include <gtest/gtest.h>

#include <algorithm>

#include "os/client_surface.h"
#include "os/gtk/testing/gtk_test_fixture.h"
#include "os/surface_damage.h"

namespace korvel::os {
namespace {

// Checks that a window on the X server shows exactly the pixels of the program's client surface.
// Each drawing test writes to the surface, and the writes gather as damage rectangles; the shared
// helper presents them, reads the window back and compares the two pictures. The cover and resize
// tests first drain the event queue, so that the Paint and Size events they judge come from the
// action under test. Rectangles here run top, left, bottom, right, with the last two exclusive.
class GtkPresentation : public GtkBackendTest {
 protected:
  // A failed ASSERT in here leaves only this helper; the calling test carries on with its next
  // step.
  void ExpectScreenShowsSurface() {
    PresentAndSync();
    Surface shown;
    ASSERT_TRUE(ReadClientArea(&shown));
    EXPECT_EQ(FirstDifference(ClientSurface(), shown), "");
  }
};

// Colours that differ in every channel's low bits, so a swapped or dropped byte shows.
uint32_t PatternPixel(int32_t h, int32_t v, int32_t width, int32_t height) {
  // Unsigned arithmetic, so the products wrap harmlessly. Only the low four bits of each channel
  // take the noise, leaving the gradients visible above it: at h = 1, v = 0 in a 640 wide frame
  // the noise is 0x0466F45D, masked to 0x06040D, and the pixel becomes 0x06043D.
  uint32_t noise = static_cast<uint32_t>(h) * 73856093u ^ static_cast<uint32_t>(v) * 19349663u;
  // The gradient reaches 255 in the last column; the max keeps a frame one pixel wide from
  // dividing by zero.
  uint32_t red = static_cast<uint32_t>(h * 255 / std::max(width - 1, 1));
  uint32_t green = static_cast<uint32_t>(v * 255 / std::max(height - 1, 1));
  // A checkerboard of 32-pixel squares: 0x30 at (0, 0), 0xC0 at (32, 0), 0x30 again at (32, 32).
  uint32_t blue = ((h / 32 + v / 32) & 1) != 0 ? 0xC0u : 0x30u;
  return ((red << 16 | green << 8 | blue) ^ (noise & 0x0F0F0F)) & 0xFFFFFF;
}

TEST_F(GtkPresentation, AFullFrameReadsBackExactly) {
  OpenWindow(0, 0, 640, 480);
  Surface& surface = ClientSurface();
  for (int32_t v = 0; v < surface.height; ++v) {
    for (int32_t h = 0; h < surface.width; ++h) {
      surface.pixels[static_cast<size_t>(v * surface.width + h)] =
          PatternPixel(h, v, surface.width, surface.height);
    }
  }
  // The loop stored into the pixel array directly, past the drawing calls that record damage, so
  // the written area has to be reported by hand.
  NoteSurfaceWrite(surface, 0, 0, surface.height, surface.width);
  ExpectScreenShowsSurface();
  Surface shown;
  ASSERT_TRUE(ReadClientArea(&shown));
  WriteScreenshot(shown, "pattern.png");
}

TEST_F(GtkPresentation, CornersAndOnePixelEdgesReadBackExactly) {
  OpenWindow(0, 0, 320, 240);
  Surface& surface = ClientSurface();
  const int32_t w = surface.width;
  const int32_t h = surface.height;
  // Only the four corner pixels are damaged, and only they may change on the screen.
  SetSurfacePixel(surface, 0, 0, 0xFF0000);
  SetSurfacePixel(surface, w - 1, 0, 0x00FF00);
  SetSurfacePixel(surface, 0, h - 1, 0x0000FF);
  SetSurfacePixel(surface, w - 1, h - 1, 0x123456);
  // The exact count also needs the damage list to be empty when the four writes begin, so nothing
  // may be pending from the opening.
  EXPECT_EQ(SurfaceDamage().rects.size(), 4u);
  ExpectScreenShowsSurface();

  // The top and bottom rows own the corners; the side columns run from row 1 to h - 1, so no edge
  // overwrites another.
  FillSurfaceRect(surface, 0, 0, 1, w, 0xFF00FF);
  FillSurfaceRect(surface, h - 1, 0, h, w, 0x00FFFF);
  FillSurfaceRect(surface, 1, 0, h - 1, 1, 0xFFFF00);
  FillSurfaceRect(surface, 1, w - 1, h - 1, w, 0x010203);
  ExpectScreenShowsSurface();
}

TEST_F(GtkPresentation, SixteenScatteredRectanglesAndTheirBoundingBoxReadBackExactly) {
  OpenWindow(0, 0, 640, 480);
  Surface& surface = ClientSurface();
  // A fixed seed gives the same rectangles on every run. The draw uses the bits from 16 up, since
  // the low bits of such a generator repeat after short cycles.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>((seed >> 16) % range);
  };
  for (int i = 0; i < 16; ++i) {
    // The margins keep each rectangle inside: top is at most height - 21 and the rectangle at most
    // 19 rows high, so bottom is at most height - 2. Likewise right is at most width - 2.
    int32_t top = next(static_cast<uint32_t>(surface.height - 20));
    int32_t left = next(static_cast<uint32_t>(surface.width - 30));
    // The product is masked to 24 bits: the first colour is 0x102030, while the sixteenth,
    // 0x1020300, becomes 0x020300.
    FillSurfaceRect(surface, top, left, top + 1 + next(19), left + 1 + next(29),
                    0x102030u * static_cast<uint32_t>(i + 1) & 0xFFFFFF);
  }
  EXPECT_EQ(SurfaceDamage().rects.size(), 16u);
  ExpectScreenShowsSurface();

  // The pixels lie on a diagonal from (20, 10) to (500, 410), so their bounding box is 481 by 401
  // and mostly unwritten. Presenting it must send the surface's older pixels there unchanged.
  for (int i = 0; i < 17; ++i) {
    SetSurfacePixel(surface, 20 + 30 * i, 10 + 25 * i, 0xFFFFFF);
  }
  EXPECT_EQ(SurfaceDamage().rects.size(), 1u);  // past sixteen, one bounding box
  ExpectScreenShowsSurface();
}

TEST_F(GtkPresentation, AWindowMappedOverTheAreaAndRemovedLeavesItIntactWithoutPaint) {
  OpenWindow(0, 0, 480, 360);
  Surface& surface = ClientSurface();
  for (int32_t v = 0; v < surface.height; v += 8) {
    FillSurfaceRect(surface, v, 0, v + 4, surface.width, 0x3366CC);
  }
  ExpectScreenShowsSurface();
  // Drops what opening the window queued, so that a Paint found at the end can only have come
  // later.
  TakeQueuedEvents();

  int rootX = 0;
  int rootY = 0;
  ClientOrigin(&rootX, &rootY);
  unsigned long cover = x().MakeWindow(rootX + 40, rootY + 30, 200, 150, true);
  Surface covered;
  ASSERT_TRUE(ReadClientArea(&covered));
  // The point is inside the cover, which spans 40 to 239 across and 30 to 179 down. Without this
  // check the test could pass with nothing ever hidden.
  EXPECT_EQ(SurfacePixel(covered, 100, 100), 0u);  // the cover's black
  x().DestroyWindow(cover);

  // Nothing is written or presented by the test after the cover goes, so the repair has to come
  // from the backend while its events are pumped.
  EXPECT_TRUE(PumpUntil([this] { return ScreenShowsSurface(); }));
  for (const Event& event : TakeQueuedEvents()) EXPECT_NE(event.kind, EventKind::Paint);
}

TEST_F(GtkPresentation, GrowingPaintsExactlyTheNewStripsAndShrinkingOnlyResizes) {
  OpenWindow(0, 0, 400, 300);
  Surface& surface = ClientSurface();
  const int32_t width = surface.width;
  const int32_t height = surface.height;
  FillSurfaceRect(surface, 0, 0, height, width, 0x445566);
  PresentAndSync();
  TakeQueuedEvents();

  auto sawSize = [](const std::vector<Event>& events) {
    return std::any_of(events.begin(), events.end(),
                       [](const Event& e) { return e.kind == EventKind::Size; });
  };
  // The resize is only a request that the server answers later, hence the waits on an event and
  // then on the screen.
  gtk_window_resize(GTK_WINDOW(gtk().MainWindowWidget()), 400 + 100, 300 + 60);
  std::vector<Event> events = GatherEventsUntil(sawSize);
  ASSERT_TRUE(PumpUntil([this] { return ScreenShowsSurface(); }));
  // Events that came during the wait for the screen are counted too, so a late second Size or an
  // extra Paint fails the test.
  for (const Event& event : TakeQueuedEvents()) events.push_back(event);

  std::vector<Event> sizes;
  std::vector<EventRect> paints;
  for (const Event& event : events) {
    if (event.kind == EventKind::Size) sizes.push_back(event);
    if (event.kind == EventKind::Paint) paints.push_back(event.area);
  }
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].width, width + 100);
  EXPECT_EQ(sizes[0].height, height + 60);
  ASSERT_EQ(paints.size(), 2u);
  // The right strip takes the full new height and the bottom strip stops at the old width, so the
  // corner is painted once. For a client area of 400 by 300 they are {0, 400, 360, 500} and {300,
  // 0, 360, 400}.
  EXPECT_EQ(paints[0], (EventRect{0, static_cast<int16_t>(width),
                                  static_cast<int16_t>(height + 60),
                                  static_cast<int16_t>(width + 100)}));
  EXPECT_EQ(paints[1], (EventRect{static_cast<int16_t>(height), 0,
                                  static_cast<int16_t>(height + 60), static_cast<int16_t>(width)}));
  // The old pixels stay; the new ones show grey until they are painted.
  EXPECT_EQ(SurfacePixel(surface, width - 1, height - 1), 0x445566u);
  // The reference was taken before the resize, so this read relies on the surface being resized in
  // place rather than replaced.
  EXPECT_EQ(SurfacePixel(surface, width, height), kUnmadePixel);

  gtk_window_resize(GTK_WINDOW(gtk().MainWindowWidget()), 300, 200);
  events = GatherEventsUntil(sawSize);
  ASSERT_TRUE(PumpUntil([this] { return ScreenShowsSurface(); }));
  for (const Event& event : TakeQueuedEvents()) events.push_back(event);
  int sizeCount = 0;
  for (const Event& event : events) {
    // Shrinking uncovers no new pixels, so there is nothing to ask the program for.
    EXPECT_NE(event.kind, EventKind::Paint);
    if (event.kind == EventKind::Size) ++sizeCount;
  }
  EXPECT_EQ(sizeCount, 1);
}

TEST_F(GtkPresentation, OpeningAsksForTheWholeClientAreaOnce) {
  OpenWindow(0, 0, 300, 200);
  std::vector<EventRect> paints;
  for (const Event& event : OpeningEvents()) {
    if (event.kind == EventKind::Paint) paints.push_back(event.area);
  }
  const Surface& surface = ClientSurface();
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(paints[0], (EventRect{0, 0, static_cast<int16_t>(surface.height),
                                  static_cast<int16_t>(surface.width)}));
}

}  // namespace
}  // namespace korvel::os
