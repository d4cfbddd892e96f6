// Draws every scene of the drawing layer's golden pictures, says which differ from their
// goldens, rewrites the goldens only when asked, and writes a sheet of the scenes at 1:1
// and magnified, each under its name, for looking at.
//
//   drawing_goldens [--rewrite] [--goldens FOLDER] [--sheet FILE]
//
// The goldens are platform/testdata/*.png of the source tree (KORVEL_SOURCE_DIR, else the
// tree the tool was built from); the sheet is drawing_sheet.png unless named. The exit
// status is 1 when a golden differs or is missing and --rewrite was not given.

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "os/headless/headless.h"
#include "os/headless/png_reader.h"
#include "os/headless/png_writer.h"
#include "os/window.h"
#include "platform/colours.h"
#include "platform/frame_buffer.h"
#include "platform/interface_palette.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "platform/text_drawing.h"
#include "testing/drawing_scenes.h"
#include "testing/test_support.h"

namespace korvel {
namespace {

constexpr int32_t kGap = 12;
constexpr int32_t kLabelHeight = 16;
constexpr uint32_t kSheetPaper = 0xE8E8E8;

std::string labelText;

// A line of text drawn by the drawing layer itself, on white.
os::Surface Label(const std::string& text, int32_t width) {
  ResetAllModulesForTest();
  os::Headless().SetClientSize(width, kLabelHeight);
  CreateInterfacePalette();
  labelText = text;
  DrawViaOffscreenBuffer(PixelRect{0, 0, kLabelHeight, static_cast<int16_t>(width)}, [] {
    SetFillColour(kWhite);
    FillRectWithFillColour(GetPortGeometry().portRect);
    SetFillColour(kBlack);
    PaintGlyphRun(
        std::span(reinterpret_cast<const uint8_t*>(labelText.data()), labelText.size()), 3,
        12);
  });
  return os::ClientSurface();
}

// The picture with its top left at (h, v), each pixel a scale by scale square.
void Paste(os::Surface& sheet, const os::Surface& picture, int32_t h, int32_t v, int32_t scale) {
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = 0; x < picture.width; ++x) {
      os::FillSurfaceRect(sheet, v + y * scale, h + x * scale, v + (y + 1) * scale,
                          h + (x + 1) * scale, os::SurfacePixel(picture, x, y));
    }
  }
}

bool SamePicture(const os::Surface& a, const os::Surface& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

struct Drawn {
  const DrawingScene* scene;
  os::Surface picture;
  int32_t scale;
};

int Run(int argc, char** argv) {
  bool rewrite = false;
  std::string sheetPath = "drawing_sheet.png";
  const char* source = getenv("KORVEL_SOURCE_DIR");
  if (source == nullptr || *source == '\0') setenv("KORVEL_SOURCE_DIR", KORVEL_SOURCE_TREE, 1);
  std::string goldens = GoldenFolder();
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rewrite") == 0) {
      rewrite = true;
    } else if (std::strcmp(argv[i], "--goldens") == 0 && i + 1 < argc) {
      goldens = argv[++i];
    } else if (std::strcmp(argv[i], "--sheet") == 0 && i + 1 < argc) {
      sheetPath = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--rewrite] [--goldens FOLDER] [--sheet FILE]\n", argv[0]);
      return 2;
    }
  }

  std::vector<Drawn> drawn;
  int differing = 0;
  for (const DrawingScene& scene : DrawingScenes()) {
    os::Surface picture = RenderDrawingScene(scene);
    const std::string path = GoldenPath(goldens, scene);
    os::Surface golden;
    const bool have = os::ReadSurfaceFromPng(path, &golden);
    const bool same = have && SamePicture(picture, golden);
    const char* verdict = same ? "same" : have ? "differs" : "missing";
    if (!same && rewrite) {
      if (!os::WriteSurfaceToPng(picture, path)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
        return 1;
      }
      verdict = have ? "differed, rewritten" : "missing, written";
    } else if (!same) {
      ++differing;
    }
    std::printf("%-26s %s\n", scene.name, verdict);
    const int32_t scale = scene.width <= 200 ? 4 : 2;
    drawn.push_back(Drawn{&scene, std::move(picture), scale});
  }

  int32_t width = 0;
  int32_t height = kGap;
  for (const Drawn& d : drawn) {
    width = std::max(width, kGap + d.picture.width + kGap + d.picture.width * d.scale + kGap);
    height += kLabelHeight + kGap / 2 + d.picture.height * d.scale + kGap;
  }
  os::Surface sheet = os::MakeSurface(width, height, kSheetPaper);
  int32_t v = kGap;
  for (const Drawn& d : drawn) {
    const std::string text = std::string(d.scene->name) + " (x" + std::to_string(d.scale) +
                             "): " + d.scene->description;
    Paste(sheet, Label(text, width - 2 * kGap), kGap, v, 1);
    v += kLabelHeight + kGap / 2;
    Paste(sheet, d.picture, kGap, v, 1);
    Paste(sheet, d.picture, kGap + d.picture.width + kGap, v, d.scale);
    v += d.picture.height * d.scale + kGap;
  }
  if (!os::WriteSurfaceToPng(sheet, sheetPath)) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], sheetPath.c_str());
    return 1;
  }
  std::printf("sheet: %s\n", sheetPath.c_str());
  return differing == 0 ? 0 : 1;
}

}  // namespace
}  // namespace korvel

int main(int argc, char** argv) { return korvel::Run(argc, argv); }
