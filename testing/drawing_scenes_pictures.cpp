// The golden scenes of pictures: drawn centred into the frame buffer, clipped to a rect
// narrower than they are, transparent over stripes, and straight onto the screen; and the
// Clipboard window's content for cases, text, a picture and interchange data.

#include <string>
#include <string_view>
#include <vector>

#include "os/headless/headless.h"
#include "platform/colours.h"
#include "platform/frame_buffer.h"
#include "platform/main_window.h"
#include "platform/pictures.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "platform/scrap.h"
#include "store/block_content.h"
#include "testing/drawing_scenes.h"
#include "testing/object_store.h"

namespace korvel {

namespace {

constexpr uint8_t kT = kTransparentPixel;
constexpr uint8_t kRed = 33;
constexpr uint8_t kBlue = 55;
constexpr uint8_t kGreen = 11;
constexpr ColourIndex kYellow = 22;

// A 24 by 16 picture: a black border, red and blue halves, a transparent hole in the middle
// and a green diagonal.
BlockId ScenePicture() {
  constexpr int32_t kWidth = 24;
  constexpr int32_t kHeight = 16;
  std::vector<uint8_t> pixels(kWidth * kHeight);
  for (int32_t v = 0; v < kHeight; ++v) {
    for (int32_t h = 0; h < kWidth; ++h) {
      uint8_t pixel = h < kWidth / 2 ? kRed : kBlue;
      if (h >= 8 && h < 16 && v >= 5 && v < 11) pixel = kT;
      if (h == v + 4) pixel = kGreen;
      if (h == 0 || v == 0 || h == kWidth - 1 || v == kHeight - 1) pixel = kBlack;
      pixels[static_cast<size_t>(v * kWidth + h)] = pixel;
    }
  }
  BlockId source = kNoBlock;
  BlockId picture = kNoBlock;
  if (!NewBlockFromBytes(pixels, static_cast<int32_t>(pixels.size()), &source)) return kNoBlock;
  PictureFromPixels(&picture, PixelRect{0, 0, kHeight, kWidth}, source);
  FreeBlockIfAny(source);
  return picture;
}

BlockId scenePicture = kNoBlock;

void Stripes() {
  const SavedFillColour saved;
  const PixelRect port = GetPortGeometry().portRect;
  for (int32_t h = port.left; h < port.right; h += 4) {
    SetFillColour((h / 4) % 2 == 0 ? kYellow : kWhite);
    FillRectWithFillColour(PixelRect{port.top, static_cast<int16_t>(h), port.bottom,
                                     static_cast<int16_t>(std::min<int32_t>(h + 4, port.right))});
  }
}

constexpr PixelRect kCentredRect{8, 8, 56, 72};
constexpr PixelRect kNarrowRect{8, 84, 56, 100};

// Each render's stripes continue those around it; the picture is clipped to the render.
void DrawCentred() {
  Stripes();
  DrawPicture(kCentredRect, scenePicture);
}
void DrawNarrow() {
  Stripes();
  DrawPicture(kNarrowRect, scenePicture);
}

void DrawPictures() {
  NewTestObjectStore();
  scenePicture = ScenePicture();
  DrawViaOffscreenBuffer(PixelRect{0, 0, 64, 112}, Stripes);
  DrawViaOffscreenBuffer(kCentredRect, DrawCentred);
  DrawViaOffscreenBuffer(kNarrowRect, DrawNarrow);
  // Straight onto the screen, outside the frame buffer: the hole shows white.
  DrawViaOffscreenBuffer(PixelRect{0, 112, 64, 176}, Stripes);
  DrawPicture(PixelRect{8, 120, 56, 168}, scenePicture);
  FreeTestObjectStore();
}

// The Clipboard window's four contents, each in a framed white box of its own.
constexpr PixelRect kBoxes[] = {
    {4, 4, 64, 84}, {4, 88, 64, 168}, {4, 172, 64, 252}, {4, 256, 64, 336}};
int32_t currentBox = 0;

void DrawBoxContent() {
  const PixelRect& box = kBoxes[currentBox];
  {
    const SavedFillColour saved;
    SetFillColour(kWhite);
    FillRectWithFillColour(box);
    SetFillColour(kBlack);
    FrameRectWithFillColour(box);
  }
  DrawClipboardContent(PixelRect{static_cast<int16_t>(box.top + 2), static_cast<int16_t>(box.left + 2),
                                 static_cast<int16_t>(box.bottom - 2), static_cast<int16_t>(box.right - 2)});
}

void DrawBox(int32_t box) {
  currentBox = box;
  DrawViaOffscreenBuffer(kBoxes[box], DrawBoxContent);
}

void DeliverQueuedEvents() {
  while (std::optional<os::Event> event = os::Headless().TakeEvent()) MainWindowProc(*event);
}

void DrawClipboardForms() {
  NewTestObjectStore();
  SetScrapKind(ScrapForm::Cases);
  DrawBox(0);
  const std::string_view text = "Text copied to the clipboard";
  BlockId block = kNoBlock;
  NewBlockFromBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                    static_cast<int32_t>(text.size()), &block);
  SetTextScrapBlock(block);
  DrawBox(1);
  SetPictureScrapBlock(ScenePicture());
  DrawBox(2);
  os::Headless().OtherProgramOffersData(kInterchangeClipboardTarget, "bytes");
  DeliverQueuedEvents();
  DrawBox(3);
  FreeTestObjectStore();
}

constexpr DrawingScene kPictureScenes[] = {
    {"pictures_drawn",
     "a 24 by 16 picture with a transparent hole over stripes: centred in a rect larger than "
     "it, clipped at both sides by a rect 16 wide, and straight onto the screen (the hole "
     "white)",
     176, 64, DrawPictures},
    {"clipboard_forms",
     "the Clipboard window's content: cases (\"cases from relation\"), the text wrapped, the "
     "picture centred, another program's interchange data (\"Interchange data\")",
     340, 68, DrawClipboardForms},
};

}  // namespace

std::span<const DrawingScene> PictureDrawingScenes() { return kPictureScenes; }

BlockId PictureOfScenes() { return ScenePicture(); }

}  // namespace korvel
