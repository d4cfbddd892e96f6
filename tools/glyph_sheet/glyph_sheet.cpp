// Writes a sheet of the glyph pool as a PNG: every text glyph, sample lines and every
// symbol glyph, each at 1:1 and magnified, with its number. It reads the pool that start-up
// builds and draws the glyphs itself.
//
//   glyph_sheet [output.png]      (default: glyph_sheet.png)

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/glyph_store.h"
#include "foundation/memory_areas.h"
#include "foundation/module_lists.h"
#include "os/headless/png_writer.h"
#include "os/surface.h"

namespace korvel {
namespace {

constexpr uint32_t kPaper = 0xFFFFFF;
constexpr uint32_t kInk = 0x000000;
constexpr uint32_t kLabel = 0x505050;
constexpr uint32_t kGrid = 0xE4E4E4;
constexpr uint32_t kBox = 0xB8D0F0;       // the advance box of a text glyph
constexpr uint32_t kBaseline = 0xF0A0A0;  // the baseline, and the origin of a symbol
constexpr uint32_t kHeading = 0x2050A0;

// Draws a glyph with its origin at (h, v), each pixel as a scale x scale square.
void DrawGlyphScaled(os::Surface& surface, const uint8_t* glyph, int32_t h, int32_t v,
                     int32_t scale, uint32_t colour) {
  if (glyph == nullptr) return;
  const GlyphHeader header = ReadGlyphHeader(glyph);
  const int32_t width = header.right - header.left;
  if (width < 0 || width > kMaxGlyphWidth) return;
  const int32_t rowBytes = GlyphRowBytes(width);
  const uint8_t* rows = glyph + 4;
  for (int32_t row = 0; row < header.bottom - header.top; ++row) {
    for (int32_t column = 0; column < width; ++column) {
      const uint8_t byte = rows[row * rowBytes + column / 8];
      if ((byte & (0x80 >> (column % 8))) == 0) continue;
      const int32_t x = h + (header.left + column) * scale;
      const int32_t y = v + (header.top + row) * scale;
      os::FillSurfaceRect(surface, y, x, y + scale, x + scale, colour);
    }
  }
}

// Draws Mac Roman text with the pen starting at h and the baseline at v; the pen's end.
int32_t DrawText(os::Surface& surface, const std::string& text, int32_t h, int32_t v,
                 uint32_t colour, int32_t scale = 1) {
  for (unsigned char c : text) {
    const int16_t advance = CharAdvance(c);
    if (advance <= 0) continue;
    DrawGlyphScaled(surface, CharGlyphAddress(c), h, v, scale, colour);
    h += advance * scale;
  }
  return h;
}

// One glyph magnified: a grid over its cells, then the ink.
void DrawMagnified(os::Surface& surface, const uint8_t* glyph, int32_t h, int32_t v,
                   int32_t scale) {
  const GlyphHeader header = ReadGlyphHeader(glyph);
  for (int32_t row = header.top; row < header.bottom; ++row) {
    for (int32_t column = header.left; column < header.right; ++column) {
      const int32_t x = h + column * scale;
      const int32_t y = v + row * scale;
      os::FillSurfaceRect(surface, y, x, y + scale - 1, x + scale - 1, kGrid);
    }
  }
  DrawGlyphScaled(surface, glyph, h, v, scale, kInk);
}

constexpr int32_t kMargin = 16;
constexpr int32_t kTextScale = 4;
constexpr int32_t kTextCellWidth = 64;
constexpr int32_t kTextCellHeight = 76;
constexpr int32_t kTextColumns = 16;

// A cell per character that has a glyph: its code, the glyph at 1:1 on its baseline, and
// magnified with the advance box and the baseline.
int32_t DrawTextGlyphs(os::Surface& surface, int32_t top) {
  DrawText(surface, "Text font: character code, 1:1, magnified with advance and baseline",
           kMargin, top + 10, kHeading);
  top += 20;
  int32_t cell = 0;
  for (int32_t code = 0; code < kCharGlyphSlots; ++code) {
    const uint8_t* glyph = CharGlyphAddress(code);
    if (glyph == nullptr) continue;
    const int32_t left = kMargin + (cell % kTextColumns) * kTextCellWidth;
    const int32_t cellTop = top + (cell / kTextColumns) * kTextCellHeight;
    ++cell;
    DrawText(surface, std::to_string(code), left, cellTop + 10, kLabel);
    DrawGlyphScaled(surface, glyph, left + 26, cellTop + 10, 1, kInk);
    const int32_t baseline = cellTop + 14 + 9 * kTextScale;
    const int32_t origin = left + 4;
    const int32_t advance = CharAdvance(code);
    os::FillSurfaceRect(surface, baseline - 9 * kTextScale, origin,
                        baseline + 2 * kTextScale, origin + advance * kTextScale, kBox);
    os::FillSurfaceRect(surface, baseline, origin - 2, baseline + 1,
                        origin + std::max<int32_t>(advance, 1) * kTextScale + 2, kBaseline);
    DrawMagnified(surface, glyph, origin, baseline, kTextScale);
  }
  return top + ((cell + kTextColumns - 1) / kTextColumns) * kTextCellHeight;
}

std::string MacRomanRun(int32_t first, int32_t last) {
  std::string run;
  for (int32_t code = first; code <= last; ++code) run.push_back(static_cast<char>(code));
  return run;
}

int32_t DrawSampleLines(os::Surface& surface, int32_t top,
                        const std::vector<std::string>& samples) {
  DrawText(surface, "Sample lines, 1:1 and doubled", kMargin, top + 10, kHeading);
  top += 18;
  for (const std::string& line : samples) {
    DrawText(surface, line, kMargin, top + 10, kInk);
    top += 13;
  }
  top += 6;
  for (const std::string& line : samples) {
    DrawText(surface, line, kMargin, top + 20, kInk, 2);
    top += 26;
  }
  return top;
}

constexpr int32_t kSymbolScale = 3;

int32_t DrawSymbolGlyphs(os::Surface& surface, int32_t top) {
  DrawText(surface, "Symbol glyphs: number, 1:1, magnified with the origin marked", kMargin,
           top + 10, kHeading);
  top += 20;
  int32_t h = kMargin;
  int32_t rowHeight = 0;
  for (int32_t number = 0; number < kSymbolGlyphSlots; ++number) {
    const uint8_t* glyph = GlyphAddress(number);
    if (glyph == nullptr) continue;
    const GlyphHeader header = ReadGlyphHeader(glyph);
    const int32_t spanLeft = std::min<int32_t>(header.left, 0);
    const int32_t spanTop = std::min<int32_t>(header.top, 0);
    const int32_t magnifiedWidth = (std::max<int32_t>(header.right, 1) - spanLeft) * kSymbolScale;
    const int32_t magnifiedHeight = (std::max<int32_t>(header.bottom, 1) - spanTop) * kSymbolScale;
    const int32_t oneWidth = std::max<int32_t>(header.right, 1) - spanLeft;
    const int32_t cellWidth = std::max<int32_t>(44, oneWidth + magnifiedWidth + 24);
    const int32_t cellHeight = std::max<int32_t>(magnifiedHeight, 24) + 22;
    if (h + cellWidth > surface.width - kMargin) {
      h = kMargin;
      top += rowHeight;
      rowHeight = 0;
    }
    DrawText(surface, std::to_string(number), h, top + 10, kLabel);
    const int32_t oneH = h - spanLeft;
    const int32_t oneV = top + 16 - spanTop;
    DrawGlyphScaled(surface, glyph, oneH, oneV, 1, kInk);
    const int32_t bigH = h + oneWidth + 12 - spanLeft * kSymbolScale;
    const int32_t bigV = top + 16 - spanTop * kSymbolScale;
    DrawMagnified(surface, glyph, bigH, bigV, kSymbolScale);
    os::FillSurfaceRect(surface, bigV - 1, bigH - 4, bigV, bigH + 4, kBaseline);
    os::FillSurfaceRect(surface, bigV - 4, bigH - 1, bigV + 4, bigH, kBaseline);
    h += cellWidth;
    rowHeight = std::max(rowHeight, cellHeight);
  }
  return top + rowHeight;
}

int Run(const std::string& path) {
  ResetModuleStates();
  if (!CreateAreaArena()) {
    std::fprintf(stderr, "glyph_sheet: the memory areas could not be made\n");
    return 1;
  }
  std::vector<std::string> samples = {
      "The quick brown fox jumps over the lazy dog.  0123456789  -3.25e+12",
      "SPHINX OF BLACK QUARTZ, JUDGE MY VOW!  @ # $ % & * ( ) [ ] { } < > / \\ | ~ ^ _",
      // Ça, Öl, Über, Ñandú, Épée, Åsa, À, Ã, Õ, Á; straße, ætat, œuvre, ørken, ÿ
      "\x82" "a, \x85l, \x86" "ber, \x84" "and\x9c, \x83p\x8e" "e, \x81" "sa, \xcb, \xcc, \xcd, "
      "\xe7; stra\xa7" "e, \xbe" "tat, \xcfuvre, \xbf" "rken, \xd8",
      MacRomanRun(128, 171),
      MacRomanRun(172, 217),
  };
  const int32_t width = kMargin * 2 + kTextColumns * kTextCellWidth;
  os::Surface surface = os::MakeSurface(width, 4000, kPaper);
  int32_t top = DrawTextGlyphs(surface, kMargin);
  top = DrawSampleLines(surface, top + 8, samples);
  top = DrawSymbolGlyphs(surface, top + 8);
  os::Surface sheet = os::MakeSurface(width, top + kMargin, kPaper);
  std::copy_n(surface.pixels.begin(), sheet.pixels.size(), sheet.pixels.begin());
  if (!os::WriteSurfaceToPng(sheet, path)) {
    std::fprintf(stderr, "glyph_sheet: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("glyph_sheet: wrote %s (%d x %d)\n", path.c_str(), sheet.width, sheet.height);
  return 0;
}

}  // namespace
}  // namespace korvel

int main(int argc, char** argv) {
  return korvel::Run(argc > 1 ? argv[1] : "glyph_sheet.png");
}
