// The golden scenes of the floating palettes: each palette opened in the window manager and
// drawn by its passes, then its frame's pixels copied into a slot of the scene, so that one
// picture shows a palette with each of several current choices: the tools palette with tools
// 0, 6 and 11 current, the modes palette with each mode, the symbols palette; the colours
// palette without and with marks; the clipboard palette with text, a picture and another
// program's interchange data. Each in colour and on a 4-bit screen.

#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/memory_areas.h"
#include "foundation/preferences_store.h"
#include "os/headless/headless.h"
#include "os/window.h"
#include "platform/floating_palettes.h"
#include "platform/interface_palette.h"
#include "platform/main_window.h"
#include "platform/palette_records.h"
#include "platform/scrap.h"
#include "platform/window_frames.h"
#include "store/block_content.h"
#include "store/block_views.h"
#include "store/case_flags.h"
#include "store/relation_case_records.h"
#include "testing/drawing_scene_parts.h"
#include "testing/drawing_scenes.h"
#include "testing/object_store.h"
#include "testing/update_passes_for_test.h"

namespace korvel {

namespace {

using namespace scene_parts;

// Where each palette opens before its pixels are taken.
constexpr int32_t kOpenLeft = 2;
constexpr int32_t kOpenTop = 14;

std::vector<uint32_t> composite;

PixelRect R(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return PixelRect{static_cast<int16_t>(top), static_cast<int16_t>(left),
                   static_cast<int16_t>(bottom), static_cast<int16_t>(right)};
}

void DeliverQueuedEvents() {
  while (std::optional<os::Event> event = os::Headless().TakeEvent()) MainWindowProc(*event);
}

// The scene's picture starts white; the palettes open on grey, after the main window has
// taken what its creation queued, so that every palette of a scene has the same frame.
void StartPaletteScene() {
  StartWindowScene();
  DeliverQueuedEvents();
  composite.assign(os::ClientSurface().pixels.size(), 0xFFFFFF);
}

void OpenAt(int32_t palette, int32_t width, int32_t height) {
  const PixelRect place = R(kOpenTop, kOpenLeft, kOpenTop + height, kOpenLeft + width);
  SetRectPreference(GetAreaWord(kPaletteRectSlotArea, palette), &place);
  OpenPalette(palette);
}

// The palette's passes run, then its frame copied with its top left at (left, top).
void Take(int32_t palette, int32_t left, int32_t top) {
  RunUpdatePassesForTest();
  const OpenWindowRecord* record = WindowRecordOf(PaletteRecord(palette));
  if (record == nullptr) return;
  const PixelRect frame = ExpandToFrameRect(record->rect, kPaletteFrame);
  const os::Surface& client = os::ClientSurface();
  for (int32_t v = frame.top; v < frame.bottom; ++v) {
    for (int32_t h = frame.left; h < frame.right; ++h) {
      const int32_t toV = top + v - frame.top;
      const int32_t toH = left + h - frame.left;
      if (v < 0 || h < 0 || v >= client.height || h >= client.width || toV >= client.height ||
          toH >= client.width) {
        continue;
      }
      composite[static_cast<size_t>(toV * client.width + toH)] =
          client.pixels[static_cast<size_t>(v * client.width + h)];
    }
  }
}

void ShowComposite() { os::ClientSurface().pixels = composite; }

void DrawToolsAndModes() {
  StartPaletteScene();
  OpenAt(kToolsPalette, 52, 132);
  int32_t left = 4;
  for (int32_t tool : {0, 6, 11}) {
    SetCurrentTool(tool);
    Take(kToolsPalette, left, 4);
    left += 60;
  }
  ClosePalette(kToolsPalette);
  OpenAt(kModesPalette, 36, 54);
  for (int32_t mode = 0; mode < kModeCount; ++mode) {
    SetSelectionMode(mode);
    Take(kModesPalette, left, 4);
    left += 42;
  }
  ClosePalette(kModesPalette);
  OpenAt(kSymbolsPalette, 36, 72);
  Take(kSymbolsPalette, left, 4);
  ShowComposite();
}

void UseFourBitScreen() {
  static const std::vector<uint32_t> kSixteen = {
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
  };
  os::Headless().SetScreenFormat(4, kSixteen);
  BuildSystemPaletteMap();
}

void DrawToolsAndModesOnFourBits() {
  UseFourBitScreen();
  DrawToolsAndModes();
}

// A relation of eight cases: colours 2, 9 and 40 used, 9 by a selected case, and a case
// without colour (cell 63).
CellId MarkedRelation() {
  constexpr int32_t kCases = 8;
  const uint16_t words[kCases] = {0x0002, 0x0009, 0x0109, 0x0028, 0x0028, 0x00FF, 0x0002, 0x0002};
  std::vector<uint8_t> bytes(sizeof words);
  std::memcpy(bytes.data(), words, sizeof words);
  BlockId states = kNoBlock;
  CellId relation = kNoCell;
  if (!NewBlockFromBytes(bytes, static_cast<int32_t>(bytes.size()), &states) ||
      !NewRelationWithStates(kCases, states, &relation)) {
    return kNoCell;
  }
  NotifyCaseFlagChange(relation, kColourFlags, states, kCases);
  return relation;
}

void DrawColourMarks() {
  StartPaletteScene();
  OpenAt(kColoursPalette, 82, 82);
  Take(kColoursPalette, 4, 4);
  const CellId relation = MarkedRelation();
  Take(kColoursPalette, 94, 4);
  ReleaseCellIfAny(relation);
  ShowComposite();
}

void DrawColourMarksOnFourBits() {
  UseFourBitScreen();
  DrawColourMarks();
}

void DrawClipboardPalette() {
  StartPaletteScene();
  OpenAt(kClipboardPalette, 200, 60);
  const std::string_view text = "Text copied to the clipboard, wrapped in the palette";
  BlockId block = kNoBlock;
  NewBlockFromBytes(Bytes(text), static_cast<int32_t>(text.size()), &block);
  SetTextScrapBlock(block);
  Take(kClipboardPalette, 4, 4);
  SetPictureScrapBlock(PictureOfScenes());
  Take(kClipboardPalette, 4, 82);
  // Told as the main window tells it, without the other messages the backend queued.
  os::Headless().OtherProgramOffersData(kInterchangeClipboardTarget, "bytes");
  ClipboardChangedExternally();
  Take(kClipboardPalette, 4, 160);
  ShowComposite();
}

void DrawClipboardPaletteOnFourBits() {
  UseFourBitScreen();
  DrawClipboardPalette();
}

constexpr DrawingScene kPaletteScenes[] = {
    {"palettes_tools_and_modes",
     "the tools palette with tools 0, 6 and 11 current, the modes palette with each of modes "
     "0 to 4 current, and the symbols palette",
     450, 152, DrawToolsAndModes},
    {"palettes_tools_and_modes_four_bit",
     "the palettes of palettes_tools_and_modes on a screen of 16 colours", 450, 152,
     DrawToolsAndModesOnFourBits},
    {"palette_colour_marks",
     "the colours palette without marks, then with the marks of a relation whose cases use "
     "colours 2, 40 and none (2 by 2 dots) and 9, by a selected case (4 by 4)",
     184, 104, DrawColourMarks},
    {"palette_colour_marks_four_bit",
     "the colours palettes of palette_colour_marks on a screen of 16 colours", 184, 104,
     DrawColourMarksOnFourBits},
    {"palette_clipboard",
     "the clipboard palette with text wrapped, a picture centred and another program's "
     "interchange data (\"Interchange data\"), the size box at its corner",
     212, 236, DrawClipboardPalette},
    {"palette_clipboard_four_bit",
     "the clipboard palettes of palette_clipboard on a screen of 16 colours", 212, 236,
     DrawClipboardPaletteOnFourBits},
};

}  // namespace

std::span<const DrawingScene> PaletteDrawingScenes() { return kPaletteScenes; }

}  // namespace korvel
