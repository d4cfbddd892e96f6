/*
 * Keeps the table of cursor shapes and draws from it. A row pairs a cursor id with one to three
 * glyph layers, painted in the order they stand, so that a later layer covers an earlier one.
 * PaintCursorShape looks the layers up and draws them with the pens as fill colours, while the
 * list of ids is built from the same table at compile time and so cannot disagree with it.
 */
#include "platform/cursor_shapes.h"

#include <algorithm>
#include <array>

#include "platform/colours.h"
#include "platform/raster_drawing.h"
#include "platform/small_icons.h"

namespace korvel {

namespace {

constexpr CursorPen kInvert = CursorPen::Invert;
constexpr CursorPen kWhite = CursorPen::White;
constexpr CursorPen kBlack = CursorPen::Black;

// The count tells how many of the three slots are in use. The unused ones are zero-filled and
// would otherwise pass for layers with glyph 0.
struct CursorShape {
  CursorId cursor;
  uint8_t count;
  std::array<CursorShapeLayer, 3> layers;
};

// Single glyphs are drawn with the inverting pen at the hot spot unless an offset is given;
// a white mask goes down before its black ink.
constexpr CursorShape kShapes[] = {
    {1, 1, {{{56, kInvert, 0, 0}}}},
    {2, 1, {{{57, kInvert, 0, 0}}}},
    {3, 2, {{{59, kWhite, 0, 0}, {58, kBlack, 0, 0}}}},
    {4, 2, {{{61, kWhite, 0, 0}, {60, kBlack, 0, 0}}}},
    {128, 2, {{{55, kWhite, 0, 0}, {51, kBlack, 0, 0}}}},
    {129, 2, {{{55, kWhite, 0, 0}, {52, kBlack, 0, 0}}}},
    {130, 2, {{{55, kWhite, 0, 0}, {53, kBlack, 0, 0}}}},
    {131, 2, {{{55, kWhite, 0, 0}, {54, kBlack, 0, 0}}}},
    {1024, 1, {{{15, kInvert, -13, -11}}}},
    {1025, 1, {{{25, kInvert, 0, 0}}}},
    {1026, 1, {{{13, kInvert, -7, -17}}}},
    {1027, 1, {{{16, kInvert, -5, -10}}}},
    {1028, 2, {{{27, kWhite, 0, 0}, {26, kBlack, 0, 0}}}},
    {1030, 1, {{{28, kInvert, 0, 0}}}},
    {1031, 1, {{{29, kInvert, 0, 0}}}},
    {1033, 1, {{{30, kInvert, 0, 0}}}},
    {1034, 1, {{{17, kInvert, -13, -11}}}},
    {1035, 1, {{{18, kInvert, -11, -9}}}},
    {1036, 1, {{{21, kInvert, -11, -18}}}},
    {1037, 1, {{{22, kInvert, -6, -3}}}},
    {1038, 1, {{{31, kInvert, 0, 0}}}},
    {1039, 2, {{{33, kWhite, 0, 0}, {32, kBlack, 0, 0}}}},
    {1040, 2, {{{35, kWhite, 0, 0}, {34, kBlack, 0, 0}}}},
    {1041, 2, {{{37, kWhite, 0, 0}, {36, kBlack, 0, 0}}}},
    {1042, 2, {{{39, kWhite, 0, 0}, {38, kBlack, 0, 0}}}},
    {1043, 2, {{{33, kWhite, 0, 0}, {32, kBlack, 0, 0}}}},
    {1044, 1, {{{40, kInvert, 0, 0}}}},
    {1045, 1, {{{41, kInvert, 0, 0}}}},
    {1046, 1, {{{42, kInvert, 0, 0}}}},
    {2047, 2, {{{44, kBlack, 0, 0}, {43, kWhite, 0, 0}}}},
    {2048, 3, {{{45, kBlack, 0, 0}, {43, kWhite, 0, 0}, {46, kWhite, 0, 0}}}},
    {2049, 3, {{{45, kBlack, 0, 0}, {43, kWhite, 0, 0}, {47, kWhite, 0, 0}}}},
    {2050, 3, {{{45, kBlack, 0, 0}, {43, kWhite, 0, 0}, {48, kWhite, 0, 0}}}},
    {2051, 2, {{{50, kWhite, 0, 0}, {49, kBlack, 0, 0}}}},
};

// Copies the ids in table order without sorting, so a new row must go in at its place for the ids
// to stay in increasing order.
constexpr std::array<CursorId, std::size(kShapes)> ShapeIds() {
  std::array<CursorId, std::size(kShapes)> ids{};
  for (size_t i = 0; i < std::size(kShapes); ++i) ids[i] = kShapes[i].cursor;
  return ids;
}

constexpr std::array<CursorId, std::size(kShapes)> kShapeIds = ShapeIds();

}  // namespace

std::span<const CursorShapeLayer> CursorShapeLayers(CursorId cursor) {
  const auto* shape = std::find_if(std::begin(kShapes), std::end(kShapes),
                                   [cursor](const CursorShape& s) { return s.cursor == cursor; });
  if (shape == std::end(kShapes)) return {};
  // The span points into the constant table and stays valid for the whole run. For cursor 2048 it
  // covers three layers: glyph 45 in black, then 43 and 46 in white.
  return std::span<const CursorShapeLayer>(shape->layers.data(), shape->count);
}

std::span<const CursorId> ShapedCursorIds() { return kShapeIds; }

void PaintCursorShape(CursorId cursor) {
  const SavedFillColour saved;
  // The pen numbers 0 to 3 reach the canvas unchanged only because RenderCursorShape installs a
  // pixel table that maps each index to itself.
  SetFillColour(static_cast<ColourIndex>(CursorPen::Transparent));
  FillRectWithFillColour(PixelRect{-16, -16, 16, 16});
  const auto layers = CursorShapeLayers(cursor);
  // Without this square an unknown id would leave the canvas blank, and the cursor maker would
  // then keep the former cursor.
  if (layers.empty()) {
    SetFillColour(static_cast<ColourIndex>(CursorPen::Invert));
    FillRectWithFillColour(PixelRect{-2, -2, 2, 2});
  }
  for (const CursorShapeLayer& layer : layers) {
    SetFillColour(static_cast<ColourIndex>(layer.pen));
    DrawSmallIcon(layer.glyph, layer.dh, layer.dv);
  }
}

}  // namespace korvel
