/*
 * Draws the first golden scenes and joins them with the lists of the other scene sources into one.
 * RenderDrawingScene resets the modules, sizes the client area, makes the palette and only then
 * calls a scene's draw function, so a scene starts from fresh state and sets its own origin and
 * clip where it needs them. Most drawing goes through an offscreen render whose callback paints in
 * port coordinates, while clips and shown bitmaps are placed in client pixels. GoldenPath turns a
 * scene's name into the file its picture is compared with.
 */
#include "testing/drawing_scenes.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/glyph_store.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/colours.h"
#include "platform/device_context.h"
#include "platform/frame_buffer.h"
#include "platform/interface_palette.h"
#include "platform/main_window.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "platform/screen_regions.h"
#include "platform/text_drawing.h"
#include "platform/text_styles.h"
#include "testing/drawing_scene_parts.h"
#include "testing/test_support.h"

namespace korvel {

namespace {

using namespace scene_parts;

// The sixteen colours of a common 4-bit screen, in its order.
const std::vector<uint32_t> kSixteenColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// A bitmap's pixels through its colour table onto the window, its top left at (h, v).
void ShowBitmap(const IndexedBitmap& bitmap, int32_t h, int32_t v) {
  // The buffer only points at the bitmap's pixels, one byte each, so the bitmap must live until
  // the blit is done. The target rect has the bitmap's own size, so nothing is scaled; it is
  // ordered top, left, bottom, right, unlike the (h, v) arguments.
  os::PixelBuffer pixels{bitmap.pixels, bitmap.rowBytes, bitmap.width, bitmap.height, 8};
  os::BlitPixels(DeviceSurface(), nullptr, pixels, bitmap.colours,
                 os::RegionRect{v, h, v + bitmap.height, h + bitmap.width}, 0, 0);
}

// Fills, frames and lines at the port's edges: the port {0, 0, 56, 80} sits at (8, 8) on
// a grey desktop; everything drawn reaches past it.
void DrawFillsFramesAndLines() {
  GreyDesktop();
  SetOrigin(8, 8);
  // The port moved by the origin: 0 + 8, 0 + 8, 56 + 8 and 80 + 8 give {8, 8, 64, 88}.
  ClipTo(os::Region::FromRect({8, 8, 64, 88}));
  DrawViaOffscreenBuffer(PixelRect{-40, -40, 200, 200}, [] {
    const PixelRect port = Port();
    Fill(kWhite, port);
    Fill(kLavender, PixelRect{-10, 20, 6, 40});
    Fill(kMint, PixelRect{40, -10, 70, 8});
    Fill(kPeach, PixelRect{20, 72, 30, 200});
    Fill(kSkyBlue, PixelRect{50, 30, 100, 50});
    Frame(kBlack, port);
    Frame(kRed, PixelRect{-1, -1, 57, 81});  // every edge outside the port
    Frame(kBlue, PixelRect{3, 3, 53, 77});
    // Offsets as {h, v} from (40, 28), the middle of the port, going round in 16 directions. At
    // 200 pixels or more each line ends well outside the port; the first one runs to (240, 28).
    const int16_t ends[][2] = {{200, 0},    {200, 100},  {200, 200},  {100, 200}, {0, 200},
                               {-100, 200}, {-200, 200}, {-200, 100}, {-200, 0},
                               {-200, -100}, {-200, -200}, {-100, -200}, {0, -200},
                               {100, -200}, {200, -200},  {200, -100}};
    // Taken in turn, so of the 16 lines the horizontal and vertical ones come out red and the
    // exact diagonals blue, which helps to tell a wrong line in the picture.
    const ColourIndex colours[] = {kRed, kGreen, kBlue, kOrange};
    int i = 0;
    for (const auto& end : ends) {
      Line(colours[i++ % 4], 40, 28, static_cast<int16_t>(40 + end[0]),
           static_cast<int16_t>(28 + end[1]));
    }
    // These ends are 65534 apart, more than an int16_t holds, so a line kernel that took the
    // difference in 16 bits would wrap and draw something else.
    Line(kMagenta, -32767, 1, 32767, 1);
    Line(kGreen, 78, -32767, 78, 32767);
    Line(kOrange, -32767, -32767, 32767, 32767);
  });
}

// Point marks and letters on the port's corners and edges: only their parts inside it
// show, nothing of the margin.
void DrawGlyphsInTheMargin() {
  GreyDesktop();
  SetOrigin(12, 10);
  // With the origin at h 12 and v 10 this leaves a port 36 high and 56 wide, inside a client area
  // of 80 by 56, so a margin of grey surrounds it to show any spill.
  ClipTo(os::Region::FromRect({10, 12, 46, 68}));
  DrawViaOffscreenBuffer(PixelRect{-20, -20, 60, 80}, [] {
    const PixelRect port = Port();
    Fill(kWhite, port);
    // Corners as {h, v}. Two symbols in different colours share each corner, and about a quarter
    // of the space around it lies inside the port.
    for (const auto& corner : {std::array<int32_t, 2>{0, 0}, {port.right, 0},
                               {0, port.bottom}, {port.right, port.bottom}}) {
      Symbol(kBlue, 230, corner[0], corner[1]);
      Symbol(kRed, 2, corner[0], corner[1]);
    }
    for (int32_t number = 2; number <= 7; ++number) {
      // The six marks step by 8 along the top and bottom (h 8 to 48 of 56) and by 5 down the sides
      // (v 5 to 25 of 36), so they stay clear of the corners.
      const int32_t h = 8 * (number - 1);
      Symbol(kBlack, number, h, 0);
      Symbol(kGreen, number, h, port.bottom);
      Symbol(kMagenta, number, 0, 5 * (number - 1));
      Symbol(kOrange, number, port.right, 5 * (number - 1));
    }
    // Each string crosses another edge: "Edge" starts 12 pixels left of the port, "WW" starts 8
    // before the right edge at 56, and "gjpqy" stands at 37, just past the bottom at 36.
    Text(kBlack, "Edge", -12, 20);
    Text(kBlue, "WW", 48, 20);
    Text(kDarkGrey, "gjpqy", 14, 37);
    Text(kRed, "\xD9", 20, 4);  // three bars, their top rows above the port
  });
}

// Every character code in 12-pixel cells, 32 to a line, each line plain and then bold.
void DrawEveryCharacter() {
  DrawViaOffscreenBuffer(PixelRect{0, 0, 216, 392}, [] {
    Fill(kWhite, Port());
    SetFillColour(kBlack);
    for (int32_t row = 0; row < 8; ++row) {
      for (int32_t bold = 0; bold < 2; ++bold) {
        SetBold(bold != 0);
        // A row takes 26 pixels, 13 for the plain line and 13 for the bold one. The last bold
        // baseline is 12 + 182 + 13 = 207, inside the height of 216; across, 4 + 12 * 32 leaves 4
        // pixels of the 392 free.
        const int32_t baseline = 12 + 26 * row + 13 * bold;
        for (int32_t column = 0; column < 32; ++column) {
          DrawCharAt(static_cast<uint8_t>(32 * row + column), 4 + 12 * column, baseline);
        }
      }
    }
    // The last pass of the loop leaves bold on.
    ClearBold();
    // One-pixel rules between the rows: the first is at 27, below the bold baseline at 25 and
    // above the next plain one at 38. They are drawn after the characters and so cover whatever
    // reaches into them.
    for (int32_t row = 1; row < 8; ++row) Fill(kLightGrey, PixelRect{
        static_cast<int16_t>(26 * row + 1), 0, static_cast<int16_t>(26 * row + 2), 392});
  });
}

// "Histogram" fitted into shrinking widths (the frames show them), and a paragraph wrapped
// in a frame.
void DrawFittedAndWrappedText() {
  DrawViaOffscreenBuffer(PixelRect{0, 0, 120, 200}, [] {
    Fill(kWhite, Port());
    ApplyTextStyleEntry(0);  // bold
    Text(kBlack, "Fitted", 4, 11);
    Text(kBlack, "Wrapped", 86, 11);
    // Back to plain before the fitting starts, so that the strings are fitted and drawn under the
    // same style.
    ApplyPlainTextStyle();
    const int16_t widths[] = {60, 56, 35, 29, 12, 6, 5};
    int16_t top = 16;
    for (int16_t width : widths) {
      // Built anew for each width, because FitTextToWidth works on the string in place and the
      // next width must start from the whole word.
      CountedString text;
      CountedFromBytes(Bytes("Histogram"), &text);
      const int16_t fitted = FitTextToWidth(&text, width);
      // The text starts at 4, so the frame's left side is the column before it and its right side
      // the first column past the width. For 60 the text may use columns 4 to 63 and the frame
      // lies on 3 and 64.
      Frame(kLightGrey, PixelRect{top, 3, static_cast<int16_t>(top + 14),
                                  static_cast<int16_t>(5 + width)});
      // Frame left the fill colour grey.
      SetFillColour(kBlack);
      DrawPascalText(text, 4, top + 11);
      CountedString number;
      CountedFromBytes(Bytes(std::to_string(fitted)), &number);
      SetFillColour(kBlue);
      DrawPascalText(number, 68, top + 11);
      top = static_cast<int16_t>(top + 14);
    }
    const PixelRect box{16, 84, 116, 196};
    Frame(kLightGrey, box);
    SetFillColour(kBlack);
    // The text rect is the box drawn in by 2 pixels on the left and right, which gives lines of
    // 108 pixels.
    DrawWrappedText(Bytes("Lines break after blanks - and hyphens;\r"
                          "a return starts a new line, and a "
                          "wordtoolongforoneline breaks where it stops fitting."),
                    PixelRect{16, 86, 116, 194});
  });
}

// At namespace scope so that the outer render's lambda, which captures nothing, can fill it and
// ShowBitmap can still read it once that render has ended.
IndexedBitmap nestedBitmap;

// A render inside a render, and a bitmap rendered inside it, after which the outer render
// goes on; the bitmap is shown beside it.
void DrawNestedRender() {
  GreyDesktop();
  DrawViaOffscreenBuffer(PixelRect{6, 6, 74, 84}, [] {
    Fill(kMint, Port());
    Frame(kBlack, Port());
    Text(kBlack, "outer", 10, 18);
    // The inner render paints its drawRect, not the port, so the outer content stays visible
    // around it.
    DrawViaOffscreenBuffer(PixelRect{26, 16, 60, 70}, [] {
      Fill(kPeach, GetPortGeometry().drawRect);
      Frame(kRed, GetPortGeometry().drawRect);
      Text(kRed, "inner", 24, 44);
    });
    RenderToBitmap(PixelRect{0, 0, 24, 32}, nullptr, [](void*) {
      Fill(kYellow, Port());
      Frame(kBlue, Port());
      Line(kBlue, 0, 23, 31, 0);
      Text(kBlack, "bm", 9, 14);
    }, &nestedBitmap);
    // Drawn after both inner renders have ended: it lands in the right place only if they put the
    // outer render's target and geometry back.
    Line(kBlue, 6, 70, 84, 10);
  });
  // Shown on the window itself, right of the outer render, which ends at 84: 88 + 32 reaches
  // exactly the scene's width of 120.
  ShowBitmap(nestedBitmap, 88, 20);
}

// The 92 colours on a screen of 16: each takes the nearest of the screen's colours.
void DrawFourBitScreen() {
  // The screen format has to change first, so that the palette map is built against the sixteen
  // colours.
  os::Headless().SetScreenFormat(4, kSixteenColours);
  BuildSystemPaletteMap();
  DrawViaOffscreenBuffer(PixelRect{0, 0, 64, 128}, [] {
    Fill(kWhite, Port());
    for (int16_t index = 0; index < 92; ++index) {
      // Four rows of 23 swatches make the 92. Index 25 is column 2 of row 1, so its left is 4 + 10
      // = 14 and its top 4 + 10 = 14.
      const auto left = static_cast<int16_t>(4 + 5 * (index % 23));
      const auto top = static_cast<int16_t>(4 + 10 * (index / 23));
      Fill(index, PixelRect{top, left, static_cast<int16_t>(top + 9),
                            static_cast<int16_t>(left + 4)});
    }
    Text(kBlack, "92 on 16", 4, 56);
    Line(kRed, 60, 58, 124, 46);
  });
}

// One picture rendered into two bitmaps from rects at different places: the bitmaps are
// the same.
void BitmapContent(void* rect) {
  // The context is the same rect that is being rendered. Every position is taken from it, never
  // from a fixed coordinate; otherwise the two bitmaps would differ.
  const PixelRect& r = *static_cast<const PixelRect*>(rect);
  Fill(kSkyBlue, PixelRect{r.top, r.left, static_cast<int16_t>(r.top + 24), r.right});
  Fill(kLavender, PixelRect{static_cast<int16_t>(r.top + 24), r.left, r.bottom, r.right});
  Frame(kBlack, r);
  Text(kBlack, "Bitmap", r.left + 8, r.top + 16);
  Line(kRed, r.left, r.bottom, r.right, r.top);
  Symbol(kMagenta, 3, r.left + 50, r.top + 36);
}

void DrawRenderToBitmap() {
  GreyDesktop();
  SetOrigin(2, 3);
  // Both are 48 high and 64 wide. They are not const because their addresses are passed on as a
  // plain void pointer.
  PixelRect first{0, 0, 48, 64};
  PixelRect second{100, 200, 148, 264};
  IndexedBitmap a;
  IndexedBitmap b;
  RenderToBitmap(first, &first, BitmapContent, &a);
  RenderToBitmap(second, &second, BitmapContent, &b);
  ShowBitmap(a, 4, 6);
  ShowBitmap(b, 72, 6);
}

// The pattern of the clip scene: stripes and a word over the whole port.
void DrawClipPattern() {
  const PixelRect port = Port();
  Fill(kWhite, port);
  const ColourIndex colours[] = {kRed, kOrange, kGreen, kCyan, kBlue, kMagenta};
  // Stripes slant at 45 degrees over the height of 68, so they must start at -70 to cover the left
  // side as well. Adding 70 keeps the colour index from going negative: k = -70 gives 0, -66 gives
  // 1 and -46 gives 6 % 6 = 0 again.
  for (int16_t k = -70; k < 140; k += 4) {
    Line(colours[((k + 70) / 4) % 6], k, 0, static_cast<int16_t>(k + 68), 68);
  }
  // Placed from the port, unlike the stripes, which keep to fixed coordinates.
  Text(kBlack, "clipped words", port.left + 3, port.top + 40);
}

// The same pattern under an L-shaped clip region and under a ring with a hole.
void DrawClipShapes() {
  GreyDesktop();
  // An upright bar 16 wide and a foot 16 high, overlapping in the corner; the region is their
  // union.
  const os::RegionRect ell[] = {{4, 4, 64, 20}, {48, 4, 64, 60}};
  ClipTo(os::Region::FromRects(ell));
  DrawViaOffscreenBuffer(PixelRect{0, 0, 68, 132}, DrawClipPattern);
  // The hole leaves a band 16 pixels wide on each side, for instance 84 - 68 on the left and 128 -
  // 112 on the right. The render below covers the same rect as the first one, so only this clip
  // keeps it from painting over the L.
  ClipTo(os::SubtractRegion(os::Region::FromRect({4, 68, 64, 128}),
                            os::Region::FromRect({20, 84, 48, 112})));
  DrawViaOffscreenBuffer(PixelRect{0, 0, 68, 132}, DrawClipPattern);
}

// The sizes are width before height, the other way round from the rects in the scenes. A name
// becomes a file name, so two scenes must not share one.
constexpr DrawingScene kScenes[] = {
    {"fills_frames_lines",
     "fills, frames and lines in 16 directions reaching past a port rect at (8, 8), and lines "
     "from the ends of the coordinate range",
     96, 72, DrawFillsFramesAndLines},
    {"glyphs_in_margin",
     "point marks and letters on the corners and edges of a port rect: only their parts "
     "inside it show",
     80, 56, DrawGlyphsInTheMargin},
    {"every_character",
     "every character code 0-255, 32 to a line in 12-pixel cells, each line plain then bold",
     392, 216, DrawEveryCharacter},
    {"fitted_and_wrapped_text",
     "\"Histogram\" fitted into widths 60 to 5 (framed, the width answered beside it) and a "
     "paragraph wrapped in a frame",
     200, 120, DrawFittedAndWrappedText},
    {"nested_render",
     "a render inside a render and a bitmap rendered inside it, after which the outer render "
     "goes on; the bitmap shown on the right",
     120, 80, DrawNestedRender},
    {"four_bit_screen",
     "the 92 colours by index on a screen of 16 colours, each shown as its nearest",
     128, 64, DrawFourBitScreen},
    {"render_to_bitmap",
     "one picture rendered into bitmaps from two rects at different places, shown side by "
     "side: the same",
     140, 60, DrawRenderToBitmap},
    {"clip_shapes",
     "one striped pattern under an L-shaped clip region and under a ring with a hole",
     132, 68, DrawClipShapes},
};

}  // namespace

std::span<const DrawingScene> DrawingScenes() {
  // Built on the first call and not changed afterwards, so the returned span stays valid for later
  // calls. A scene list that is not appended here is missing from the result, and the order of the
  // loops is the order of the scenes.
  static const std::vector<DrawingScene> all = [] {
    std::vector<DrawingScene> scenes(std::begin(kScenes), std::end(kScenes));
    for (const DrawingScene& scene : ShapeDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : FrameDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : WindowDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : ScrollBarDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : IconDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : PictureDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : TextRecordDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : VariableWindowDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : PaletteDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : VariableTypingDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : IconWindowDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : TransformProgramDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : SliderDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : NameEditingDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : TrashDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : TrashPopupDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : VariableWindowProgramDrawingScenes()) {
      scenes.push_back(scene);
    }
    for (const DrawingScene& scene : IconDragDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : DesktopProgramDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : TextWindowDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : VariableTableDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : VariableTableProgramDrawingScenes()) {
      scenes.push_back(scene);
    }
    for (const DrawingScene& scene : SortRankProgramDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : ReshapeProgramDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : SampleProgramDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : TypingProgramDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : PalettesProgramDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : TextImportDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : ReshapeDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : LayoutDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : LayoutProgramDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : ButtonDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : SmallWindowDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : SmallWindowsProgramDrawingScenes()) {
      scenes.push_back(scene);
    }
    for (const DrawingScene& scene : SocketProgramDrawingScenes()) scenes.push_back(scene);
    for (const DrawingScene& scene : LinkProgramDrawingScenes()) scenes.push_back(scene);
    return scenes;
  }();
  return all;
}

os::Surface RenderDrawingScene(const DrawingScene& scene) {
  // The reset comes before the size and the palette, which belong to the new scene; a clip, an
  // origin or a 4-bit screen left by an earlier scene must not reach this one.
  ResetAllModulesForTest();
  os::Headless().SetClientSize(scene.width, scene.height);
  CreateInterfacePalette();
  scene.draw();
  return os::ClientSurface();
}

std::string GoldenFolder() {
  const char* source = std::getenv("KORVEL_SOURCE_DIR");
  // An empty variable counts as unset; otherwise the path would begin at the root of the file
  // system.
  const std::string root = source != nullptr && *source != '\0' ? source : ".";
  return root + "/platform/testdata";
}

std::string GoldenPath(const std::string& folder, const DrawingScene& scene) {
  return folder + "/" + scene.name + ".png";
}

}  // namespace korvel
