#include "platform/cursor_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "testing/glyph_ink.h"

namespace korvel {
namespace {

// The cursor maker refuses a shape whose pixels do not fit a 16 x 16 box, and the canvas
// keeps only -16..15 around the hot spot: every shape must fit both.
TEST(CursorShapes, EveryShapeFitsTheCursorBoxAroundItsHotSpot) {
  for (CursorId cursor : ShapedCursorIds()) {
    SCOPED_TRACE(cursor);
    int32_t top = 0, left = 0, bottom = 1, right = 1;  // the hot spot itself
    for (const CursorShapeLayer& layer : CursorShapeLayers(cursor)) {
      EXPECT_TRUE(SymbolInkInside(layer.glyph, -16, -16, 16, 16, layer.dh, layer.dv));
      for (const GlyphPoint& p : SymbolGlyphInk(layer.glyph)) {
        top = std::min(top, p.second + layer.dv);
        left = std::min(left, p.first + layer.dh);
        bottom = std::max(bottom, p.second + layer.dv + 1);
        right = std::max(right, p.first + layer.dh + 1);
      }
    }
    EXPECT_LE(right - left, 16);
    EXPECT_LE(bottom - top, 16);
  }
}

// A shape of two pens shows on any background only when its first layer lies under all
// of the second: the white mask under the black ink, or the black ground under the white.
TEST(CursorShapes, TheFirstPenCoversTheOther) {
  for (CursorId cursor : ShapedCursorIds()) {
    SCOPED_TRACE(cursor);
    const auto layers = CursorShapeLayers(cursor);
    ASSERT_FALSE(layers.empty());
    if (layers[0].pen == CursorPen::Invert) {
      EXPECT_EQ(layers.size(), 1u);
      continue;
    }
    std::set<GlyphPoint> ground;
    for (const GlyphPoint& p : SymbolGlyphInk(layers[0].glyph)) {
      ground.insert({p.first + layers[0].dh, p.second + layers[0].dv});
    }
    for (const CursorShapeLayer& layer : layers.subspan(1)) {
      EXPECT_NE(layer.pen, layers[0].pen);
      for (const GlyphPoint& p : SymbolGlyphInk(layer.glyph)) {
        EXPECT_EQ(ground.count({p.first + layer.dh, p.second + layer.dv}), 1u)
            << "glyph " << layer.glyph;
      }
    }
  }
}

TEST(CursorShapes, AnUnknownCursorHasNoLayersAndTheArrowTwoIds) {
  EXPECT_TRUE(CursorShapeLayers(0).empty());
  EXPECT_TRUE(CursorShapeLayers(1029).empty());
  EXPECT_TRUE(CursorShapeLayers(65535).empty());
  const auto arrow = CursorShapeLayers(1039);
  const auto other = CursorShapeLayers(1043);
  ASSERT_EQ(arrow.size(), 2u);
  ASSERT_EQ(other.size(), 2u);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(arrow[i].glyph, other[i].glyph);
  EXPECT_TRUE(std::is_sorted(ShapedCursorIds().begin(), ShapedCursorIds().end()));
}

}  // namespace
}  // namespace korvel
