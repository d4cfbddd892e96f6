// The written form of the symbol glyphs: every entry well formed, every number present once,
// and each glyph of the size and place that its callers draw it at.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "foundation/glyph_source.h"

namespace korvel {
namespace {

constexpr GlyphSource kSymbols8To12[] = {
#include "foundation/symbol_glyphs_8_12.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols13To24[] = {
#include "foundation/symbol_glyphs_13_24.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols25To61[] = {
#include "foundation/symbol_glyphs_25_61.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols62To70[] = {
#include "foundation/symbol_glyphs_62_70.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols71To88[] = {
#include "foundation/symbol_glyphs_71_88.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols89To128[] = {
#include "foundation/symbol_glyphs_89_128.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols129To162[] = {
#include "foundation/symbol_glyphs_129_162.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols163To183[] = {
#include "foundation/symbol_glyphs_163_183.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols184To211[] = {
#include "foundation/symbol_glyphs_184_211.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols212To219[] = {
#include "foundation/symbol_glyphs_212_219.inc"
    kGlyphListEnd};
constexpr GlyphSource kSymbols220To262[] = {
#include "foundation/symbol_glyphs_220_262.inc"
    kGlyphListEnd};

struct SourceFile {
  int first;
  int last;
  const GlyphSource* entries;
};

const std::array<SourceFile, 11> kFiles{{
    {8, 12, kSymbols8To12},
    {13, 24, kSymbols13To24},
    {25, 61, kSymbols25To61},
    {62, 70, kSymbols62To70},
    {71, 88, kSymbols71To88},
    {89, 128, kSymbols89To128},
    {129, 162, kSymbols129To162},
    {163, 183, kSymbols163To183},
    {184, 211, kSymbols184To211},
    {212, 219, kSymbols212To219},
    {220, 262, kSymbols220To262},
}};

// The printed corner pieces come with the text font's glyphs.
constexpr int kPrintedCorners[] = {212, 216};

using Point = std::pair<int, int>;  // {h, v} relative to the glyph's origin

struct Decoded {
  const GlyphSource* source = nullptr;
  std::set<Point> ink;
};

std::map<int, Decoded> DecodeAll() {
  std::map<int, Decoded> all;
  for (const SourceFile& file : kFiles) {
    for (const GlyphSource* g = file.entries; g->code != -1; ++g) {
      Decoded d;
      d.source = g;
      int v = g->top;
      int h = g->left;
      for (const char* c = g->rows; *c != '\0'; ++c) {
        if (*c == '\n') {
          ++v;
          h = g->left;
          continue;
        }
        if (*c == '+') d.ink.insert({h, v});
        ++h;
      }
      all[g->code] = std::move(d);
    }
  }
  return all;
}

const std::map<int, Decoded>& Glyphs() {
  static const std::map<int, Decoded> all = DecodeAll();
  return all;
}

const Decoded& At(int code) {
  static const Decoded none;
  auto it = Glyphs().find(code);
  return it == Glyphs().end() ? none : it->second;
}

// True when every ink pixel of the glyph drawn at (dh, dv) lies in {top, left, bottom, right}.
bool InkInside(int code, int top, int left, int bottom, int right, int dh = 0, int dv = 0) {
  const Decoded& d = At(code);
  if (d.source == nullptr) return false;
  return std::all_of(d.ink.begin(), d.ink.end(), [&](const Point& p) {
    const int h = p.first + dh;
    const int v = p.second + dv;
    return h >= left && h < right && v >= top && v < bottom;
  });
}

bool HeaderIs(int code, int top, int left, int bottom, int right) {
  const GlyphSource* g = At(code).source;
  return g != nullptr && g->top == top && g->left == left && g->bottom == bottom &&
         g->right == right;
}

TEST(SymbolGlyphSources, EveryEntryHasItsRowsInItsHeader) {
  for (const SourceFile& file : kFiles) {
    int previous = file.first - 1;
    for (const GlyphSource* g = file.entries; g->code != -1; ++g) {
      SCOPED_TRACE(g->code);
      EXPECT_GE(g->code, file.first);
      EXPECT_LE(g->code, file.last);
      EXPECT_GT(g->code, previous) << "entries stand in increasing order";
      previous = g->code;
      EXPECT_EQ(g->advance, 0);
      const int width = g->right - g->left;
      EXPECT_GT(width, 0);
      EXPECT_LE(width, 32);
      EXPECT_GT(g->bottom, g->top);
      const std::string rows = g->rows;
      int count = 0;
      std::size_t start = 0;
      while (start < rows.size()) {
        const std::size_t end = rows.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "every row ends with a line feed";
        const std::string row = rows.substr(start, end - start);
        EXPECT_EQ(static_cast<int>(row.size()), width) << "row " << count;
        EXPECT_EQ(row.find_first_not_of("+-"), std::string::npos) << "row " << count;
        ++count;
        start = end + 1;
      }
      EXPECT_EQ(count, g->bottom - g->top);
      EXPECT_FALSE(At(g->code).ink.empty()) << "a symbol glyph draws something";
    }
  }
}

TEST(SymbolGlyphSources, EveryNumberFromEightTo262IsWrittenOnce) {
  std::map<int, int> seen;
  for (const SourceFile& file : kFiles) {
    for (const GlyphSource* g = file.entries; g->code != -1; ++g) ++seen[g->code];
  }
  for (int code = 8; code <= 262; ++code) {
    SCOPED_TRACE(code);
    const bool printed = std::find(std::begin(kPrintedCorners), std::end(kPrintedCorners),
                                   code) != std::end(kPrintedCorners);
    if (printed) {
      EXPECT_LE(seen[code], 1);
    } else {
      EXPECT_EQ(seen[code], 1);
    }
  }
}

// A cursor as the painter draws it: glyphs at offsets from the hot spot.
struct CursorLayer {
  int glyph;
  int dh;
  int dv;
};

struct CursorShape {
  int id;
  std::vector<CursorLayer> layers;
};

const std::vector<CursorShape>& CursorShapes() {
  static const std::vector<CursorShape> shapes = {
      {1, {{56, 0, 0}}},
      {2, {{57, 0, 0}}},
      {3, {{59, 0, 0}, {58, 0, 0}}},
      {4, {{61, 0, 0}, {60, 0, 0}}},
      {128, {{55, 0, 0}, {51, 0, 0}}},
      {129, {{55, 0, 0}, {52, 0, 0}}},
      {130, {{55, 0, 0}, {53, 0, 0}}},
      {131, {{55, 0, 0}, {54, 0, 0}}},
      {1024, {{15, -13, -11}}},
      {1025, {{25, 0, 0}}},
      {1026, {{13, -7, -17}}},
      {1027, {{16, -5, -10}}},
      {1028, {{27, 0, 0}, {26, 0, 0}}},
      {1030, {{28, 0, 0}}},
      {1031, {{29, 0, 0}}},
      {1033, {{30, 0, 0}}},
      {1034, {{17, -13, -11}}},
      {1035, {{18, -11, -9}}},
      {1036, {{21, -11, -18}}},
      {1037, {{22, -6, -3}}},
      {1038, {{31, 0, 0}}},
      {1039, {{33, 0, 0}, {32, 0, 0}}},
      {1040, {{35, 0, 0}, {34, 0, 0}}},
      {1041, {{37, 0, 0}, {36, 0, 0}}},
      {1042, {{39, 0, 0}, {38, 0, 0}}},
      {1044, {{40, 0, 0}}},
      {1045, {{41, 0, 0}}},
      {1046, {{42, 0, 0}}},
      {2047, {{44, 0, 0}, {43, 0, 0}}},
      {2048, {{45, 0, 0}, {43, 0, 0}, {46, 0, 0}}},
      {2049, {{45, 0, 0}, {43, 0, 0}, {47, 0, 0}}},
      {2050, {{45, 0, 0}, {43, 0, 0}, {48, 0, 0}}},
      {2051, {{50, 0, 0}, {49, 0, 0}}},
  };
  return shapes;
}

// The cursor maker refuses a shape whose pixels do not fit a 16 x 16 box, and the canvas
// keeps only -16..15 around the hot spot: every cursor must fit both, hot spot included.
TEST(SymbolGlyphSources, EveryCursorFitsTheCursorBoxAroundItsHotSpot) {
  for (const CursorShape& shape : CursorShapes()) {
    SCOPED_TRACE(shape.id);
    int top = 0, left = 0, bottom = 1, right = 1;  // the hot spot itself
    for (const CursorLayer& layer : shape.layers) {
      EXPECT_TRUE(InkInside(layer.glyph, -16, -16, 16, 16, layer.dh, layer.dv));
      for (const Point& p : At(layer.glyph).ink) {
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

bool Covers(int outer, int inner) {
  const std::set<Point>& o = At(outer).ink;
  const std::set<Point>& i = At(inner).ink;
  return !i.empty() && std::includes(o.begin(), o.end(), i.begin(), i.end());
}

// A cursor drawn as a white mask under black ink shows its ink on any background only when
// the mask covers the ink; the white-on-black cursors keep their white parts on the black.
TEST(SymbolGlyphSources, EachCursorMaskCoversItsInk) {
  const std::vector<std::pair<int, int>> pairs = {
      {27, 26}, {33, 32}, {35, 34}, {37, 36}, {39, 38}, {50, 49}, {55, 51}, {55, 52},
      {55, 53}, {55, 54}, {59, 58}, {61, 60}, {44, 43}, {45, 43}, {45, 46}, {45, 47},
      {45, 48}};
  for (const auto& [mask, ink] : pairs) {
    SCOPED_TRACE(testing::Message() << mask << " over " << ink);
    EXPECT_TRUE(Covers(mask, ink));
  }
}

TEST(SymbolGlyphSources, TilesTexturesAndPatternsFillTheirWholeCell) {
  for (int code = 220; code <= 222; ++code) EXPECT_TRUE(HeaderIs(code, 0, 0, 16, 16)) << code;
  for (int code = 223; code <= 229; ++code) EXPECT_TRUE(HeaderIs(code, 0, 0, 32, 32)) << code;
  for (int code = 231; code <= 262; ++code) EXPECT_TRUE(HeaderIs(code, 0, 0, 8, 8)) << code;
  EXPECT_TRUE(HeaderIs(230, -2, -2, 3, 3));
}

// The corkboard draws the seven textures from 229 up to 223 in ever lighter greys: each
// layer lies on the one before, and the first covers the whole tile, so no background shows.
TEST(SymbolGlyphSources, CorkLayersNestFromTheDarkestUp) {
  EXPECT_EQ(At(229).ink.size(), 32u * 32u);
  for (int code = 228; code >= 223; --code) {
    EXPECT_TRUE(Covers(code + 1, code)) << code;
    EXPECT_LT(At(code).ink.size(), At(code + 1).ink.size()) << code;
  }
}

TEST(SymbolGlyphSources, RoundedCornersSitAtTheirCorner) {
  const struct {
    int code;
    int top, left, bottom, right;
  } corners[] = {{213, -5, 0, 0, 5}, {214, 0, -5, 5, 0}, {215, -5, -5, 0, 0},
                 {217, -5, 0, 0, 5}, {218, 0, -5, 5, 0}, {219, -5, -5, 0, 0}};
  for (const auto& c : corners) {
    EXPECT_TRUE(HeaderIs(c.code, c.top, c.left, c.bottom, c.right)) << c.code;
  }
  // The outline corners meet the one-pixel edges that the frame draws beside them.
  EXPECT_TRUE(At(213).ink.count({0, -5}) && At(213).ink.count({4, -1}));
  EXPECT_TRUE(At(214).ink.count({-5, 0}) && At(214).ink.count({-1, 4}));
  EXPECT_TRUE(At(215).ink.count({-1, -5}) && At(215).ink.count({-5, -1}));
}

// Icon bodies take the whole 32 x 32 frame; every other piece lies inside it.
TEST(SymbolGlyphSources, IconPiecesLieInTheIconFrame) {
  const std::set<int> bodies = {72, 73, 74, 82, 83, 85, 86, 88, 92, 93, 99, 122, 123,
                                124, 142, 145, 146, 147, 163, 166, 168, 169, 170};
  for (int code = 72; code <= 183; ++code) {
    if (code >= 153 && code <= 160) continue;  // slide-show buttons, below
    SCOPED_TRACE(code);
    if (bodies.count(code)) {
      EXPECT_TRUE(HeaderIs(code, 0, 0, 32, 32));
    } else {
      EXPECT_TRUE(InkInside(code, 0, 0, 32, 32));
    }
  }
  EXPECT_TRUE(InkInside(71, 0, 0, 24, 24)) << "the smoother's busy mark has a 24-pixel square";
}

// Palette pictures are drawn at the cell's top left and must stay on the button face.
TEST(SymbolGlyphSources, PalettePicturesStayOnTheirButtonFaces) {
  for (int code = 8; code <= 12; ++code) {
    EXPECT_TRUE(InkInside(code, 2, 2, 15, 15)) << code;  // 17 x 17 selection-mode cells
  }
  for (int code = 13; code <= 24; ++code) {
    EXPECT_TRUE(InkInside(code, 2, 2, 19, 23)) << code;  // 25 x 21 tool cells
  }
  for (int code = 62; code <= 70; ++code) EXPECT_TRUE(InkInside(code, 2, 2, 19, 23)) << code;
  for (int code = 153; code <= 160; ++code) {
    EXPECT_TRUE(InkInside(code, 2, 2, 19, 23)) << code;  // 25 x 21 slide-show buttons
  }
}

// A coloured overlay drawn over its picture must not hide the picture's outline.
TEST(SymbolGlyphSources, OverlaysLeaveTheirPictureVisible) {
  const std::vector<std::pair<int, int>> pairs = {
      {13, 62}, {14, 63}, {15, 64}, {16, 65}, {17, 66}, {18, 67}, {21, 68}, {22, 69},
      {24, 70}, {153, 157}, {154, 158}, {155, 159}, {156, 160}, {9, 8}, {10, 8}, {11, 8}};
  for (const auto& [picture, overlay] : pairs) {
    SCOPED_TRACE(testing::Message() << overlay << " over " << picture);
    for (const Point& p : At(overlay).ink) EXPECT_EQ(At(picture).ink.count(p), 0u);
  }
}

TEST(SymbolGlyphSources, WindowPartsFitTheirBoxes) {
  for (int code = 184; code <= 205; ++code) {
    EXPECT_TRUE(InkInside(code, 1, 1, 12, 12)) << code;  // 13 x 13 boxes inside their bevel
  }
  for (int code = 206; code <= 211; ++code) EXPECT_TRUE(InkInside(code, 0, 0, 16, 16)) << code;
}

}  // namespace
}  // namespace korvel
