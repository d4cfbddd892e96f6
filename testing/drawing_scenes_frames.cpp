// The golden scenes of window frames: every frame style active and inactive, in colour and
// on a 4-bit screen, the looks of the title bar and its boxes, the bevels and bands the
// parts are drawn on, and the plot labels. Each frame is drawn by its frame routine with
// every part flagged, for a record outside the list, with the whole client area as the clip.

#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/counted_strings.h"
#include "foundation/handles.h"
#include "foundation/preferences_store.h"
#include "os/headless/headless.h"
#include "os/region.h"
#include "os/window.h"
#include "platform/colours.h"
#include "platform/frame_bevels.h"
#include "platform/frame_buffer.h"
#include "platform/frame_labels.h"
#include "platform/frame_parts.h"
#include "platform/frame_styles.h"
#include "platform/interface_palette.h"
#include "platform/screen_regions.h"
#include "platform/small_icons.h"
#include "platform/window_frames.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "testing/drawing_scene_parts.h"
#include "testing/drawing_scenes.h"

namespace korvel {

namespace {

using namespace scene_parts;

constexpr int16_t kCloseBoxOnRight = 65;
constexpr int16_t kShadedTitles = 69;

// The sixteen colours of a common 4-bit screen, in its order.
const std::vector<uint32_t> kSixteenColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

struct SceneWindow {
  PixelRect content;
  uint16_t style = kTitledFrame;
  std::string_view title;
  bool active = true;
  int16_t updateBox = -1;
  uint16_t selectionMark = 0;
  bool noBoxes = false;
};

// The window's record outside the list, its content white, and every part of its frame
// drawn by the frame routine.
void DrawSceneWindow(const SceneWindow& window) {
  WindowRecordId id = kNoWindowRecord;
  if (!NewUnlinkedWindowRecord(window.content, window.style, 22, &id)) return;
  SetPortToRecord(kNoWindowRecord);
  OpenWindowRecord* record = MutableWindowRecordOf(id);
  record->shown = 1;
  record->frameRect = ExpandToFrameRect(window.content, window.style);
  record->highlighted = window.active ? 1 : 0;
  record->updateBox = window.updateBox;
  record->selectionMark = window.selectionMark;
  record->noBoxes = window.noBoxes ? 1 : 0;
  record->layer = window.style == kPaletteFrame ? kPaletteLayer : kDocumentLayer;
  if (!window.title.empty()) {
    CountedString title;
    CountedFromBytes(Bytes(window.title), &title);
    StoreCountedStringInMemHandle(title, &record->title);
  }
  const os::Surface& client = os::ClientSurface();
  ClipTo(os::Region::FromRect({0, 0, client.height, client.width}));
  FillWithBackground(window.content);
  record->dirty = kFramePartsMask;
  MutableWindowManagerState().framePassRecord = id;
  ClickFrameByStyle(FrameMode::kDraw);
  MutableWindowManagerState().framePassRecord = kNoWindowRecord;
  FreeOpenWindowRecord(id);
}

// The whole client area in the stock grey (the scenes have no main window to ask its size).
void GreyClient() {
  const os::Surface& client = os::ClientSurface();
  const ScreenRegion all = NewEmptyRegion();
  SetRegionPixels(all, os::Region::FromRect({0, 0, client.height, client.width}));
  FillRegionGrey(all);
  DeleteSystemObject(all);
}

// The close box on the left and plain titles, unless a scene asks otherwise.
void PlainTitlePreferences() {
  SetFlagPreference(kShadedTitles, false);
  SetFlagPreference(kCloseBoxOnRight, false);
}

PixelRect R(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return PixelRect{static_cast<int16_t>(top), static_cast<int16_t>(left),
                   static_cast<int16_t>(bottom), static_cast<int16_t>(right)};
}

// Titled windows active and inactive, palettes highlighted and not, a thin frame and the
// desktop's outline, on grey.
void DrawFrameStylesOnGrey() {
  GreyClient();
  PlainTitlePreferences();
  DrawSceneWindow({R(20, 10, 70, 170), kTitledFrame, "Histogram", true, 1, 1});
  DrawSceneWindow({R(20, 190, 70, 350), kTitledFrame, "Histogram", false, 1, 1});
  DrawSceneWindow({R(95, 10, 135, 90), kPaletteFrame, "", true});
  DrawSceneWindow({R(95, 100, 135, 180), kPaletteFrame, "", false});
  DrawSceneWindow({R(95, 200, 135, 260), kThinFrame, "Note", true});
  DrawSceneWindow({R(95, 280, 135, 350), kDesktopFrame, "", true});
}

void DrawFrameStyles() { DrawFrameStylesOnGrey(); }

void DrawFrameStylesOnFourBits() {
  os::Headless().SetScreenFormat(4, kSixteenColours);
  BuildSystemPaletteMap();
  DrawFrameStylesOnGrey();
}

// Title bars one under another: shaded titles off and on, active and inactive, the close box
// left and right, a corkboard member's bar, a title of one blank, a title cut short.
void DrawTitleLooks() {
  GreyClient();
  PlainTitlePreferences();
  auto bar = [](int32_t row, int32_t right, std::string_view title, bool active, bool shaded,
                bool closeRight, bool noBoxes, int16_t updateBox) {
    SetFlagPreference(kShadedTitles, shaded);
    SetFlagPreference(kCloseBoxOnRight, closeRight);
    const int32_t top = 18 + 28 * row;
    DrawSceneWindow({R(top, 6, top + 8, right), kTitledFrame, title, active, updateBox, 0,
                     noBoxes});
  };
  bar(0, 290, "Scatterplot", true, false, false, false, 1);
  bar(1, 290, "Scatterplot", false, false, false, false, 1);
  bar(2, 290, "Scatterplot", true, true, false, false, 1);
  bar(3, 290, "Scatterplot", false, true, false, false, 1);
  bar(4, 290, "Close box on the right", true, false, true, false, 0);
  bar(5, 290, "Close box on the right, shaded", true, true, true, false, 0);
  bar(6, 290, "Corkboard member", true, false, false, true, 0);
  bar(7, 290, " ", true, false, false, false, -1);
  bar(8, 130, "A title far longer than its bar", true, false, false, false, -1);
  bar(9, 290, "", true, false, false, false, -1);
  PlainTitlePreferences();
}

// The update box without a value and with values 0 to 3, the selection marks 0 to 2, and
// the close and zoom boxes pressed, active and inactive.
void DrawTitleBoxes() {
  GreyClient();
  PlainTitlePreferences();
  const int16_t values[] = {-1, 0, 1, 2, 3};
  for (int32_t i = 0; i < 5; ++i) {
    const int32_t top = 18 + 28 * i;
    DrawSceneWindow({R(top, 6, top + 8, 150), kTitledFrame, "Plot", true, values[i],
                     static_cast<uint16_t>(i % 3)});
  }
  const int16_t pressed[] = {kPressedCloseBox, kPressedZoomBox, kPressedCloseBox,
                             kPressedZoomBox, kNoPressedPart};
  for (int32_t i = 0; i < 5; ++i) {
    const int32_t top = 18 + 28 * i;
    MutableWindowManagerState().hilitedFramePart = pressed[i];
    DrawSceneWindow({R(top, 166, top + 8, 310), kTitledFrame, "Plot", i < 2 || i == 4, 2,
                     static_cast<uint16_t>(2 - i % 3)});
  }
  MutableWindowManagerState().hilitedFramePart = kNoPressedPart;
}

// Each bevel and band in a 40 by 20 rect and in a 13 by 13 one, and the palette's stripes.
void DrawBevelsAndBands() {
  GreyClient();
  PlainTitlePreferences();
  const DrawRoutine drawers[] = {
      DrawRaisedBevel,
      DrawThinBevel,
      [] { DrawEdgeBand(false); },
      [] { DrawEdgeBand(true); },
      DrawButtonFace,
      [] {
        SetIconsInverted(true);
        DrawButtonFace();
        SetIconsInverted(false);
      },
      DrawShadedBand,
      DrawPaletteTitle,
  };
  int32_t left = 4;
  for (DrawRoutine drawer : drawers) {
    DrawViaOffscreenBuffer(R(4, left, 24, left + 40), drawer);
    DrawViaOffscreenBuffer(R(30, left + 13, 43, left + 26), drawer);
    left += 44;
  }
}

CountedString Counted(std::string_view text) {
  CountedString counted;
  CountedFromBytes(Bytes(text), &counted);
  return counted;
}

// Centred labels in a wide and a narrow rect, vertical labels in a tall rect and in one too
// short for them (its first baseline held at the top plus the ascent); the rects framed.
void DrawFrameLabels() {
  DrawViaOffscreenBuffer(R(0, 0, 110, 200), [] {
    Fill(kWhite, Port());
    const PixelRect wide = R(4, 4, 30, 124);
    const PixelRect narrow = R(36, 30, 56, 60);
    const PixelRect tall = R(4, 134, 104, 150);
    const PixelRect shortRect = R(4, 160, 34, 176);
    for (const PixelRect& rect : {wide, narrow, tall, shortRect}) Frame(kLightGrey, rect);
    SetFillColour(kBlack);
    DrawCenteredLabel(Counted("Centred label"), wide);
    DrawCenteredLabel(Counted("Too wide"), narrow);
    SetFillColour(kBlue);
    DrawVerticalLabel(Counted("Count"), tall);
    DrawVerticalLabel(Counted("Frequency"), shortRect);
  });
}

constexpr DrawingScene kFrameScenes[] = {
    {"frame_styles",
     "titled frames active (update box 1, selection mark 1) and inactive, palette frames "
     "highlighted and not, a thin frame and the desktop's outline, on grey",
     360, 145, DrawFrameStyles},
    {"frame_styles_four_bit", "the frame styles of frame_styles on a screen of 16 colours", 360,
     145, DrawFrameStylesOnFourBits},
    {"title_looks",
     "title bars: plain and shaded titles, active and inactive; the close box on the right, "
     "plain and shaded; a corkboard member's bar (no close or zoom box); a title of one blank "
     "(full stripes); a title cut with an ellipsis and a bar without a title",
     300, 288, DrawTitleLooks},
    {"title_boxes",
     "update boxes without a value and with values 0 to 3 and selection marks 0 to 2 (left); "
     "close and zoom boxes pressed, active and inactive, and none pressed (right)",
     320, 160, DrawTitleBoxes},
    {"bevels_and_bands",
     "raised and thin bevels, the edge band plain and pressed, the button face plain and "
     "pressed, the shaded band and the palette's stripes, at 40 by 20 and 13 by 13",
     360, 48, DrawBevelsAndBands},
    {"frame_labels",
     "centred labels in a wide rect and in one narrower than the text; vertical labels in a "
     "tall rect and in one too short for them",
     200, 110, DrawFrameLabels},
};

}  // namespace

std::span<const DrawingScene> FrameDrawingScenes() { return kFrameScenes; }

}  // namespace korvel
