#pragma once
// The geometry of window frames: the rect a frame style grows a content rect to, and back,
// and where each part of a title bar lies. Style 0 (document windows) and 1 (palettes) add a
// one-pixel outline and a 14-pixel title bar above; styles 2 (the desktop) and 3 (thin
// frames) only the outline; any other style adds nothing. Sums are taken in 32 bits and
// pinned into 16.

#include <cstdint>

#include "foundation/pixel_geometry.h"
#include "platform/window_records.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr int32_t kTitleBoxSide = 13;

PixelRect ExpandToFrameRect(const PixelRect& rect, uint16_t frameStyle);
PixelRect ShrinkToContentRect(const PixelRect& rect, uint16_t frameStyle);

// The current record's frame style; without one the current window object's (property -4,
// absent 0); 0 without a current window.
uint16_t CurrentFrameStyle();
PixelRect ContentToFrameRect(const PixelRect& rect);
PixelRect FrameToContentRect(const PixelRect& rect);
// Always with style 0.
PixelRect FrameToContentRectPlain(const PixelRect& rect);
// Adds the width and height the current window's frame adds: 2 and 16, or 2 and 2.
void FrameExtraSize(int32_t* width, int32_t* height);
// An object's frame style: property -4, absent 0.
uint16_t FrameStyleOfObject(CellId object);
// The open or saved rect grown by the object's frame style, when it is not empty.
void FrameRectOfObject(CellId object, PixelRect* out);
// FrameRectOfObject moved, when not empty, by minus the top left of the enclosing
// corkboard's rect and by minus the desktop offset: a window's geometry as a formula sees it.
// False for what is no object.
bool FrameRectForValue(CellId object, PixelRect* out);
// The inverse: the frame rect moved by the desktop offset (and the corkboard's top left)
// and shrunk to the content rect, which a closed object keeps as its saved rect.
void SetObjectWindowFrameFromValue(CellId object, const PixelRect& rect);

// The parts of a titled or palette frame's title bar, cut from the bar in this order: close
// box from the left (from the right with the close-box preference) when the window has boxes,
// zoom box from the right (style 0 with boxes), update box from the left (style 0, update box
// value not negative), selection box from the right (style 0); each takes 13 pixels and a
// one-pixel gap. A part the frame lacks is the empty rect, and so is its gap.
struct TitleBarParts {
  PixelRect bar;  // {t - 14, l, t - 1, r} of the content rect
  PixelRect separator;
  PixelRect closeBox;
  PixelRect closeGap;
  PixelRect zoomBox;
  PixelRect zoomGap;
  PixelRect updateBox;
  PixelRect updateGap;
  PixelRect selectionBox;
  PixelRect selectionGap;
  PixelRect titleArea;  // what is left of the bar
  bool hasBoxes = false;
};
TitleBarParts TitleBarPartsOf(const OpenWindowRecord& record, bool closeBoxOnRight);
// With the close-box preference (flag 65) as it stands.
TitleBarParts TitleBarPartsOf(const OpenWindowRecord& record);

}  // namespace korvel
