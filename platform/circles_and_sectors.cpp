#include "platform/circles_and_sectors.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/clamps.h"
#include "platform/graphics_state.h"
#include "platform/main_window.h"
#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/shaded_shapes.h"

namespace korvel {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = kPi / 2;
constexpr double kQuarterPi = kPi / 4;
constexpr double kTurnsPerRadian = 0.15915494309189535;
constexpr double kTurnsPerDegree = 0.002777777777777778;
constexpr double kHalfDiagonal = 0.707106781;

PixelRect PinnedRect(int64_t top, int64_t left, int64_t bottom, int64_t right) {
  auto pin = [](int64_t value) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
  };
  return PixelRect{pin(top), pin(left), pin(bottom), pin(right)};
}

// Circle outlines: the points of one column x, rows y0 to y1 of the first octant
// (0 <= y0 <= y1 <= x), and their images, as runs that share no pixel. The images across
// the diagonal leave out the diagonal point, which the column already holds.
void CircleColumnRuns(int32_t x, int32_t y0, int32_t y1, int32_t h, int32_t v,
                      RectRoutine routine) {
  auto column = [&](int32_t at) {
    if (y0 == 0) {
      routine(PinnedRect(int64_t{v} - y1, int64_t{h} + at, int64_t{v} + y1 + 1, int64_t{h} + at + 1));
      return;
    }
    routine(PinnedRect(int64_t{v} + y0, int64_t{h} + at, int64_t{v} + y1 + 1, int64_t{h} + at + 1));
    routine(PinnedRect(int64_t{v} - y1, int64_t{h} + at, int64_t{v} - y0 + 1, int64_t{h} + at + 1));
  };
  column(x);
  if (x != 0) column(-x);
  const int32_t last = std::min(y1, x - 1);
  if (last < y0) return;
  for (const int32_t at : {x, -x}) {
    if (y0 == 0) {
      routine(PinnedRect(int64_t{v} + at, int64_t{h} - last, int64_t{v} + at + 1, int64_t{h} + last + 1));
    } else {
      routine(PinnedRect(int64_t{v} + at, int64_t{h} + y0, int64_t{v} + at + 1, int64_t{h} + last + 1));
      routine(PinnedRect(int64_t{v} + at, int64_t{h} - last, int64_t{v} + at + 1, int64_t{h} - y0 + 1));
    }
  }
}

// How a piece's runs are carried back to the sector: swap h and v, mirror the rows (v to
// 1 - v on the rect's edges), mirror the columns, in that order, then move by the centre.
struct PieceFrame {
  bool swap = false;
  bool mirrorRows = false;
  bool mirrorColumns = false;
};

struct SectorRuns {
  int32_t h;
  int32_t v;
  int32_t radius;
  RectRoutine routine;

  void Emit(const PieceFrame& frame, int64_t top, int64_t left, int64_t bottom,
            int64_t right) const {
    if (frame.swap) {
      std::swap(top, left);
      std::swap(bottom, right);
    }
    if (frame.mirrorRows) {
      const int64_t mirroredTop = 1 - bottom;
      bottom = 1 - top;
      top = mirroredTop;
    }
    if (frame.mirrorColumns) {
      const int64_t mirroredLeft = 1 - right;
      right = 1 - left;
      left = mirroredLeft;
    }
    routine(PinnedRect(top + v, left + h, bottom + v, right + h));
  }
};

// The rows of the octant piece between angles a1 < a2 of [0, pi/4]: from the upper ray to
// the lower ray or the circle, whichever is nearer; never row 0 nor the centre.
void OctantPiece(const SectorRuns& sector, double a1, double a2, const PieceFrame& frame) {
  const int32_t r = sector.radius;
  int16_t lh = 0, lv = 0, uh = 0, uv = 0;
  PointOnCircle(0, 0, r, &a1, &lh, &lv);
  PointOnCircle(0, 0, r, &a2, &uh, &uv);
  if (uv < 1) return;
  int32_t y = 0;
  int32_t cx = r;
  int32_t nextCx = r;
  int32_t d = -r;
  int32_t s = -1;
  int32_t t = 2 - 2 * r;
  int32_t x1 = 0;
  int32_t e1 = lh >> 1;
  int32_t x2 = 0;
  int32_t e2 = uh >> 1;
  do {
    const int32_t x1Before = x1;
    if (x1 < cx) {
      if (lv <= 0) {
        x1 = r;
      } else {
        do {
          e1 -= lv;
          ++x1;
        } while (e1 > 0);
        e1 += lh;
      }
    }
    do {
      e2 -= uv;
      ++x2;
    } while (e2 > 0);
    e2 += uh;
    s += 2;
    d += s;
    cx = nextCx;
    if (d >= 0) {
      t += 2;
      d += t;
      --nextCx;
    }
    const int32_t right = std::min(x1Before, cx);
    if (right > x2) sector.Emit(frame, y, x2, y + 1, right);
    ++y;
  } while (x2 < cx);
}

// A quadrant [a, b] of [0, pi/2], split at pi/4: the first octant as it is, the second with
// h and v swapped, and the diagonal between them when the quadrant holds it. The diagonal
// runs from (1, 1) to (n, n); below n = 1 it would reach the centre, which no sector covers.
void QuadrantRuns(const SectorRuns& sector, double a, double b, bool mirrorRows,
                  bool mirrorColumns) {
  const PieceFrame plain{false, mirrorRows, mirrorColumns};
  if (a < std::min(b, kQuarterPi)) OctantPiece(sector, a, std::min(b, kQuarterPi), plain);
  const double swappedStart = kHalfPi - b;
  const double swappedEnd = std::min(kQuarterPi, kHalfPi - a);
  if (swappedStart < swappedEnd) {
    OctantPiece(sector, swappedStart, swappedEnd, PieceFrame{true, mirrorRows, mirrorColumns});
  }
  if (a < kQuarterPi && kQuarterPi < b) {
    const int32_t n = SaturatingToInt32(sector.radius * kHalfDiagonal + 0.5) - 1;
    for (int32_t k = 1; k <= n; ++k) sector.Emit(plain, k, k, k + 1, k + 1);
  }
}

// A half [a, b] of [0, pi], split at pi/2: the second quadrant mirrored across the v axis,
// and the v axis's radius between them when the half holds it.
void HalfRuns(const SectorRuns& sector, double a, double b, bool mirrorRows) {
  if (a < std::min(b, kHalfPi)) QuadrantRuns(sector, a, std::min(b, kHalfPi), mirrorRows, false);
  const double mirroredStart = kPi - b;
  const double mirroredEnd = std::min(kHalfPi, kPi - a);
  if (mirroredStart < mirroredEnd) QuadrantRuns(sector, mirroredStart, mirroredEnd, mirrorRows, true);
  if (a < kHalfPi && kHalfPi < b) {
    sector.Emit(PieceFrame{true, mirrorRows, false}, 0, 1, 1, sector.radius);
  }
}

}  // namespace

void TraceCircleRuns(int32_t radius, int32_t h, int32_t v, RectRoutine routine) {
  if (radius < 0) return;
  int32_t x = radius;
  int32_t d = -radius;
  int32_t columnX = radius;
  int32_t firstY = 0;
  int32_t lastY = 0;
  for (int32_t y = 1;; ++y) {
    d += 2 * y - 1;
    if (d >= 0) {
      --x;
      d += 2 - 2 * x;
    }
    if (y > x) break;
    if (x != columnX) {
      CircleColumnRuns(columnX, firstY, lastY, h, v, routine);
      columnX = x;
      firstY = y;
    }
    lastY = y;
  }
  CircleColumnRuns(columnX, firstY, lastY, h, v, routine);
}

void DrawCircleOutline(int32_t h, int32_t v, int32_t radius) {
  if (!InFrameBufferMode()) return;
  TraceCircleRuns(radius, h, v, FillRectWithFillColour);
}

void ShadeCircleOutline(int32_t h, int32_t v, int32_t radius) {
  TraceCircleRuns(radius, h, v, ShadeRect);
}

void PointOnCircle(int32_t h, int32_t v, int32_t radius, const double* angle, int16_t* outH,
                   int16_t* outV) {
  double a = *angle;
  if (!std::isfinite(a)) {
    *outH = PinToShort(h);
    *outV = PinToShort(v);
    return;
  }
  if (IsShiftKeyDown()) {
    a = std::trunc(a * kTurnsPerRadian * 360 + 0.5) * kTurnsPerDegree * kTwoPi;
  }
  *outH = PinToShort(static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{h} + SaturatingToInt32(radius * std::cos(a)), INT16_MIN, INT16_MAX)));
  *outV = PinToShort(static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{v} + SaturatingToInt32(radius * std::sin(a)), INT16_MIN, INT16_MAX)));
}

// The sector is split at pi into halves, the half beyond pi mirrored across the h axis,
// with the radius along pi between them when the sector holds it.
void TracePieSectorRuns(int32_t h, int32_t v, int32_t radius, const double* start,
                        const double* end, RectRoutine routine) {
  double a = *start;
  double b = *end;
  if (radius < 0 || std::isnan(a) || std::isnan(b)) return;
  b = std::min(b, kTwoPi);
  a = std::max(a, 0.0);
  if (!(a < b)) return;
  const SectorRuns sector{h, v, radius, routine};
  if (a < std::min(b, kPi)) HalfRuns(sector, a, std::min(b, kPi), false);
  const double mirroredStart = kTwoPi - b;
  const double mirroredEnd = std::min(kPi, kTwoPi - a);
  if (mirroredStart < mirroredEnd) HalfRuns(sector, mirroredStart, mirroredEnd, true);
  if (a < kPi && kPi < b) sector.Emit(PieceFrame{false, false, true}, 0, 1, 1, radius);
}

void FillPieSector(int32_t h, int32_t v, int32_t radius, const double* start, const double* end) {
  if (!InFrameBufferMode()) return;
  TracePieSectorRuns(h, v, radius, start, end, FillRectWithFillColour);
}

void FillPieSectorWithPattern(int32_t h, int32_t v, int32_t radius, const double* start,
                              const double* end, const int16_t* pattern) {
  if (!InFrameBufferMode()) return;
  GraphicsState& graphics = MutableGraphicsState();
  const int16_t saved = graphics.currentPattern;
  graphics.currentPattern = *pattern;
  TracePieSectorRuns(h, v, radius, start, end, FillRectWithCurrentPattern);
  MutableGraphicsState().currentPattern = saved;
}

}  // namespace korvel
