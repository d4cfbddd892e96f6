/*
 * Draws the parts of one window frame. The box and title drawers take no arguments: their rect is
 * the port's draw rect and their record the window manager's frame-pass record, so both must be
 * set before a call. A box drawer lays its background by the highlight, then puts at most one
 * glyph on it, numbered from a base plus the pressed state or a value of the record. The title
 * drawer goes from background to text to stripes, because the stripes need to know where the text
 * ended up.
 */
#include "platform/frame_parts.h"

#include <algorithm>

#include "foundation/counted_strings.h"
#include "foundation/handles.h"
#include "foundation/preferences_store.h"
#include "platform/colours.h"
#include "platform/display_globals.h"
#include "platform/frame_bevels.h"
#include "platform/pixel_rects.h"
#include "platform/port_geometry.h"
#include "platform/raster_drawing.h"
#include "platform/small_icons.h"
#include "platform/text_drawing.h"
#include "platform/window_records.h"

namespace korvel {

namespace {

constexpr int16_t kShadedTitleFlag = 69;
constexpr ColourIndex kGlyphGrey = 68;
constexpr ColourIndex kChangedInputs = 33;
constexpr ColourIndex kShadedStripes = 90;
constexpr int32_t kCloseGlyph = 195;
constexpr int32_t kZoomGlyph = 197;
constexpr int32_t kFirstUpdateGlyph = 199;
constexpr int32_t kFirstSelectionGlyph = 203;
constexpr int32_t kPaletteStripeGlyph = 222;

PixelRect Target() { return GetPortGeometry().drawRect; }

const OpenWindowRecord* FramePassRecord() {
  return WindowRecordOf(GetWindowManagerState().framePassRecord);
}

// A missing frame-pass record counts as not highlighted, so the box drawers still erase their
// rect.
bool Highlighted() {
  const OpenWindowRecord* record = FramePassRecord();
  return record != nullptr && record->highlighted != 0;
}

bool ShadedTitles() { return GetFlagPreference(kShadedTitleFlag); }

void BoxBackground() {
  if (Highlighted()) {
    DrawThinBevel();
  } else {
    EraseRectToBackground(Target());
  }
}

void BoxGlyph(int32_t glyph, ColourIndex colour) {
  const PixelRect r = Target();
  DrawSmallIconInColour(glyph, r.left, r.top, IconColour(colour));
}

// The record's title; empty without one and when it is exactly one space.
CountedString TitleText(const OpenWindowRecord& record) {
  CountedString title;
  if (record.title == kNoMemHandle || !LoadCountedStringFromMemHandle(record.title, &title)) {
    return CountedString{};
  }
  if (CountedLength(title) == 1 && title.bytes[1] == ' ') return CountedString{};
  return title;
}

// One pixel row, with the right end exclusive; the 32-bit coordinates are pinned because a rect
// holds 16-bit ones.
void Stripe(int32_t y, int32_t from, int32_t to) {
  FillRectWithFillColour(PixelRect{PinToShort(y), PinToShort(from), PinToShort(y + 1),
                                   PinToShort(to)});
}

}  // namespace

// The pressed state belongs to the window manager, not to the record. The pressed glyph is the
// number after the plain one, here 196 after 195.
void DrawCloseBox() {
  BoxBackground();
  const bool pressed = GetWindowManagerState().hilitedFramePart == kPressedCloseBox;
  BoxGlyph(pressed ? kCloseGlyph + 1 : kCloseGlyph, kGlyphGrey);
}

void DrawZoomBox() {
  BoxBackground();
  const bool pressed = GetWindowManagerState().hilitedFramePart == kPressedZoomBox;
  BoxGlyph(pressed ? kZoomGlyph + 1 : kZoomGlyph, kGlyphGrey);
}

void DrawUpdateBox() {
  BoxBackground();
  const OpenWindowRecord* record = FramePassRecord();
  // The background is already down, so a value outside 0 to 3 leaves a blank box. The range also
  // keeps the sum within 199 to 202, as 203 begins the selection glyphs.
  if (record == nullptr || record->updateBox < 0 || record->updateBox > 3) return;
  BoxGlyph(kFirstUpdateGlyph + record->updateBox,
           record->updateBox == 2 ? kChangedInputs : kGlyphGrey);
}

void DrawSelectionBox() {
  BoxBackground();
  const OpenWindowRecord* record = FramePassRecord();
  if (record == nullptr || record->selectionMark > 2) return;
  BoxGlyph(kFirstSelectionGlyph + record->selectionMark, kGlyphGrey);
}

void DrawTitleArea() {
  const OpenWindowRecord* record = FramePassRecord();
  if (record == nullptr) return;
  const PixelRect r = Target();
  const bool active = record->highlighted != 0;
  const bool shaded = ShadedTitles();
  if (!active) {
    EraseRectToBackground(r);
  } else if (shaded) {
    DrawShadedBand();
  } else {
    DrawEdgeBand(false);
  }
  const SavedFillColour saved;
  CountedString title = TitleText(*record);
  int32_t textStart = 0;
  int32_t textEnd = 0;
  bool drawn = false;
  if (CountedLength(title) != 0) {
    // At most one of these two tests holds, since they need opposite highlight states. In the
    // remaining cases the text takes the fill colour that was already set.
    if (!active && IsColourAvailable()) SetFillColour(kGlyphGrey);
    if (active && shaded && !IsColourAvailable()) SetFillColour(kWhite);
    TextStatePair bold;
    SaveBoldState(&bold);
    // Cleared before measuring, so that the fitted width belongs to the style the text is drawn
    // in.
    ClearBold();
    const int32_t width = int32_t{r.right} - r.left;
    const int32_t textWidth = FitTextToWidth(&title, width - 20);
    // For a rect from 100 to 300 and a text 80 wide, the centred start is 160 and the shaded one
    // 106.
    const int32_t start = shaded ? r.left + 6 : r.left + (width - textWidth) / 2;
    DrawPascalText(title, start + 1, r.bottom - 3);
    RestoreBoldState(bold);
    // The length is read again because the fit is given the title itself to change; if nothing is
    // left, the stripes run unbroken.
    drawn = CountedLength(title) != 0;
    textStart = start + 1;
    textEnd = textStart + textWidth;
  }
  if (!active || shaded) return;
  if (IsColourAvailable()) SetFillColour(kGlyphGrey);
  // Each second row, two pixels clear of the top and bottom: a rect from 26 to 39 gets rows 28,
  // 30, 32, 34 and 36. With the text from 161 to 241 in a rect from 100 to 300, the stripes cover
  // 102 to 156 and 246 to 298.
  for (int32_t y = r.top + 2; y < r.bottom - 2; y += 2) {
    if (drawn) {
      Stripe(y, r.left + 2, textStart - 5);
      Stripe(y, textEnd + 5, r.right - 2);
    } else {
      Stripe(y, r.left + 2, r.right - 2);
    }
  }
}

void DrawPaletteTitle() {
  const PixelRect r = Target();
  EraseRectToBackground(r);
  const SavedFillColour saved;
  if (IsColourAvailable()) SetFillColour(ShadedTitles() ? kShadedStripes : kGlyphGrey);
  PixelRect inside = r;
  ShrinkRect(&inside, 2, 2);
  // The pattern starts at the shrunk rect's own corner, so it does not depend on where the palette
  // lies.
  TileGlyph(inside, kPaletteStripeGlyph, inside.left, inside.top, 4, 4);
}

void ErasePort() {
  const PortGeometry& port = GetPortGeometry();
  if (port.printingFlag && PrintBlackOnWhite()) return;
  EraseRectToBackground(port.portRect);
}

void EraseExposedStrips(const PixelRect& oldRect, const PixelRect& newRect) {
  // Each strip is the old rect cut at one edge of the new one. Old {5, 5, 25, 35} and new {10, 12,
  // 20, 30} give rows 5 to 10 and 20 to 25, then columns 5 to 12 and 30 to 35. The side strips run
  // the full height, so corners may be erased twice. Where the new rect reaches past an old edge,
  // that strip comes out empty or inverted and is skipped.
  const PixelRect strips[] = {
      {oldRect.top, oldRect.left, std::min(oldRect.bottom, newRect.top), oldRect.right},
      {std::max(oldRect.top, newRect.bottom), oldRect.left, oldRect.bottom, oldRect.right},
      {oldRect.top, oldRect.left, oldRect.bottom, std::min(oldRect.right, newRect.left)},
      {oldRect.top, std::max(oldRect.left, newRect.right), oldRect.bottom, oldRect.right},
  };
  for (const PixelRect& strip : strips) {
    if (!RectIsEmpty(strip)) EraseRectToBackground(strip);
  }
}

}  // namespace korvel
