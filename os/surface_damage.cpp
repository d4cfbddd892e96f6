/*
 * Keeps one file-wide list of changed rectangles for the surface being tracked. A noted write is
 * matched to that surface, clipped and merged into the list, whose length stays bounded; taking
 * the list starts a new round.
 */
#include "os/surface_damage.h"

#include <algorithm>
#include <utility>

namespace korvel::os {

namespace {

struct DamageState {
  const Surface* tracked = nullptr;
  DamageList damage;
};

DamageState state;

bool Contains(const SurfaceRect& outer, const SurfaceRect& inner) {
  return outer.top <= inner.top && outer.left <= inner.left && outer.bottom >= inner.bottom &&
         outer.right >= inner.right;
}

SurfaceRect Union(const SurfaceRect& a, const SurfaceRect& b) {
  return {std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
          std::max(a.right, b.right)};
}

}  // namespace

void TrackSurfaceDamage(const Surface* surface) {
  state.tracked = surface;
  state.damage.rects.clear();
}

const Surface* TrackedSurface() { return state.tracked; }

void NoteSurfaceWrite(const Surface& surface, int32_t top, int32_t left, int32_t bottom,
                      int32_t right) {
  // Identity is the address, so a copy with equal pixels doesn't count.
  if (&surface != state.tracked) return;
  // A rectangle wholly outside comes out with right <= left or bottom <= top, which AddDamageRect
  // drops.
  SurfaceRect rect{std::max(top, 0), std::max(left, 0), std::min(bottom, surface.height),
                   std::min(right, surface.width)};
  AddDamageRect(state.damage, rect);
}

void AddDamageRect(DamageList& list, SurfaceRect rect) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  std::vector<SurfaceRect>& rects = list.rects;
  for (const SurfaceRect& held : rects) {
    if (Contains(held, rect)) return;
  }
  if (rects.size() < kMaxDamageRects) {
    rects.push_back(rect);
    return;
  }
  // Starting from the new rectangle keeps it in the box that replaces the full list.
  SurfaceRect box = rect;
  for (const SurfaceRect& held : rects) box = Union(box, held);
  rects.assign(1, box);
}

const DamageList& SurfaceDamage() { return state.damage; }

DamageList TakeSurfaceDamage() {
  DamageList taken = std::move(state.damage);
  // A moved-from vector has an unspecified value; clearing it guarantees an empty list.
  state.damage.rects.clear();
  return taken;
}

}  // namespace korvel::os
