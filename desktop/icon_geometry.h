#pragma once
// Where an icon lies: its 32-pixel picture, its label centred under it, its cell in a folder
// window and the part of the picture that takes clicks, by the icon's shape class. The icon
// windows, the icon redraw queue and the drops all ask here.

#include <cstdint>

#include "foundation/counted_strings.h"
#include "foundation/pixel_geometry.h"
#include "store/cell_space.h"

namespace korvel {

inline constexpr int32_t kIconPictureSize = 32;
inline constexpr int32_t kIconLabelWidth = 44;
inline constexpr int32_t kFolderIconCellWidth = 50;

// The picture's top-left corner of the icon at list position n of a folder window scrolled by
// s units of 10 pixels: h = 19 + 50n - 10s, v = 10, in 32 bits.
struct IconPosition {
  int32_t v = 0;
  int32_t h = 0;
};
IconPosition FolderIconPosition(int32_t index, int32_t scroll);
// A desktop icon's position (property -107): {v, h} as two 16-bit halves, v in the low one.
PixelPoint UnpackDesktopPosition(int32_t packed);
int32_t PackDesktopPosition(const PixelPoint& at);

// The scroll position of the folder's open window (bytes 4 to 7 of its scratch record), 0
// without one.
int32_t FolderScrollPosition(CellId folder);

// The picture at the position. False, and nothing made, when it does not meet the bounds
// (the window's content): a folder of thousands of icons makes rects only for those it
// shows, each saturated to 16 bits.
bool IconPictureRect(IconPosition at, const PixelRect& bounds, PixelRect* out);
// The folder window's cell of the picture: 50 pixels from 9 left of it, 32 high.
PixelRect IconCellRect(const PixelRect& picture);
// The label centred under the picture for a text of that width.
PixelRect IconLabelRect(const PixelRect& picture, int32_t textWidth);
// The name shortened to the label's 44 pixels; its width.
int16_t FitIconLabel(CountedString* name);

// The shape classes, and the part of the picture each takes clicks in (relative to the
// picture's top-left corner).
int32_t IconShapeClass(CellId object);
PixelRect SensitiveRectOfClass(int32_t shapeClass);
// The object's sensitive rect in the picture at the point.
PixelRect IconSensitiveRect(CellId object, const PixelRect& picture);

// The window that shows the icon (the folder that holds it, open) and its picture there, in
// that window's content coordinates; false when no open window shows it.
bool FindIconPicture(CellId object, CellId* window, PixelRect* picture);

}  // namespace korvel
