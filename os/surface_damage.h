#pragma once
// What of the client surface has changed since it last reached the screen. Every routine
// that writes a surface notes the rectangle it wrote; only the surface a backend tracks (its
// client surface) keeps a damage list, so writes to any other surface cost one comparison.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "os/surface.h"

namespace korvel::os {

// A rectangle of pixels {top, left, bottom, right}, covering left <= h < right and
// top <= v < bottom.
struct SurfaceRect {
  int32_t top = 0;
  int32_t left = 0;
  int32_t bottom = 0;
  int32_t right = 0;
  friend bool operator==(const SurfaceRect&, const SurfaceRect&) = default;
};

// Past this many rectangles the list holds their bounding box alone.
inline constexpr size_t kMaxDamageRects = 16;

struct DamageList {
  std::vector<SurfaceRect> rects;  // clipped to the surface, none empty
};

// The surface whose writes are recorded (none: nullptr); its damage starts empty.
void TrackSurfaceDamage(const Surface* surface);
const Surface* TrackedSurface();

// Every write to a surface calls this with the rectangle it may have changed.
void NoteSurfaceWrite(const Surface& surface, int32_t top, int32_t left, int32_t bottom,
                      int32_t right);

const DamageList& SurfaceDamage();
// The damage so far, leaving the list empty: what a backend presents.
DamageList TakeSurfaceDamage();

// Adds a rectangle to a list by the rule above; an empty rectangle adds nothing.
void AddDamageRect(DamageList& list, SurfaceRect rect);

}  // namespace korvel::os
