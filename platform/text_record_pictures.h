#pragma once
// The front text record as a picture, for copying a text window or a layout's text item:
// the visible width, the text's whole height, no caret or highlight.

#include "foundation/handles.h"
#include "platform/text_record_drawing.h"

namespace korvel {

// Needs a current window record and a front record; false, nothing made, otherwise or when
// the render fails. The caller owns the picture's handle.
bool RenderFrontTextToPicture(MemHandle* out);
// The same with each line placed in the layout's width by the alignment.
bool RenderFrontTextToPictureAligned(TextLineAlignment alignment, MemHandle* out);

}  // namespace korvel
