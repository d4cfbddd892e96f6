/*
 * Checks the inverting operations pixel by pixel on a headless window filled with random colours.
 * Helpers work out the expected shape as a set of window pixels, mostly from plain geometry rather
 * than from the drawing code. The fixture then draws, compares the changed pixels with the part of
 * the shape inside the window and the clip, and draws again to see the window restored. The last
 * test covers the cases in which nothing may change.
 */
#include "platform/xor_feedback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/circles_and_sectors.h"
#include "platform/port_geometry.h"
#include "platform/screen_regions.h"
#include "platform/shell_state.h"

namespace korvel {
namespace {

using Pixel = std::pair<int32_t, int32_t>;  // {h, v} on the window
using PixelSet = std::set<Pixel>;

constexpr int32_t kWidth = 90;
constexpr int32_t kHeight = 70;
// The two origins differ, so code that swapped them would shift a shape by two pixels each way and
// fail the comparison.
constexpr int16_t kOriginH = 6;
constexpr int16_t kOriginV = 4;
constexpr double kPi = 3.141592653589793;

// A window of pixels of every colour, its port at (6, 4), clipped to a frame with a hole.
class XorFeedback : public testing::Test {
 protected:
  void SetUp() override {
    os::Headless().SetClientSize(kWidth, kHeight);
    // The fixed seed gives the same pixels on each run, so a failure can be repeated.
    std::mt19937 random(11);
    for (uint32_t& pixel : os::ClientSurface().pixels) pixel = random() & 0xFFFFFF;
    MutablePortGeometry().originH = kOriginH;
    MutablePortGeometry().originV = kOriginV;
    // The clip is in window coordinates, like the pixel sets, and is kept in clip_ so that the
    // expected shapes can be cut by the same region.
    clip_ = os::SubtractRegion(os::Region::FromRect({2, 3, 66, 86}),
                               os::Region::FromRect({20, 30, 36, 50}));
    const ScreenRegion region = NewEmptyRegion();
    SetRegionPixels(region, clip_);
    SetClipRegion(region);
    DeleteSystemObject(region);
  }

  // The operation drawn once changes exactly the shape's pixels within the clip, each
  // inverted; drawn again it leaves the window as it was.
  void ExpectInvertsOnceAndUndoes(const std::function<void()>& draw, const PixelSet& shape) {
    // This must be a copy, because after refers to the live surface and changes with the drawing.
    const std::vector<uint32_t> before = os::ClientSurface().pixels;
    draw();
    const std::vector<uint32_t>& after = os::ClientSurface().pixels;
    PixelSet changed;
    for (int32_t v = 0; v < kHeight; ++v) {
      for (int32_t h = 0; h < kWidth; ++h) {
        // Pixels lie row by row: h 5, v 2 is at 2 * 90 + 5 = 185.
        const size_t i = static_cast<size_t>(v * kWidth + h);
        // An inverted pixel differs from its old value whatever its colour, so an equal one was
        // inverted an even number of times. Pieces of a shape that overlap therefore show up as
        // missing pixels.
        if (after[i] == before[i]) continue;
        changed.insert({h, v});
        EXPECT_EQ(after[i], before[i] ^ 0xFFFFFF) << h << ", " << v;
      }
    }
    PixelSet expected;
    for (const Pixel& p : shape) {
      if (p.first >= 0 && p.first < kWidth && p.second >= 0 && p.second < kHeight &&
          clip_.Contains(p.first, p.second)) {
        expected.insert(p);
      }
    }
    // Without this, a shape wholly outside the clip would pass by changing nothing.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(changed, expected);
    draw();
    EXPECT_EQ(os::ClientSurface().pixels, before);
  }

  os::Region clip_;
};

// Shapes in port coordinates, moved onto the window.
PixelSet RectPixels(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  PixelSet pixels;
  for (int32_t v = top; v < bottom; ++v) {
    for (int32_t h = left; h < right; ++h) pixels.insert({h + kOriginH, v + kOriginV});
  }
  return pixels;
}

PixelSet FramePixels(const PixelRect& r, int32_t width) {
  PixelSet pixels;
  for (const Pixel& p : RectPixels(r.top, r.left, r.bottom, r.right)) {
    // RectPixels has already added the origin, so it is taken off again before comparing with the
    // rect's own sides.
    const int32_t h = p.first - kOriginH;
    const int32_t v = p.second - kOriginV;
    if (h < r.left + width || h >= r.right - width || v < r.top + width || v >= r.bottom - width) {
      pixels.insert(p);
    }
  }
  return pixels;
}

// The wedge: centres within radius + 1/2 of the centre pixel's, at angles (clockwise on
// the screen) from the start ray to the end ray through the two points on the circle,
// whose angles are whole degrees while Shift is held.
PixelSet WedgePixels(int32_t ch, int32_t cv, int32_t radius, double start, double end,
                     bool shift = false) {
  // The ray runs through a point cut to whole pixels, not at the exact angle. With radius 24,
  // angle 0.3 gives the point 22 across and 7 down, a direction of about 0.308.
  auto direction = [&](double a) {
    // With Shift, 0.3 radians, about 17.19 degrees, becomes 17 degrees before the point is taken.
    if (shift) a = std::round(a * 180 / kPi) * kPi / 180;
    return std::atan2(std::trunc(radius * std::sin(a)), std::trunc(radius * std::cos(a)));
  };
  const double from = direction(start);
  // The sweep is brought above 0, so equal directions mean the whole circle: 0 and 2 * kPi meet in
  // the same point, and the difference of 0 becomes a full turn.
  double sweep = direction(end) - from;
  while (sweep <= 0) sweep += 2 * kPi;
  PixelSet pixels;
  for (int32_t v = cv - radius; v <= cv + radius; ++v) {
    for (int32_t h = ch - radius; h <= ch + radius; ++h) {
      const double dh = h - ch;
      const double dv = v - cv;
      // For radius 24 the limit is 24.5 squared, 600.25: the pixel 24 across and 4 down (592) is
      // in, the one 5 down (601) is out.
      if (dh * dh + dv * dv > (radius + 0.5) * (radius + 0.5)) continue;
      // The turn is measured from the start ray. The small tolerance keeps a pixel on that ray
      // from wrapping to nearly a full turn through rounding and dropping out.
      double turn = std::atan2(dv, dh) - from;
      while (turn < -1e-9) turn += 2 * kPi;
      // The centre pixel has no direction of its own, so it is taken without the angle test.
      if ((dh == 0 && dv == 0) || turn <= sweep + 1e-9) pixels.insert({h + kOriginH, v + kOriginV});
    }
  }
  return pixels;
}

// Each pixel centre is clamped to the rect shrunk by the corner radii, and its distance from there
// is measured in radii; along the straight sides it stays within 1. With diameter 16, the corner
// pixel is 7.5 / 8 off both ways, 1.76 in squares, and falls out. The diameter must be above 0, as
// the radii are divisors.
PixelSet RoundRectPixels(const PixelRect& r, double diameter) {
  PixelSet pixels;
  const double a = std::min<double>(diameter, r.right - r.left) / 2;
  const double b = std::min<double>(diameter, r.bottom - r.top) / 2;
  for (const Pixel& p : RectPixels(r.top, r.left, r.bottom, r.right)) {
    const double x = p.first - kOriginH + 0.5;
    const double y = p.second - kOriginV + 0.5;
    const double cx = std::clamp(x, r.left + a, r.right - a);
    const double cy = std::clamp(y, r.top + b, r.bottom - b);
    const double dx = (x - cx) / a;
    const double dy = (y - cy) / b;
    if (dx * dx + dy * dy <= 1) pixels.insert(p);
  }
  return pixels;
}

// CollectSector receives only a rect, so the runs gather here. Clear it before a trace, or the
// runs of the previous angles stay in the expected shape.
PixelSet sectorPixels;
void CollectSector(const PixelRect& rect) {
  for (const Pixel& p : RectPixels(rect.top, rect.left, rect.bottom, rect.right)) sectorPixels.insert(p);
}

TEST_F(XorFeedback, RectsAndFrames) {
  // On the window this rect encloses the whole hole of the clip, so the filled case also shows
  // that the hole is left alone.
  const PixelRect rect{10, 15, 50, 70};
  ExpectInvertsOnceAndUndoes([&] { InvertScreenRect(rect); }, RectPixels(10, 15, 50, 70));
  ExpectInvertsOnceAndUndoes([&] { InvertFrame(rect); }, FramePixels(rect, 1));
  ExpectInvertsOnceAndUndoes([&] { InvertThickFrame4(rect); }, FramePixels(rect, 4));
  // Reaching past the window on every side.
  ExpectInvertsOnceAndUndoes([&] { InvertScreenRect(PixelRect{-20, -20, 200, 200}); },
                             RectPixels(-20, -20, 200, 200));
}

TEST_F(XorFeedback, RoundCornerBoxes) {
  const PixelRect rect{8, 12, 52, 74};
  ExpectInvertsOnceAndUndoes([&] { InvertRoundCornerBox(rect, 16); }, RoundRectPixels(rect, 16));
  ExpectInvertsOnceAndUndoes([&] { InvertRoundCornerBox(rect, 7); }, RoundRectPixels(rect, 7));
}

TEST_F(XorFeedback, WedgesAndSectorsWithShiftUpAndDown) {
  // The pairs cover a sweep under half a turn, one over it, a full turn and a narrow slice.
  const double angles[][2] = {{0.3, 2.0}, {1.0, 5.5}, {0.0, 2 * kPi}, {4.0, 4.9}};
  for (const auto& angle : angles) {
    SCOPED_TRACE(angle[0]);
    ExpectInvertsOnceAndUndoes([&] { InvertPieWedge(36, 30, 24, &angle[0], &angle[1]); },
                               WedgePixels(36, 30, 24, angle[0], angle[1]));
    sectorPixels.clear();
    // The expected shape comes from the same tracer that InvertPieSector uses, so this checks that
    // its runs are inverted once and in place, not that the sector's geometry is right.
    TracePieSectorRuns(36, 30, 24, &angle[0], &angle[1], CollectSector);
    ExpectInvertsOnceAndUndoes([&] { InvertPieSector(36, 30, 24, &angle[0], &angle[1]); },
                               sectorPixels);
    MutableInputState().shiftKeyDown = true;
    ExpectInvertsOnceAndUndoes([&] { InvertPieSector(36, 30, 24, &angle[0], &angle[1]); },
                               WedgePixels(36, 30, 24, angle[0], angle[1], true));
    // Shift is shared state: left down, it would send the next pair's sector check to the wedge.
    MutableInputState().shiftKeyDown = false;
  }
}

TEST_F(XorFeedback, RegionOutlines) {
  // The parts meet at row 30 and form an L. Its coordinates are already the window's, so no origin
  // is added to the outline.
  const os::RegionRect parts[] = {{10, 10, 30, 60}, {30, 10, 55, 25}};
  const os::Region ell = os::Region::FromRects(parts);
  PixelSet outline;
  for (int32_t v = 0; v < kHeight; ++v) {
    for (int32_t h = 0; h < kWidth; ++h) {
      // Only the four direct neighbours count. At the inner corner, pixel h 24, v 29 touches the
      // outside only diagonally and is not part of the outline.
      if (ell.Contains(h, v) && (!ell.Contains(h - 1, v) || !ell.Contains(h + 1, v) ||
                                 !ell.Contains(h, v - 1) || !ell.Contains(h, v + 1))) {
        outline.insert({h, v});
      }
    }
  }
  const ScreenRegion region = NewEmptyRegion();
  SetRegionPixels(region, ell);
  ExpectInvertsOnceAndUndoes([&] { InvertRegionOutline(region); }, outline);
  DeleteSystemObject(region);
}

TEST_F(XorFeedback, NothingIsInvertedWhilePrintingOrForSmallWedges) {
  const std::vector<uint32_t> before = os::ClientSurface().pixels;
  const double start = 0.5;
  const double end = 3.0;
  const double nan = std::nan("");
  // The small radius and the NaN angle are tried before the printing flag is set, so that their
  // own tests must stop them.
  InvertPieWedge(30, 30, 2, &start, &end);
  InvertPieWedge(30, 30, 20, &nan, &end);
  MutablePortGeometry().printingFlag = true;
  InvertScreenRect(PixelRect{0, 0, 50, 50});
  InvertFrame(PixelRect{0, 0, 50, 50});
  InvertThickFrame4(PixelRect{0, 0, 50, 50});
  InvertRoundCornerBox(PixelRect{0, 0, 50, 50}, 10);
  InvertPieWedge(30, 30, 20, &start, &end);
  InvertPieSector(30, 30, 20, &start, &end);
  const ScreenRegion region = NewEmptyRegion();
  SetRegionToRect(region, PixelRect{10, 10, 40, 40});
  InvertRegionOutline(region);
  ProbeRasterMode();
  EXPECT_EQ(os::ClientSurface().pixels, before);
}

}  // namespace
}  // namespace korvel
