#include "platform/program_icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

namespace korvel {

namespace {

// The design is laid out on a square of side 1, y downwards; a shape is its signed distance
// (negative inside) in those units.
struct Point {
  double x;
  double y;
};

double Length(double x, double y) { return std::sqrt(x * x + y * y); }

double DistanceToDisc(Point p, Point centre, double radius) {
  return Length(p.x - centre.x, p.y - centre.y) - radius;
}

double DistanceToRoundedBox(Point p, double left, double top, double right, double bottom,
                            double radius) {
  const double qx = std::abs(p.x - (left + right) / 2) - ((right - left) / 2 - radius);
  const double qy = std::abs(p.y - (top + bottom) / 2) - ((bottom - top) / 2 - radius);
  return Length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
}

double DistanceToSegment(Point p, Point a, Point b, double halfWidth) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double along = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy),
                                  0.0, 1.0);
  return Length(p.x - a.x - along * dx, p.y - a.y - along * dy) - halfWidth;
}

// A convex polygon with its corners in clockwise order on the screen: the farthest of its
// edges' lines, exact inside and within a pixel of exact near the corners outside.
template <size_t N>
double DistanceToPolygon(Point p, const std::array<Point, N>& corners) {
  double distance = -1e9;
  for (size_t i = 0; i < N; ++i) {
    const Point a = corners[i];
    const Point b = corners[(i + 1) % N];
    const double length = Length(b.x - a.x, b.y - a.y);
    // With y downwards, the outward normal of a clockwise edge is (dy, -dx).
    distance = std::max(distance, ((p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x)) / length);
  }
  return distance;
}

// Colours kept premultiplied by their coverage while the layers are laid on.
struct Premultiplied {
  double r = 0;
  double g = 0;
  double b = 0;
  double a = 0;
};

class IconCanvas {
 public:
  explicit IconCanvas(int32_t size)
      : size_(size), pixels_(static_cast<size_t>(size) * static_cast<size_t>(size)) {}

  // A length of the design that is at least the pixels given, so that thin strokes and small
  // points keep a pixel's weight in the smallest sizes.
  double AtLeast(double units, double pixels) const { return std::max(units, pixels / size_); }

  // Lays the colour over every pixel as far as the shape covers it: a pixel whose centre lies
  // on the shape's edge is half covered.
  template <class Shape>
  void Paint(uint32_t rgb, Shape distance) {
    const double r = static_cast<double>((rgb >> 16) & 0xFF) / 255;
    const double g = static_cast<double>((rgb >> 8) & 0xFF) / 255;
    const double b = static_cast<double>(rgb & 0xFF) / 255;
    for (int32_t y = 0; y < size_; ++y) {
      for (int32_t x = 0; x < size_; ++x) {
        const Point centre{(x + 0.5) / size_, (y + 0.5) / size_};
        const double cover = std::clamp(0.5 - distance(centre) * size_, 0.0, 1.0);
        if (cover <= 0) continue;
        Premultiplied& pixel = pixels_[static_cast<size_t>(y) * size_ + x];
        pixel.r = r * cover + pixel.r * (1 - cover);
        pixel.g = g * cover + pixel.g * (1 - cover);
        pixel.b = b * cover + pixel.b * (1 - cover);
        pixel.a = cover + pixel.a * (1 - cover);
      }
    }
  }

  os::IconImage Image() const {
    os::IconImage image;
    image.size = size_;
    image.pixels.reserve(pixels_.size());
    for (const Premultiplied& pixel : pixels_) {
      const auto byte = [](double value) {
        return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
      };
      const uint32_t alpha = byte(pixel.a);
      if (alpha == 0) {
        image.pixels.push_back(0);
        continue;
      }
      image.pixels.push_back(alpha << 24 | byte(pixel.r / pixel.a) << 16 |
                             byte(pixel.g / pixel.a) << 8 | byte(pixel.b / pixel.a));
    }
    return image;
  }

 private:
  int32_t size_;
  std::vector<Premultiplied> pixels_;
};

constexpr uint32_t kAxisColour = 0xDCE6F0;
constexpr uint32_t kPageEdgeColour = 0x5C6B7A;
constexpr uint32_t kFoldColour = 0xD6DEE7;
constexpr uint32_t kCellLineColour = 0x8C9AA8;

bool SizeIsDrawable(int32_t size) { return size >= 1 && size <= 1024; }

// Points on a tile, each white or brushed; the tile's box and corner radius, the points'
// radius, in the design's units.
struct ScatterPoint {
  Point at;
  bool brushed;
};

void PaintScatterTile(IconCanvas& canvas, double left, double top, double right, double bottom,
                      double corner, std::span<const ScatterPoint> points, double radius) {
  canvas.Paint(kIconTileColour, [=](Point p) {
    return DistanceToRoundedBox(p, left, top, right, bottom, corner);
  });
  for (const ScatterPoint& point : points) {
    canvas.Paint(point.brushed ? kIconBrushedColour : kIconPointColour,
                 [=](Point p) { return DistanceToDisc(p, point.at, radius); });
  }
}

// A page with its top right corner folded down, outlined; what the page carries is painted
// inside x 0.27-0.73, y 0.34-0.86.
void PaintPage(IconCanvas& canvas) {
  const double edge = canvas.AtLeast(0.015, 0.5);
  const std::array<Point, 5> page = {
      Point{0.19, 0.0625}, Point{0.63, 0.0625}, Point{0.81, 0.2425}, Point{0.81, 0.9375},
      Point{0.19, 0.9375}};
  const std::array<Point, 3> fold = {Point{0.63, 0.0625}, Point{0.81, 0.2425},
                                     Point{0.63, 0.2425}};
  canvas.Paint(kPageEdgeColour, [&](Point p) { return DistanceToPolygon(p, page) - edge; });
  canvas.Paint(kIconPageColour, [&](Point p) { return DistanceToPolygon(p, page) + edge; });
  canvas.Paint(kPageEdgeColour, [&](Point p) { return DistanceToPolygon(p, fold) - edge; });
  canvas.Paint(kFoldColour, [&](Point p) { return DistanceToPolygon(p, fold) + edge; });
}

}  // namespace

os::IconImage DrawProgramIcon(int32_t size) {
  if (!SizeIsDrawable(size)) return {};
  IconCanvas canvas(size);
  // Below 32 pixels two of the points would run together.
  const bool small = size < 32;
  const ScatterPoint large[] = {{{0.40, 0.60}, false}, {{0.50, 0.49}, false},
                                {{0.60, 0.55}, false}, {{0.68, 0.38}, true},
                                {{0.79, 0.29}, true}};
  const ScatterPoint few[] = {{{0.42, 0.59}, false}, {{0.55, 0.48}, false},
                              {{0.76, 0.31}, true}};
  const std::span<const ScatterPoint> points = small ? std::span<const ScatterPoint>(few)
                                                     : std::span<const ScatterPoint>(large);
  PaintScatterTile(canvas, 0.0625, 0.0625, 0.9375, 0.9375, 0.1875, {}, 0);
  const double axis = canvas.AtLeast(0.025, 0.5);
  canvas.Paint(kAxisColour, [=](Point p) {
    return std::min(DistanceToSegment(p, {0.27, 0.22}, {0.27, 0.73}, axis),
                    DistanceToSegment(p, {0.27, 0.73}, {0.80, 0.73}, axis));
  });
  const double radius = canvas.AtLeast(0.055, 1.0);
  for (const ScatterPoint& point : points) {
    canvas.Paint(point.brushed ? kIconBrushedColour : kIconPointColour,
                 [=](Point p) { return DistanceToDisc(p, point.at, radius); });
  }
  return canvas.Image();
}

os::IconImage DrawDatafileIcon(int32_t size) {
  if (!SizeIsDrawable(size)) return {};
  IconCanvas canvas(size);
  PaintPage(canvas);
  const ScatterPoint points[] = {{{0.41, 0.71}, false}, {{0.51, 0.60}, false},
                                 {{0.61, 0.51}, true}};
  PaintScatterTile(canvas, 0.29, 0.40, 0.71, 0.82, 0.08, points, canvas.AtLeast(0.045, 0.9));
  return canvas.Image();
}

os::IconImage DrawInterchangeIcon(int32_t size) {
  if (!SizeIsDrawable(size)) return {};
  IconCanvas canvas(size);
  PaintPage(canvas);
  // A heading row, two columns of three rows below it, the right column selected.
  canvas.Paint(kIconTileColour,
               [](Point p) { return DistanceToRoundedBox(p, 0.29, 0.36, 0.71, 0.48, 0); });
  canvas.Paint(kIconBrushedColour,
               [](Point p) { return DistanceToRoundedBox(p, 0.50, 0.48, 0.71, 0.84, 0); });
  const double line = canvas.AtLeast(0.012, 0.5);
  canvas.Paint(kCellLineColour, [=](Point p) {
    double distance = 1e9;
    for (double y : {0.60, 0.72, 0.84}) {
      distance = std::min(distance, DistanceToSegment(p, {0.29, y}, {0.71, y}, line));
    }
    for (double x : {0.29, 0.50, 0.71}) {
      distance = std::min(distance, DistanceToSegment(p, {x, 0.48}, {x, 0.84}, line));
    }
    return distance;
  });
  return canvas.Image();
}

}  // namespace korvel
