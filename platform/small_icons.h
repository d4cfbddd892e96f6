#pragma once
// Small drawing helpers over the graphics layer, shared by frames, scroll bars, palettes,
// icons and plots: colour choice with black-and-white fallbacks, the built-in symbol glyphs
// drawn at a point, in a colour, pressed or dimmed, tiling a glyph as a pattern, grid lines,
// one-pixel lines and the sunken button bevel. Every routine that takes a colour keeps the
// caller's fill colour.

#include <cstdint>

#include "foundation/pixel_geometry.h"
#include "platform/graphics_state.h"

namespace korvel {

// Colours.
// The colour when colour is available, else the foreground.
ColourIndex IconColour(ColourIndex colour);
void UseForegroundColour();
void UseBackgroundColour();
// Fill colour := code & 63, or the foreground when that is 63.
void ColourOfSymbolCode(int32_t code);
// Without colour: black on a pressed face, else white.
ColourIndex ButtonColourLight(ColourIndex colour);
// Without colour: white on a pressed face, else black.
ColourIndex ButtonColourDark(ColourIndex colour);
void FillRectInColour(const PixelRect& rect, ColourIndex colour);
void FillRectIconColour(const PixelRect& rect, ColourIndex colour);
// The colour when colour is available, else the background.
void FillRectColourOrBackground(const PixelRect& rect, ColourIndex colour);
void EraseRectToBackground(const PixelRect& rect);
// One-pixel lines in the fill colour, both ends included; nothing when the second end lies
// before the first. While printing they are drawn as lines, with the same pixels.
void DrawHorizontalLine(int32_t left, int32_t right, int32_t v);
void DrawVerticalLine(int32_t top, int32_t bottom, int32_t h);

// Glyphs: the symbol glyphs by number, drawn with their origin at a point.
void DrawSmallIcon(int32_t glyph, int32_t h, int32_t v);
void DrawSmallIconInColour(int32_t glyph, int32_t h, int32_t v, ColourIndex colour);
// At the port rect's top left.
void DrawIconAtPen(int32_t glyph);
void DrawIconAtPoint(int32_t glyph, PixelPoint point);
void DrawIconAtPenInColour(int32_t glyph, ColourIndex colour);
// Only when colour is available.
void DrawIconIfColour(int32_t glyph, ColourIndex colour);
void DrawIconWithFallback(int32_t glyph, ColourIndex colour);
void DrawIconLightOnButton(int32_t glyph, ColourIndex colour);
void DrawIconDarkOnButton(int32_t glyph, ColourIndex colour);
void DrawWhiteIconOnButton(int32_t glyph);
void DrawBlackIconOnButton(int32_t glyph);
void DrawBlackIconAt(int32_t glyph, int32_t h, int32_t v);
// The pressed look and the dimmed look of what is drawn next.
void SetIconsInverted(bool pressed);
void SetIconsDimmed(bool dimmed);
// A button glyph at the port rect's top left in its state: pressed, dimmed or both; a
// dimmed glyph is overlaid with a dither of its own ink in the caller's fill colour.
void DrawIconDimmable(int32_t glyph);
// The glyph's dither alone at (h, v), in the fill colour: sparse, or dense.
void DrawGlyphDither(int32_t glyph, int32_t h, int32_t v, bool dense);

// The glyph tiled over the rect on a grid of 2^log2Width by 2^log2Height cells anchored at
// (originH, originV), clipped to the rect and the port rect; tile sizes outside 1 to 32
// draw nothing.
void TileGlyph(const PixelRect& rect, int32_t glyph, int32_t originH, int32_t originV,
               int32_t log2Width, int32_t log2Height);
// Whether the glyph inks every pixel of a cell of 2^log2Width by 2^log2Height at its origin,
// so that what lies under its tiling never shows.
bool GlyphFillsCell(int32_t glyph, int32_t log2Width, int32_t log2Height);
// Foreground lines between cells of cellWidth by cellHeight pixels, the first cell at the
// rect's top left; a negative cell size draws nothing.
void DrawGridLines(const PixelRect& rect, int32_t cellWidth, int32_t cellHeight);
// The pressed button face over the port rect.
void DrawSunkenBevel();

}  // namespace korvel
