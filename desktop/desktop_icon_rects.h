#pragma once
// The desktop icons' picture and sensitive rects, in the order of the desktop's contents,
// kept from one press to the next: a press's hit test and a rubber band over thousands of
// icons then test rects, not every icon's place, class and picture read from the store.
// The rects are made again whenever a writer of what they come from (the contents, a place,
// a cell's kind or class, the trash's fill, a result's window state, the roles) has written
// since they were made, as the store's write stamps and the role slots tell.

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/pixel_geometry.h"
#include "store/cell_space.h"

namespace korvel {

struct DesktopIconRect {
  CellId icon = kNoCell;
  PixelRect picture;
  PixelRect sensitive;
  // Bounds the sensitive rect and the widest label any name can have under the picture: a
  // press outside it hits neither the picture nor the label, whatever the name.
  PixelRect reach;
  bool operator==(const DesktopIconRect&) const = default;
};

// Inline, as the press asks it of every icon on the desktop.
inline bool InIconReach(const DesktopIconRect& rect, const PixelPoint& point) {
  return rect.reach.left <= point.h && point.h < rect.reach.right && rect.reach.top <= point.v &&
         point.v < rect.reach.bottom;
}

// What the rects were made from, to tell when they are stale.
struct DesktopIconRectsSource {
  CellId window = kNoCell;
  CellId trash = kNoCell;
  CellId fileFolder = kNoCell;
  uint64_t cells = 0;
  uint64_t blocks = 0;
  uint64_t contents = 0;
  uint64_t places = 0;
  uint64_t windowStates = 0;
  bool operator==(const DesktopIconRectsSource&) const = default;
};

struct DesktopIconRectsState {
  bool made = false;
  DesktopIconRectsSource source;
  std::vector<DesktopIconRect> rects;
};

void ResetDesktopIconRects();

// The window's contents (-6) that have a place on the desktop (-107), first to last, each
// with its picture, sensitive rect and reach; valid until the next call.
std::span<const DesktopIconRect> DesktopIconRects(CellId window);
// The same made afresh from the store, as the kept rects are made.
std::vector<DesktopIconRect> MakeDesktopIconRects(CellId window);

// The largest label rect any name can have under the picture.
PixelRect WidestIconLabelRect(const PixelRect& picture);

}  // namespace korvel
