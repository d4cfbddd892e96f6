// Writes a sheet of the glyph pool as a PNG: every text glyph, sample lines and every
// symbol glyph, each at 1:1 and magnified, with its number; then every icon picture composed
// from its stack and every cursor as the cursor layer installs it. It reads the pool and the
// colour table that start-up builds and draws the glyphs itself.
//
//   glyph_sheet [output.png]      (default: glyph_sheet.png)

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "desktop/icon_pictures.h"
#include "foundation/colour_table.h"
#include "foundation/glyph_store.h"
#include "foundation/memory_areas.h"
#include "foundation/string_lists.h"
#include "os/cursor_picture.h"
#include "os/headless/headless.h"
#include "os/headless/png_writer.h"
#include "os/surface.h"
#include "platform/colours.h"
#include "platform/cursor_shapes.h"
#include "platform/cursors.h"
#include "startup/module_lists.h"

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

// The colour of a colour index, from the built colour table.
uint32_t IndexColour(int32_t index) {
  const ColourEntry entry = ColourEntryAt(ColourTablePosition(index));
  return (static_cast<uint32_t>(entry.red >> 8) << 16) |
         (static_cast<uint32_t>(entry.green >> 8) << 8) | static_cast<uint32_t>(entry.blue >> 8);
}

// Calls paint(h, v) for every ink pixel of a symbol glyph drawn with its origin at (h, v).
template <typename Paint>
void ForEachInk(int32_t number, int32_t h, int32_t v, Paint paint) {
  const uint8_t* glyph = GlyphAddress(number);
  if (glyph == nullptr) return;
  const GlyphHeader header = ReadGlyphHeader(glyph);
  const int32_t width = header.right - header.left;
  if (width < 0 || width > kMaxGlyphWidth) return;
  const int32_t rowBytes = GlyphRowBytes(width);
  for (int32_t row = 0; row < header.bottom - header.top; ++row) {
    for (int32_t column = 0; column < width; ++column) {
      if ((glyph[4 + row * rowBytes + column / 8] & (0x80 >> (column % 8))) != 0) {
        paint(h + header.left + column, v + header.top + row);
      }
    }
  }
}

// Copies {0, 0, height, width} of a small surface magnified into the sheet at (h, v).
void BlitMagnified(os::Surface& sheet, const os::Surface& small, int32_t h, int32_t v,
                   int32_t scale) {
  for (int32_t y = 0; y < small.height; ++y) {
    for (int32_t x = 0; x < small.width; ++x) {
      const int32_t left = h + x * scale;
      const int32_t top = v + y * scale;
      os::FillSurfaceRect(sheet, top, left, top + scale, left + scale,
                          os::SurfacePixel(small, x, y));
    }
  }
}

// How an icon is drawn: with or without colour, selected (inverted), with the open look.
struct IconLook {
  const char* name;
  bool colour;
  bool inverted;
  bool open;
};

// A stand-in for the icon drawing modes until the graphics layer draws them: the body fill
// darkens on a selected icon, and the open look lays the sparse dither over it.
void DrawIconParts(os::Surface& surface, std::span<const IconPart> parts, int32_t h, int32_t v,
                   const IconLook& look) {
  for (const IconPart& part : parts) {
    if (part.manner == IconManner::ColourOnly && !look.colour) continue;
    ForEachInk(part.glyph, h, v, [&](int32_t x, int32_t y) {
      int32_t index = 64;
      switch (part.manner) {
        case IconManner::Plain:
        case IconManner::Black:
          index = 64;
          break;
        case IconManner::Shaded:
          index = 72;
          break;
        case IconManner::Pattern: {
          index = look.colour ? (look.inverted ? 68 : 72) : (look.inverted ? 64 : 79);
          // the sparse dither, rows 0x88888888 and 0x22222222, in the foreground
          const int32_t column = (x - h) % 4;
          if (look.open && column == ((y - v) % 2 == 0 ? 0 : 2)) index = look.inverted ? 80 : 64;
          break;
        }
        case IconManner::White:
          index = 80;
          break;
        case IconManner::Colour:
          index = look.colour ? part.colour : (look.inverted ? 80 : 64);
          break;
        case IconManner::ColourOnly:
          index = part.colour;
          break;
      }
      os::SetSurfacePixel(surface, x, y, IndexColour(index));
    });
  }
}

// The picture with the marks its object takes when selected as Y and shared.
void DrawComposedIcon(os::Surface& surface, IconPicture picture, int32_t h, int32_t v,
                      const IconLook& look) {
  DrawIconParts(surface, IconPictureParts(picture), h, v, look);
  if (!look.inverted) return;
  const IconMarks marks = IconPictureMarks(picture);
  const bool shared = marks == IconMarks::SharedThenRole || marks == IconMarks::RoleThenShared;
  if (shared && marks == IconMarks::SharedThenRole) {
    DrawIconParts(surface, IconPictureParts(IconPicture::SharedMark), h, v, look);
  }
  if (marks != IconMarks::None) {
    DrawIconParts(surface, IconPictureParts(IconPicture::RoleMarkY), h, v, look);
  }
  if (shared && marks == IconMarks::RoleThenShared) {
    DrawIconParts(surface, IconPictureParts(IconPicture::SharedMark), h, v, look);
  }
}

constexpr IconLook kIconLooks[] = {
    {"colour", true, false, false},      {"selected", true, true, false},
    {"open", true, false, true},         {"no colour", false, false, false},
    {"no colour, selected", false, true, false},
};
constexpr int32_t kIconScale = 3;
constexpr int32_t kIconCellWidth = 5 * 38 + 32 * kIconScale + 24;
constexpr int32_t kIconCellHeight = 32 * kIconScale + 30;

int32_t DrawIconPictures(os::Surface& surface, int32_t top) {
  DrawText(surface,
           "Icons composed from their stacks (stand-in modes): colour, selected (with the "
           "role and shared marks), open, no colour, no colour selected; magnified",
           kMargin, top + 10, kHeading);
  top += 20;
  const int32_t columns = (surface.width - 2 * kMargin) / kIconCellWidth;
  for (int32_t p = 0; p < kIconPictureCount; ++p) {
    const auto picture = static_cast<IconPicture>(p);
    const int32_t left = kMargin + (p % columns) * kIconCellWidth;
    const int32_t cellTop = top + (p / columns) * kIconCellHeight;
    DrawText(surface, IconPictureName(picture), left, cellTop + 10, kLabel);
    for (size_t look = 0; look < std::size(kIconLooks); ++look) {
      DrawComposedIcon(surface, picture, left + static_cast<int32_t>(look) * 38, cellTop + 16,
                       kIconLooks[look]);
    }
    os::Surface one = os::MakeSurface(32, 32, kPaper);
    DrawComposedIcon(one, picture, 0, 0, kIconLooks[0]);
    BlitMagnified(surface, one, left + 5 * 38 + 8, cellTop + 16, kIconScale);
  }
  return top + ((kIconPictureCount + columns - 1) / columns) * kIconCellHeight;
}

// A cursor as the program installs it: the painter's shape rendered on the cursor canvas
// and turned into planes (here on the headless backend), shown with its hot spot at (h, v):
// pen 1 inverts what is under it, 2 is white, 3 black; an unknown cursor is the inverting
// 4 by 4 square.
void DrawCursor(os::Surface& surface, CursorId cursor, int32_t h, int32_t v) {
  ForgetShownCursor();
  SelectCursor(cursor);
  const os::CursorPlanes* planes = os::Headless().LiveCursor(os::Headless().ShownCursor());
  if (planes != nullptr) os::ShowCursorOver(surface, *planes, h, v);
}

constexpr int32_t kCursorScale = 3;
constexpr int32_t kCursorCellWidth = 3 * 34 + 32 * kCursorScale + 20;
constexpr int32_t kCursorCellHeight = 32 * kCursorScale + 24;

// Each cursor at 1:1 on white, black and a checker of white and grey, then magnified on the
// checker with its hot spot marked.
int32_t DrawCursors(os::Surface& surface, int32_t top) {
  DrawText(surface,
           "Cursors as installed, on white, black and a checker; magnified, the hot spot marked",
           kMargin, top + 10, kHeading);
  top += 20;
  std::vector<CursorId> ids(ShapedCursorIds().begin(), ShapedCursorIds().end());
  ids.push_back(0);  // any other: the painter's square
  const int32_t columns = (surface.width - 2 * kMargin) / kCursorCellWidth;
  const uint32_t grounds[] = {0xFFFFFF, 0x000000, 0xFFFFFF};
  for (size_t i = 0; i < ids.size(); ++i) {
    const int32_t n = static_cast<int32_t>(i);
    const int32_t left = kMargin + (n % columns) * kCursorCellWidth;
    const int32_t cellTop = top + (n / columns) * kCursorCellHeight;
    DrawText(surface, ids[i] == 0 ? std::string("any other") : std::to_string(ids[i]), left,
             cellTop + 10, kLabel);
    for (int32_t g = 0; g < 3; ++g) {
      const int32_t gh = left + g * 34;
      os::FillSurfaceRect(surface, cellTop + 16, gh, cellTop + 48, gh + 32, grounds[g]);
      if (g == 2) {
        for (int32_t y = 0; y < 32; ++y) {
          for (int32_t x = 0; x < 32; ++x) {
            if ((x / 4 + y / 4) % 2 == 0) {
              os::SetSurfacePixel(surface, gh + x, cellTop + 16 + y, 0xB0B0B0);
            }
          }
        }
      }
      DrawCursor(surface, ids[i], gh + 16, cellTop + 32);
    }
    os::Surface one = os::MakeSurface(32, 32, 0xFFFFFF);
    for (int32_t y = 0; y < 32; ++y) {
      for (int32_t x = 0; x < 32; ++x) {
        if ((x / 4 + y / 4) % 2 == 0) os::SetSurfacePixel(one, x, y, 0xB0B0B0);
      }
    }
    DrawCursor(one, ids[i], 16, 16);
    const int32_t bigH = left + 3 * 34 + 8;
    BlitMagnified(surface, one, bigH, cellTop + 16, kCursorScale);
    const int32_t hotH = bigH + 16 * kCursorScale;
    const int32_t hotV = cellTop + 16 + 16 * kCursorScale;
    os::FillSurfaceRect(surface, hotV, hotH - 6, hotV + 1, hotH - 1, kBaseline);
    os::FillSurfaceRect(surface, hotV - 6, hotH, hotV - 1, hotH + 1, kBaseline);
  }
  return top + ((static_cast<int32_t>(ids.size()) + columns - 1) / columns) * kCursorCellHeight;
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
  // The menu texts of string list 0, as a menu would list them.
  std::string menu;
  for (int16_t item = 1; item <= StringListCount(0); ++item) {
    if (item > 1) menu += "  ";
    menu += ListStringText(0, item);
  }
  samples.insert(samples.begin(), menu);
  const int32_t width = kMargin * 2 + kTextColumns * kTextCellWidth;
  os::Surface surface = os::MakeSurface(width, 10000, kPaper);
  int32_t top = DrawTextGlyphs(surface, kMargin);
  top = DrawSampleLines(surface, top + 8, samples);
  top = DrawSymbolGlyphs(surface, top + 8);
  top = DrawIconPictures(surface, top + 8);
  top = DrawCursors(surface, top + 8);
  os::Surface sheet = os::MakeSurface(width, std::min(top + kMargin, surface.height), kPaper);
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
