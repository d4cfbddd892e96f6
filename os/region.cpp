#include "os/region.h"

#include <algorithm>
#include <iterator>

namespace korvel::os {

namespace {

struct Span {
  int32_t left;
  int32_t right;
};

// One band of a region: [begin, end) of its rects.
struct Band {
  int32_t top;
  int32_t bottom;
  size_t begin;
  size_t end;
};

void BandsOf(std::span<const RegionRect> rects, std::vector<Band>* bands) {
  bands->clear();
  size_t i = 0;
  while (i < rects.size()) {
    size_t j = i + 1;
    while (j < rects.size() && rects[j].top == rects[i].top) ++j;
    bands->push_back(Band{rects[i].top, rects[i].bottom, i, j});
    i = j;
  }
}

// Appends bands from the top down, joining a band to the one above it when they meet and
// hold the same spans, so that the result is in canonical form.
class RegionBuilder {
 public:
  void AddBand(int32_t top, int32_t bottom, const std::vector<Span>& spans) {
    if (spans.empty() || bottom <= top) return;
    if (added_ && lastBottom_ == top && LastBandHolds(spans)) {
      for (size_t i = lastBegin_; i < rects_.size(); ++i) rects_[i].bottom = bottom;
      lastBottom_ = bottom;
      return;
    }
    lastBegin_ = rects_.size();
    for (const Span& span : spans) rects_.push_back(RegionRect{top, span.left, bottom, span.right});
    lastBottom_ = bottom;
    added_ = true;
  }
  std::vector<RegionRect> Take() { return std::move(rects_); }

 private:
  // Whether the last band's rects have exactly these spans.
  bool LastBandHolds(const std::vector<Span>& spans) const {
    if (rects_.size() - lastBegin_ != spans.size()) return false;
    for (size_t i = 0; i < spans.size(); ++i) {
      const RegionRect& rect = rects_[lastBegin_ + i];
      if (rect.left != spans[i].left || rect.right != spans[i].right) return false;
    }
    return true;
  }

  std::vector<RegionRect> rects_;
  size_t lastBegin_ = 0;
  int32_t lastBottom_ = 0;
  bool added_ = false;
};

enum class SetOperation : uint8_t { Union, Intersect, Difference, Xor };

bool Keeps(SetOperation operation, bool inA, bool inB) {
  switch (operation) {
    case SetOperation::Union: return inA || inB;
    case SetOperation::Intersect: return inA && inB;
    case SetOperation::Difference: return inA && !inB;
    case SetOperation::Xor: return inA != inB;
  }
  return false;
}

// The spans of one band combined, from two sorted lists of disjoint spans: a sweep over
// the merged edges of both.
void CombineSpans(std::span<const RegionRect> a, std::span<const RegionRect> b,
                  SetOperation operation, std::vector<Span>* out) {
  out->clear();
  // Edges of a list as a sequence: left0, right0, left1, right1, ...; inside after an odd
  // count of edges.
  size_t ea = 0;
  size_t eb = 0;
  const size_t na = a.size() * 2;
  const size_t nb = b.size() * 2;
  auto edgeA = [&](size_t e) { return e % 2 == 0 ? a[e / 2].left : a[e / 2].right; };
  auto edgeB = [&](size_t e) { return e % 2 == 0 ? b[e / 2].left : b[e / 2].right; };
  bool inA = false;
  bool inB = false;
  bool open = false;
  int32_t openLeft = 0;
  while (ea < na || eb < nb) {
    int32_t x;
    if (eb >= nb || (ea < na && edgeA(ea) <= edgeB(eb))) {
      x = edgeA(ea);
    } else {
      x = edgeB(eb);
    }
    while (ea < na && edgeA(ea) == x) {
      inA = !inA;
      ++ea;
    }
    while (eb < nb && edgeB(eb) == x) {
      inB = !inB;
      ++eb;
    }
    const bool keep = Keeps(operation, inA, inB);
    if (keep && !open) {
      open = true;
      openLeft = x;
    } else if (!keep && open) {
      open = false;
      out->push_back(Span{openLeft, x});
    }
  }
}

// The working lists of a combination, kept between calls so that combining many small
// regions does not allocate them each time.
struct CombineScratch {
  std::vector<Band> bandsA;
  std::vector<Band> bandsB;
  std::vector<int32_t> edgesA;
  std::vector<int32_t> edgesB;
  std::vector<int32_t> edges;
  std::vector<Span> spans;
  std::vector<Span> whole;
};

CombineScratch& Scratch() {
  thread_local CombineScratch scratch;
  return scratch;
}

// The tops and bottoms of the bands, ascending: bands lie top down and do not overlap.
void EdgesOf(const std::vector<Band>& bands, std::vector<int32_t>* edges) {
  edges->clear();
  for (const Band& band : bands) {
    if (edges->empty() || edges->back() != band.top) edges->push_back(band.top);
    edges->push_back(band.bottom);
  }
}

std::vector<RegionRect> Combine(std::span<const RegionRect> a, std::span<const RegionRect> b,
                                SetOperation operation) {
  CombineScratch& scratch = Scratch();
  const std::vector<Band>& bandsA = scratch.bandsA;
  const std::vector<Band>& bandsB = scratch.bandsB;
  BandsOf(a, &scratch.bandsA);
  BandsOf(b, &scratch.bandsB);
  EdgesOf(bandsA, &scratch.edgesA);
  EdgesOf(bandsB, &scratch.edgesB);
  std::vector<int32_t>& edges = scratch.edges;
  edges.clear();
  std::merge(scratch.edgesA.begin(), scratch.edgesA.end(), scratch.edgesB.begin(),
             scratch.edgesB.end(), std::back_inserter(edges));
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

  RegionBuilder builder;
  std::vector<Span>& spans = scratch.spans;
  size_t ia = 0;
  size_t ib = 0;
  for (size_t k = 0; k + 1 < edges.size(); ++k) {
    const int32_t top = edges[k];
    const int32_t bottom = edges[k + 1];
    while (ia < bandsA.size() && bandsA[ia].bottom <= top) ++ia;
    while (ib < bandsB.size() && bandsB[ib].bottom <= top) ++ib;
    std::span<const RegionRect> rowA;
    std::span<const RegionRect> rowB;
    if (ia < bandsA.size() && bandsA[ia].top <= top) {
      rowA = a.subspan(bandsA[ia].begin, bandsA[ia].end - bandsA[ia].begin);
    }
    if (ib < bandsB.size() && bandsB[ib].top <= top) {
      rowB = b.subspan(bandsB[ib].begin, bandsB[ib].end - bandsB[ib].begin);
    }
    CombineSpans(rowA, rowB, operation, &spans);
    builder.AddBand(top, bottom, spans);
  }
  return builder.Take();
}

// A region less one rect: each band of the region is kept, or split where the rect lies
// across it. The builder joins what the cut leaves alike, as after the sweep.
std::vector<RegionRect> SubtractOneRect(std::span<const RegionRect> a, const RegionRect& cut) {
  CombineScratch& scratch = Scratch();
  std::vector<Span>& whole = scratch.whole;
  std::vector<Span>& spans = scratch.spans;
  RegionBuilder builder;
  size_t i = 0;
  while (i < a.size()) {
    const int32_t top = a[i].top;
    const int32_t bottom = a[i].bottom;
    whole.clear();
    for (; i < a.size() && a[i].top == top; ++i) whole.push_back(Span{a[i].left, a[i].right});
    if (bottom <= cut.top || top >= cut.bottom) {
      builder.AddBand(top, bottom, whole);
      continue;
    }
    spans.clear();
    for (const Span& span : whole) {
      if (span.right <= cut.left || span.left >= cut.right) {
        spans.push_back(span);
        continue;
      }
      if (span.left < cut.left) spans.push_back(Span{span.left, cut.left});
      if (span.right > cut.right) spans.push_back(Span{cut.right, span.right});
    }
    builder.AddBand(top, cut.top, whole);
    builder.AddBand(std::max(top, cut.top), std::min(bottom, cut.bottom), spans);
    builder.AddBand(cut.bottom, bottom, whole);
  }
  return builder.Take();
}

// One rect less a region: the rect's rows between the region's bands whole, and in each band
// what the band's spans leave of the rect's span.
std::vector<RegionRect> RectLessRegion(const RegionRect& kept, std::span<const RegionRect> b) {
  CombineScratch& scratch = Scratch();
  std::vector<Span>& whole = scratch.whole;
  std::vector<Span>& spans = scratch.spans;
  whole.assign(1, Span{kept.left, kept.right});
  RegionBuilder builder;
  int32_t row = kept.top;
  size_t i = 0;
  while (i < b.size() && row < kept.bottom) {
    const int32_t top = b[i].top;
    const int32_t bottom = b[i].bottom;
    size_t end = i;
    if (top >= kept.bottom) break;
    while (end < b.size() && b[end].top == top) ++end;
    if (bottom > row) {
      const int32_t from = std::max(top, row);
      const int32_t to = std::min(bottom, kept.bottom);
      builder.AddBand(row, from, whole);
      spans.clear();
      int32_t left = kept.left;
      for (size_t k = i; k < end && left < kept.right; ++k) {
        if (b[k].right <= left) continue;
        if (b[k].left >= kept.right) break;
        if (b[k].left > left) spans.push_back(Span{left, b[k].left});
        left = std::max(left, b[k].right);
      }
      if (left < kept.right) spans.push_back(Span{left, kept.right});
      builder.AddBand(from, to, spans);
      row = to;
    }
    i = end;
  }
  builder.AddBand(row, kept.bottom, whole);
  return builder.Take();
}

int32_t PinCoordinate(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, -kRegionCoordinateLimit, kRegionCoordinateLimit));
}

RegionRect PinnedRect(const RegionRect& rect) {
  return RegionRect{PinCoordinate(rect.top), PinCoordinate(rect.left), PinCoordinate(rect.bottom),
                    PinCoordinate(rect.right)};
}

}  // namespace

Region Region::FromRect(const RegionRect& rect) {
  const RegionRect pinned = PinnedRect(rect);
  if (pinned.right <= pinned.left || pinned.bottom <= pinned.top) return Region();
  return Region(std::vector<RegionRect>{pinned});
}

Region Region::FromRects(std::span<const RegionRect> rects) {
  Region result;
  for (const RegionRect& rect : rects) result = UnionRegions(result, FromRect(rect));
  return result;
}

RegionRect Region::BoundingBox() const {
  if (rects_.empty()) return RegionRect{};
  RegionRect box{rects_.front().top, rects_.front().left, rects_.back().bottom,
                 rects_.front().right};
  for (const RegionRect& rect : rects_) {
    box.left = std::min(box.left, rect.left);
    box.right = std::max(box.right, rect.right);
  }
  return box;
}

bool Region::Contains(int32_t h, int32_t v) const {
  // The first rect whose band lies below v, then back through the band above it.
  auto after = std::upper_bound(rects_.begin(), rects_.end(), v,
                                [](int32_t value, const RegionRect& rect) { return value < rect.top; });
  while (after != rects_.begin()) {
    --after;
    if (after->bottom <= v) return false;
    if (after->left <= h) return h < after->right;
  }
  return false;
}

namespace {

bool BoxesMeet(const RegionRect& a, const RegionRect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace

// The window manager combines small regions with large ones many times over: the cases
// whose answer is one of the operands, or one rect, skip the sweep. The canonical form makes
// each answer the same rects the sweep would give.
Region UnionRegions(const Region& a, const Region& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return Region(Combine(a.rects_, b.rects_, SetOperation::Union));
}

Region IntersectRegions(const Region& a, const Region& b) {
  if (a.IsEmpty() || b.IsEmpty()) return Region();
  if (a.IsOneRect() && b.IsOneRect()) {
    const RegionRect& x = a.rects_.front();
    const RegionRect& y = b.rects_.front();
    return Region::FromRect(RegionRect{std::max(x.top, y.top), std::max(x.left, y.left),
                                       std::min(x.bottom, y.bottom), std::min(x.right, y.right)});
  }
  if (!BoxesMeet(a.BoundingBox(), b.BoundingBox())) return Region();
  return Region(Combine(a.rects_, b.rects_, SetOperation::Intersect));
}

// One rect against many, as the window manager tests a frame against what is left of an
// area, needs no new region.
bool RegionsMeet(const Region& a, const Region& b) {
  if (a.IsEmpty() || b.IsEmpty() || !BoxesMeet(a.BoundingBox(), b.BoundingBox())) return false;
  if (a.IsOneRect() || b.IsOneRect()) {
    const RegionRect& one = a.IsOneRect() ? a.Rects().front() : b.Rects().front();
    for (const RegionRect& rect : a.IsOneRect() ? b.Rects() : a.Rects()) {
      if (rect.top >= one.bottom) return false;
      if (BoxesMeet(rect, one)) return true;
    }
    return false;
  }
  return !IntersectRegions(a, b).IsEmpty();
}

Region SubtractRegion(const Region& a, const Region& b) {
  if (a.IsEmpty()) return Region();
  if (b.IsEmpty() || !BoxesMeet(a.BoundingBox(), b.BoundingBox())) return a;
  // A frame or a part of one taken from what is left of an area, or an area taken from a
  // frame: the cases of one rect need no sweep.
  if (b.IsOneRect()) return Region(SubtractOneRect(a.rects_, b.rects_.front()));
  if (a.IsOneRect()) return Region(RectLessRegion(a.rects_.front(), b.rects_));
  return Region(Combine(a.rects_, b.rects_, SetOperation::Difference));
}

Region UnionOfRegions(std::span<const Region* const> regions) {
  if (regions.empty()) return Region();
  std::vector<Region> level;
  level.reserve((regions.size() + 1) / 2);
  for (size_t i = 0; i < regions.size(); i += 2) {
    level.push_back(i + 1 < regions.size() ? UnionRegions(*regions[i], *regions[i + 1])
                                           : *regions[i]);
  }
  while (level.size() > 1) {
    size_t kept = 0;
    for (size_t i = 0; i < level.size(); i += 2) {
      level[kept++] = i + 1 < level.size() ? UnionRegions(level[i], level[i + 1])
                                           : std::move(level[i]);
    }
    level.resize(kept);
  }
  return std::move(level.front());
}

Region XorRegions(const Region& a, const Region& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return Region(Combine(a.rects_, b.rects_, SetOperation::Xor));
}

namespace {

constexpr int64_t kPolygonCoordinateLimit = int64_t{1} << 24;

int64_t FloorDivide(int64_t a, int64_t b) {  // b > 0
  const int64_t quotient = a / b;
  return a % b != 0 && a < 0 ? quotient - 1 : quotient;
}

struct PolygonEdge {
  int64_t top;     // the first row whose centre line the edge crosses
  int64_t bottom;  // one past the last
  int64_t h0;      // the end at top's side
  int64_t v0;
  int64_t dh;      // the other end minus it; dv > 0
  int64_t dv;
};

// The first pixel whose centre lies at or right of where the edge crosses the centre line
// of row v: in doubled coordinates the crossing is n / d, the centre 2h + 1.
int64_t FirstPixelAtOrRight(const PolygonEdge& edge, int64_t v) {
  const int64_t d = edge.dv;
  const int64_t n = 2 * edge.h0 * d + (2 * v + 1 - 2 * edge.v0) * edge.dh;
  return -FloorDivide(-(n - d), 2 * d);  // ceil((n / d - 1) / 2)
}

}  // namespace

Region PolygonRegion(std::span<const RegionPoint> corners) {
  if (corners.size() < 3) return Region();
  auto pin = [](int32_t value) {
    return std::clamp<int64_t>(value, -kPolygonCoordinateLimit, kPolygonCoordinateLimit);
  };
  std::vector<PolygonEdge> edges;
  for (size_t i = 0; i < corners.size(); ++i) {
    const RegionPoint& a = corners[i];
    const RegionPoint& b = corners[(i + 1) % corners.size()];
    int64_t ah = pin(a.h), av = pin(a.v), bh = pin(b.h), bv = pin(b.v);
    if (av == bv) continue;  // a horizontal edge crosses no centre line
    if (av > bv) {
      std::swap(ah, bh);
      std::swap(av, bv);
    }
    edges.push_back(PolygonEdge{av, bv, ah, av, bh - ah, bv - av});
  }
  if (edges.empty()) return Region();
  std::sort(edges.begin(), edges.end(),
            [](const PolygonEdge& x, const PolygonEdge& y) { return x.top < y.top; });
  int64_t last = edges.front().bottom;
  for (const PolygonEdge& edge : edges) last = std::max(last, edge.bottom);

  // Row by row over the edges that cross it; each crossing becomes the first pixel at or
  // right of it, and between the first and second, third and fourth, ... the pixels lie
  // inside.
  RegionBuilder builder;
  std::vector<const PolygonEdge*> active;
  std::vector<int64_t> crossings;
  std::vector<Span> spans;
  size_t next = 0;
  for (int64_t v = edges.front().top; v < last; ++v) {
    while (next < edges.size() && edges[next].top <= v) active.push_back(&edges[next++]);
    std::erase_if(active, [v](const PolygonEdge* edge) { return edge->bottom <= v; });
    if (active.empty()) {
      v = edges[next].top - 1;  // no edge until the next one starts
      continue;
    }
    crossings.clear();
    for (const PolygonEdge* edge : active) crossings.push_back(FirstPixelAtOrRight(*edge, v));
    std::sort(crossings.begin(), crossings.end());
    spans.clear();
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const auto left = static_cast<int32_t>(crossings[i]);
      const auto right = static_cast<int32_t>(crossings[i + 1]);
      if (right <= left) continue;
      if (!spans.empty() && spans.back().right >= left) {
        spans.back().right = right;
      } else {
        spans.push_back(Span{left, right});
      }
    }
    builder.AddBand(static_cast<int32_t>(v), static_cast<int32_t>(v + 1), spans);
  }
  return Region(builder.Take());
}

Region OffsetRegion(const Region& region, int32_t dh, int32_t dv) {
  std::vector<RegionRect> moved;
  moved.reserve(region.rects_.size());
  bool pinned = false;
  for (const RegionRect& rect : region.rects_) {
    const int64_t top = int64_t{rect.top} + dv;
    const int64_t left = int64_t{rect.left} + dh;
    const int64_t bottom = int64_t{rect.bottom} + dv;
    const int64_t right = int64_t{rect.right} + dh;
    RegionRect next{PinCoordinate(top), PinCoordinate(left), PinCoordinate(bottom),
                    PinCoordinate(right)};
    if (next.top != top || next.left != left || next.bottom != bottom || next.right != right) {
      pinned = true;
    }
    moved.push_back(next);
  }
  // Pinning may squeeze rects together or empty them: build the form again.
  if (pinned) return Region::FromRects(moved);
  return Region(std::move(moved));
}

}  // namespace korvel::os
