#pragma once
// Drawing the front text record into the current port: its lines in the fill colour, and
// while the record is active its caret (one pixel wide, in the fill colour) or its
// selection highlight (colour 55, the selected bytes again in the background colour).
// Offsets within a line are measured over the whole line, however long. Lines that lie
// wholly outside the port rect are passed over, which leaves the pixels as they were.

#include <cstdint>
#include <span>

#include "foundation/pixel_geometry.h"

namespace korvel {

inline constexpr int16_t kTextHighlightColour = 55;

// The pen offset of byte count of the line: the advances before it summed.
int64_t LinePenOffset(std::span<const uint8_t> line, int32_t count);

// Where each line stands in the layout rect's width. Only flush-left lines show the caret
// and the selection: the others are drawn for pictures.
enum class TextLineAlignment : int8_t { kLeft, kCentre, kRight };

void DrawTextLines();
void DrawTextLinesAligned(TextLineAlignment alignment);
// Erases the layout rect's part of the port (but while printing) and draws the lines.
void RedrawFrontText();
// Draws the rect's part of the visible rect through an off-screen buffer: the port erased,
// then the lines. Text windows draw their content so.
void DrawFrontTextInRect(const PixelRect& rect);

}  // namespace korvel
