/*
 * Draws the slide show palette, four buttons above a text area, and turns clicks on it into
 * special commands. ClickSlideStrip splits presses by height: the buttons are tracked until
 * release, and the text opens a popup. Both record the press in the shared strip state, which the
 * drawing code reads to invert a button or highlight the text. Commands are posted rather than run
 * here, and EndTracking clears the state and redraws.
 */
#include "desktop/slide_strip.h"

#include <array>
#include <string>

#include "desktop/drop_hilite.h"
#include "desktop/slide_show.h"
#include "foundation/string_lists.h"
#include "platform/colours.h"
#include "platform/cursors.h"
#include "platform/floating_palettes.h"
#include "platform/frame_bevels.h"
#include "platform/frame_buffer.h"
#include "platform/frame_parts.h"
#include "platform/graphics_state.h"
#include "platform/mouse_down_dispatch.h"
#include "platform/mouse_tracking.h"
#include "platform/palette_records.h"
#include "platform/popup_menus.h"
#include "platform/port_geometry.h"
#include "platform/small_icons.h"
#include "platform/special_commands.h"
#include "platform/text_drawing.h"
#include "platform/window_port.h"
#include "store/role_slots.h"

namespace korvel {

namespace {

constexpr int16_t kStripTextList = 90;
constexpr int16_t kNoneOfItem = 33;
constexpr int16_t kNumberSignItem = 34;
constexpr int16_t kOfItem = 35;
constexpr int16_t kMarkedItem = 36;
constexpr int16_t kNoSlideShowItem = 37;
constexpr int32_t kButtonCount = 4;
constexpr int32_t kButtonWidth = 25;
constexpr int32_t kButtonHeight = 21;
constexpr int32_t kButtonPitch = 26;
constexpr int32_t kTextTop = 24;
// In the order top, left, bottom, right: 103 wide, which is where the fourth button ends (3 * 26 +
// 25), and 21 high.
constexpr PixelRect kTextArea{24, 0, 45, 103};
constexpr int32_t kFirstButtonGlyph = 153;
constexpr int32_t kFirstButtonColourGlyph = 157;
constexpr ColourIndex kButtonGlyphColour = 81;
constexpr ColourIndex kHighlightColour = 72;
constexpr ColourIndex kTextAreaColour = 79;
constexpr int32_t kPopupV = 45;
// The special command of each button: first, previous, next, last.
constexpr std::array<SpecialCommand, kButtonCount> kButtonCommands = {0, 2, 1, 3};
// The special command of each popup item.
constexpr std::array<SpecialCommand, 6> kPopupCommands = {4, 6, 7, 8, 9, 11};

SlideStripState strip;
// Tells SlideStripButtonFace which button to draw, since the drawing callback takes no arguments;
// it must be set before each call.
int32_t drawnButton = 0;

void AppendDecimal(CountedString* text, int32_t value) {
  for (char c : std::to_string(value)) AppendCharToCountedString(text, static_cast<uint8_t>(c));
}

void AppendListText(CountedString* text, int16_t item) {
  CountedString part;
  CopyListString(&part, kStripTextList, item);
  AppendCountedString(text, part);
}

// Mode 0 is a press on the buttons and mode 1 a press on the text area. The palette is compared
// too, so a state recorded for another one highlights nothing here.
bool Tracks(uint16_t mode) {
  return strip.tracking != 0 && strip.trackedPalette == kSlideShowPalette &&
         strip.trackingMode == mode;
}

void SlideStripButtonFace() {
  const int32_t b = drawnButton;
  const PixelRect cell = GetPortGeometry().drawRect;
  SetIconsInverted(Tracks(0) && strip.trackedItem == b);
  DrawButtonFace();
  // Button b uses glyph 153 + b, and on a colour screen glyph 157 + b is drawn over it: button 2
  // uses 155 and 159.
  DrawBlackIconOnButton(kFirstButtonGlyph + b);
  if (IsScreenColour()) {
    DrawSmallIconInColour(kFirstButtonColourGlyph + b, cell.left, cell.top, kButtonGlyphColour);
  }
  // Inversion is a shared drawing setting; left on, it would carry over to icons drawn later.
  SetIconsInverted(false);
}

void DrawSlideStripText() {
  const bool highlighted = Tracks(1);
  if (highlighted) {
    FillRectIconColour(kTextArea, kHighlightColour);
  } else {
    FillRectColourOrBackground(kTextArea, kTextAreaColour);
  }
  CountedString text;
  SlideStripText(&text);
  const int32_t width = kTextArea.right - kTextArea.left;
  const int32_t height = kTextArea.bottom - kTextArea.top;
  // Centres the text: one 53 wide starts at (103 - 53) / 2 = 25. The baseline below is 24 + 21 / 2
  // + 4 = 38.
  const int32_t h = kTextArea.left + (width - MeasurePascalText(text)) / 2;
  const int32_t v = kTextArea.top + height / 2 + 4;
  const SavedFillColour saved;
  if (highlighted && !IsScreenColour()) {
    UseBackgroundColour();
  } else {
    UseForegroundColour();
  }
  DrawPascalText(text, h, v);
}

void DrawStripLines() {
  PixelRect port;
  PaletteLocalRect(kSlideShowPalette, &port);
  ErasePort();
  const SavedFillColour saved;
  UseForegroundColour();
  // These are the one-pixel gaps between buttons: each is 25 wide at a pitch of 26, so button 0
  // ends before column 25 and button 1 starts at 26.
  for (int32_t h : {25, 51, 77}) DrawVerticalLine(0, kButtonHeight - 1, h);
  // Rows 21 to 23 fill the space between the buttons, 21 high, and the text area, which starts at
  // row 24.
  DrawHorizontalLine(port.left, port.right - 1, 21);
  UseBackgroundColour();
  DrawHorizontalLine(port.left, port.right - 1, 22);
  UseForegroundColour();
  DrawHorizontalLine(port.left, port.right - 1, 23);
}

int16_t ButtonUnder(PixelPoint point) {
  // Negative positions must go first, because division truncates towards zero and h = -5 would
  // count as button 0. The separators belong to the button before them: h = 25 gives 0 and h = 78
  // gives 3, while 104 gives 4 and is refused.
  if (point.h < 0 || point.v < 0 || point.v >= kTextTop) return -1;
  const int32_t item = point.h / kButtonPitch;
  return item >= 0 && item < kButtonCount ? static_cast<int16_t>(item) : int16_t{-1};
}

void EndTracking() {
  strip.tracking = 0;
  strip.trackedItem = -1;
  strip.trackedPalette = -1;
  RedrawSlideStrip();
}

void TrackSlideStripButtons() {
  const int32_t phase = GetClickPhase();
  if (phase == kCursorPhase) {
    SelectCursor(kArrowCursor);
    return;
  }
  if (phase != kMouseDownPhase) return;
  SelectCursor(kArrowCursor);
  // The tracked item starts at -1, so a press on a button differs from it at the first pass and is
  // drawn at once.
  strip = SlideStripState{-1, kSlideShowPalette, 0, 1};
  PixelPoint point = LocalMousePoint();
  // Between polls the tracker waits for the hand: the release comes only while it waits.
  bool first = true;
  do {
    if (!first) WaitForPointer();
    first = false;
    const int16_t item = ButtonUnder(point);
    if (item != strip.trackedItem) {
      strip.trackedItem = item;
      // Drawn now, in the strip's port: no update pass runs while the hand holds the button.
      DrawSlideStrip();
    }
  } while (MouseStillDownLocal(&point));
  // Taken before EndTracking resets it to -1. A release off the buttons leaves -1 here, and no
  // command is posted.
  const int16_t last = strip.trackedItem;
  strip.tracking = 0;
  if (last >= 0) PostSpecialCommand(kButtonCommands[static_cast<size_t>(last)]);
  EndTracking();
}

void ClickSlideStripText() {
  switch (GetClickPhase()) {
    case kCursorPhase:
      SelectCursor(kWorkCursor);
      return;
    case kMouseDownPhase: {
      SelectCursor(kWorkCursor);
      // Mode 1 is set before the redraw, so the text area is highlighted while the popup is open.
      strip = SlideStripState{-1, kSlideShowPalette, 1, 1};
      RedrawSlideStrip();
      int32_t index = -1;
      if (ChoosePopupIndex(0, -1, kPopupV, BuildSlidePopup, &index)) {
        strip.trackedItem = static_cast<int16_t>(index);
        // The index picks the command by position, so kPopupCommands must keep the order of
        // BuildSlidePopup: the fourth item, index 3, posts command 8.
        if (index >= 0 && index < static_cast<int32_t>(kPopupCommands.size())) {
          PostSpecialCommand(kPopupCommands[static_cast<size_t>(index)]);
        }
      }
      EndTracking();
      return;
    }
    case kDragOverPhase:
      HilitePaletteSlot(kSlideShowPalette, kTextArea);
      return;
    case kDropPhase:
      PostSpecialCommand(10);
      MarkDropTaken();
      return;
    default:
      return;
  }
}

}  // namespace

const SlideStripState& GetSlideStripState() { return strip; }
// Unlike EndTracking, this does not redraw the strip.
void ResetSlideStripTracking() { strip = SlideStripState{}; }

void SlideStripText(CountedString* out) {
  ClearCountedString(out);
  SlideList list;
  if (!GetSlideList(&list)) {
    CopyListString(out, kStripTextList, kNoSlideShowItem);
    return;
  }
  // The position counts from zero and the text from one: position 2 of 5 shows 3 and 5. A current
  // slide that is absent or not listed gets the other wording, followed by the count alone.
  if (list.position >= 0) {
    AppendListText(out, kNumberSignItem);
    AppendDecimal(out, list.position + 1);
    AppendListText(out, kOfItem);
  } else {
    AppendListText(out, kNoneOfItem);
  }
  AppendDecimal(out, list.count);
  CellId current = kNoCell;
  // The mark is looked at only when a current slide exists, so an empty role cannot match it.
  if (GetRoleObject(kCurrentSlideRole, &current) && IsRoleObject(kMarkedSlideRole, current)) {
    AppendListText(out, kMarkedItem);
  }
}

void DrawSlideStrip() {
  PixelRect port;
  PaletteLocalRect(kSlideShowPalette, &port);
  // The lines come first because DrawStripLines erases the whole port; drawn later, they would
  // wipe out the buttons and the text.
  DrawViaOffscreenBuffer(port, DrawStripLines);
  for (int32_t b = 0; b < kButtonCount; ++b) {
    drawnButton = b;
    const PixelRect rect{0, static_cast<int16_t>(b * kButtonPitch), kButtonHeight,
                         static_cast<int16_t>(b * kButtonPitch + kButtonWidth)};
    DrawViaOffscreenBuffer(rect, SlideStripButtonFace);
  }
  DrawViaOffscreenBuffer(kTextArea, DrawSlideStripText);
}

void ClickSlideStrip() {
  // Rows 21 to 23, the separator lines, still go to the buttons.
  if (LocalMousePoint().v >= kTextTop) {
    ClickSlideStripText();
  } else {
    TrackSlideStripButtons();
  }
}

// Six items are added whatever the state. The two that vary change only their text, so the indexes
// into kPopupCommands hold: the third posts command 7 under either wording.
void BuildSlidePopup() {
  const auto item = [](int16_t number) { AppendPopupListText(kStripTextList, number); };
  item(38);  // New Slide
  item(39);  // Locate Slide Icon
  item(SameRoleObject(kCurrentSlideRole, kMarkedSlideRole) ? 40 : 41);  // Clear Mark, Mark
  item(42);  // Return
  item(43);  // Go To Slide #
  CellId current = kNoCell;
  item(GetRoleObject(kCurrentSlideRole, &current) ? 44 : 45);  // Leave, Enter Slide Show
}

}  // namespace korvel
