/*
 * Draws the front text into a picture by briefly moving the record itself: the visible rect
 * becomes the picture's rect, and the layout top goes just below its top, so drawing starts at the
 * first line whatever the scroll position. An active record is made inactive around the render and
 * active again after it, even when the render fails. RenderToPicture passes the PictureDraw to the
 * callback, which changes the record, draws through the off-screen buffer and restores both rects.
 */
#include "platform/text_record_pictures.h"

#include <algorithm>
#include <cstdint>

#include "foundation/pixel_geometry.h"
#include "platform/frame_buffer.h"
#include "platform/frame_parts.h"
#include "platform/pictures.h"
#include "platform/text_record_drawing.h"
#include "platform/text_records.h"
#include "platform/window_port.h"

namespace korvel {
namespace {

struct PictureDraw {
  PixelRect rect;
  TextLineAlignment alignment = TextLineAlignment::kLeft;
};

// The alignment of the render under way, for the buffer's routine, which takes no argument.
TextLineAlignment drawnAlignment = TextLineAlignment::kLeft;

void EraseAndDrawAlignedLines() {
  ErasePort();
  DrawTextLinesAligned(drawnAlignment);
}

// The record laid out over the picture's rect while it draws, then put back.
void DrawFrontTextForPicture(void* argument) {
  const PictureDraw& draw = *static_cast<const PictureDraw*>(argument);
  const PixelRect& rect = draw.rect;
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return;
  const PixelRect visible = fields.visibleRect;
  const TextLayoutRect layout = fields.layoutRect;
  fields.visibleRect = rect;
  // For a picture rect with top 100, left 10 and right 210, the first line starts at 104 and the
  // layout spans 14 to 206. The line starts are not rebuilt, so the text keeps its present breaks.
  fields.layoutRect = TextLayoutRect{rect.top + 4, rect.left + 4, 1024, rect.right - 4};
  StoreFrontTextFields(fields);
  const TextLineAlignment saved = drawnAlignment;
  drawnAlignment = draw.alignment;
  DrawViaOffscreenBuffer(rect, EraseAndDrawAlignedLines);
  drawnAlignment = saved;
  // Loading again before the restore means that just the two rects go back, and a field changed
  // while drawing keeps its new value.
  if (!LoadFrontTextFields(&fields)) return;
  fields.visibleRect = visible;
  fields.layoutRect = layout;
  StoreFrontTextFields(fields);
}

}  // namespace

bool RenderFrontTextToPicture(MemHandle* out) {
  return RenderFrontTextToPictureAligned(TextLineAlignment::kLeft, out);
}

bool RenderFrontTextToPictureAligned(TextLineAlignment alignment, MemHandle* out) {
  *out = kNoMemHandle;
  if (!HasCurrentWindowRecord() || !HasFrontTextRecord()) return false;
  TextRecordFields fields;
  if (!LoadFrontTextFields(&fields)) return false;
  const bool wasActive = fields.active != 0;
  if (wasActive) DeactivateFrontText();
  // A text taller than the largest picture gives what fits of it.
  PixelRect rect = fields.visibleRect;
  const int32_t height = std::clamp(FrontTextHeight(), 1, kLargestPictureSide);
  // The sum is formed in 32 bits and capped before the cast: top 32000 and height 1000 give 32767,
  // where a plain cast would wrap to a negative bottom.
  rect.bottom = static_cast<int16_t>(std::min<int32_t>(rect.top + height, INT16_MAX));
  PictureDraw draw{rect, alignment};
  const bool made = RenderToPicture(rect, &draw, DrawFrontTextForPicture, out);
  if (wasActive) ActivateFrontText();
  return made;
}

}  // namespace korvel
