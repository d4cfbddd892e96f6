/*
 * Inverts pixels of the device surface through the device clip, after moving port coordinates to
 * the window by the port's origin. Frames and sector runs are split into rects that all end in
 * InvertScreenRect, while round boxes and wedges go to the surface in one call and test for
 * printing themselves. As a second inversion restores a pixel, the pieces of one shape must not
 * overlap.
 */
#include "platform/xor_feedback.h"

#include <cmath>

#include "os/surface.h"
#include "platform/circles_and_sectors.h"
#include "platform/device_context.h"
#include "platform/main_window.h"
#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/screen_regions.h"

namespace korvel {

namespace {

constexpr int32_t kThickFrame = 4;
constexpr int32_t kLeastWedgeRadius = 3;

bool Printing() { return GetPortGeometry().printingFlag; }

// A rect of port coordinates in window coordinates, in 32 bits.
os::RegionRect OnWindow(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  // Summing in 32 bits keeps a coordinate near the 16-bit limit from wrapping: 32760 with an
  // origin of 20 gives 32780.
  const PortGeometry& port = GetPortGeometry();
  return os::RegionRect{top + port.originV, left + port.originH, bottom + port.originV,
                        right + port.originH};
}

}  // namespace

void InvertScreenRect(const PixelRect& rect) {
  if (Printing()) return;
  os::InvertRect(DeviceSurface(), DeviceClip(), OnWindow(rect.top, rect.left, rect.bottom, rect.right));
}

void InvertFrame(const PixelRect& rect) {
  for (const PixelRect& edge : FrameEdges(rect)) InvertScreenRect(edge);
}

void InvertThickFrame(const PixelRect& rect, int32_t width) {
  const int32_t t = rect.top, l = rect.left, b = rect.bottom, r = rect.right;
  // The top and bottom bands take the corners and the side bands fill only the rows between, so no
  // corner is inverted twice. For 0, 0, 20, 30 and width 4 the sides cover rows 4 to 15. The bands
  // stay apart only if the rect is at least twice width high and wide.
  const PixelRect edges[] = {
      PixelRect{rect.top, rect.left, PinToShort(t + width), rect.right},
      PixelRect{PinToShort(t + width), rect.left, PinToShort(b - width), PinToShort(l + width)},
      PixelRect{PinToShort(t + width), PinToShort(r - width), PinToShort(b - width), rect.right},
      PixelRect{PinToShort(b - width), rect.left, rect.bottom, rect.right},
  };
  for (const PixelRect& edge : edges) InvertScreenRect(edge);
}

void InvertThickFrame4(const PixelRect& rect) { InvertThickFrame(rect, kThickFrame); }

void InvertRoundCornerBox(const PixelRect& rect, int32_t cornerDiameter) {
  if (Printing()) return;
  os::InvertRoundRect(DeviceSurface(), DeviceClip(),
                      OnWindow(rect.top, rect.left, rect.bottom, rect.right), cornerDiameter,
                      cornerDiameter);
}

// The pie runs counter-clockwise on the screen from its first radial point to its second:
// from the end angle's point back to the start angle's.
void InvertPieWedge(int32_t h, int32_t v, int32_t radius, const double* start, const double* end) {
  if (Printing() || radius < kLeastWedgeRadius || std::isnan(*start) || std::isnan(*end)) return;
  int16_t endH = 0, endV = 0, startH = 0, startV = 0;
  PointOnCircle(h, v, radius, end, &endH, &endV);
  PointOnCircle(h, v, radius, start, &startH, &startV);
  const PortGeometry& port = GetPortGeometry();
  // Right and bottom are exclusive, so the + 1 centres the box on the pixel: h 36 with radius 24
  // spans 12 to 60, 49 pixels.
  os::InvertPie(DeviceSurface(), DeviceClip(), OnWindow(v - radius, h - radius, v + radius + 1, h + radius + 1),
                os::RegionPoint{endH + port.originH, endV + port.originV},
                os::RegionPoint{startH + port.originH, startV + port.originV});
}

void InvertPieSector(int32_t h, int32_t v, int32_t radius, const double* start, const double* end) {
  if (IsShiftKeyDown()) {
    InvertPieWedge(h, v, radius, start, end);
    return;
  }
  // Passing InvertScreenRect as the run routine gives each run the printing test, the clip and the
  // origin shift.
  TracePieSectorRuns(h, v, radius, start, end, InvertScreenRect);
}

void ProbeRasterMode() {}

}  // namespace korvel
