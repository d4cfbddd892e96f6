// The golden scenes of scroll bars: small windows on grey, each the current window with its
// bars attached and drawn as the window manager's clip would allow, the whole client area
// as the clip. The windows' frames are not drawn.

#include <cstdint>
#include <span>

#include "foundation/handles.h"
#include "os/headless/headless.h"
#include "os/region.h"
#include "os/window.h"
#include "platform/colours.h"
#include "platform/frame_buffer.h"
#include "platform/graphics_state.h"
#include "platform/interface_palette.h"
#include "platform/main_window.h"
#include "platform/port_geometry.h"
#include "platform/scroll_bars.h"
#include "platform/small_icons.h"
#include "platform/window_manager.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "store/cell_constructors.h"
#include "store/current_window.h"
#include "testing/drawing_scene_parts.h"
#include "testing/drawing_scenes.h"
#include "testing/object_store.h"
#include "testing/window_records_for_test.h"

namespace korvel {

namespace {

using namespace scene_parts;

constexpr uint16_t kTableKind = 18;
constexpr int32_t kCellWidth = 100;
constexpr int32_t kCellHeight = 90;
constexpr int32_t kWindowWidth = 80;
constexpr int32_t kWindowHeight = 70;

PixelRect R(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return PixelRect{static_cast<int16_t>(top), static_cast<int16_t>(left),
                   static_cast<int16_t>(bottom), static_cast<int16_t>(right)};
}

struct BarCase {
  bool horizontal = true;
  bool vertical = true;
  int32_t value = 0;
  int32_t maximum = 100;
  uint8_t pressedVertical = 0;
  uint8_t pressedHorizontal = 0;
  bool active = true;
  int32_t verticalTop = 0;  // a lowered vertical bar
  int32_t width = kWindowWidth;
  int32_t height = kWindowHeight;
};

// Inverse display follows the window: dark windows show it.
bool darkWindows = false;

// The case's window in cell n of a row of four, its content erased and its bars drawn.
void DrawCase(int32_t n, const BarCase& c) {
  const int32_t top = 10 + (n / 4) * kCellHeight;
  const int32_t left = 10 + (n % 4) * kCellWidth;
  CellId object = kNoCell;
  if (!NewIconObjectCell(kTableKind, &object)) return;
  const WindowRecordId record =
      OpenWindowRecordBehindForTest(object, kNoWindowRecord, R(top, left, top + c.height,
                                                               left + c.width));
  SetActiveRecord(c.active ? record : kNoWindowRecord);
  EnterWindowPort(object);
  SetCurrentRecordDarkBackground(darkWindows ? 1 : 0);
  const os::Surface& client = os::ClientSurface();
  ClipTo(os::Region::FromRect({0, 0, client.height, client.width}));
  const PixelRect local = R(0, 0, c.height, c.width);
  DrawViaOffscreenBuffer(local, [] { EraseRectToBackground(GetPortGeometry().drawRect); });
  const ScrollBarRects rects = ScrollBarRectsOf(local);
  PixelRect vertical = rects.vertical;
  vertical.top = static_cast<int16_t>(c.verticalTop);
  if (c.vertical) AttachScrollBar(vertical, true, c.value, c.maximum);
  if (c.horizontal) AttachScrollBar(rects.horizontal, false, c.value, c.maximum);
  if (ScrollBarRecord* bar = ScrollBarOf(true)) bar->pressedPart = c.pressedVertical;
  if (ScrollBarRecord* bar = ScrollBarOf(false)) bar->pressedPart = c.pressedHorizontal;
  if (c.active) {
    RedrawScrollBars();
  } else {
    ActivateScrollBars(false);
  }
  LeaveWindowPort();
}

// Vertical alone, horizontal alone, both with the size box; the thumb at 0, the middle and
// the end, a value above the maximum, maximum 0; each arrow and page part pressed; inactive;
// a bar below the content's top; bars 20 pixels long.
void DrawBarCasesLooking(bool colour, bool inverse) {
  StartWindowScene();
  if (!colour) MutableGraphicsState().screenBufferDepth = 0;
  darkWindows = inverse;
  BarCase c;
  int32_t n = 0;
  c = BarCase{};
  c.horizontal = false;
  DrawCase(n++, c);  // vertical, thumb at 0
  c = BarCase{};
  c.vertical = false;
  c.value = 50;
  DrawCase(n++, c);  // horizontal, thumb in the middle
  c = BarCase{};
  c.value = 100;
  DrawCase(n++, c);  // both at the end, the size box
  c = BarCase{};
  c.value = 250;
  DrawCase(n++, c);  // above the maximum: drawn at the end
  c = BarCase{};
  c.maximum = 0;
  DrawCase(n++, c);  // maximum 0: empty tracks
  c = BarCase{};
  c.value = 50;
  c.pressedVertical = kFirstArrowPart;
  c.pressedHorizontal = kSecondArrowPart;
  DrawCase(n++, c);
  c.pressedVertical = kSecondArrowPart;
  c.pressedHorizontal = kFirstArrowPart;
  DrawCase(n++, c);
  c.pressedVertical = kPageBeforePart;
  c.pressedHorizontal = kPageAfterPart;
  DrawCase(n++, c);  // page parts pressed: drawn as unpressed
  c = BarCase{};
  c.value = 50;
  c.active = false;
  DrawCase(n++, c);  // inactive: blank
  c = BarCase{};
  c.value = 30;
  c.verticalTop = 20;
  DrawCase(n++, c);  // a lowered vertical bar with its line above
  c = BarCase{};
  c.width = 34;
  c.height = 34;
  c.value = 50;
  DrawCase(n++, c);  // 20-pixel bars: the arrows overlap
  c = BarCase{};
  c.width = 60;
  c.height = 41;
  c.value = 30;
  DrawCase(n++, c);  // a 27-pixel bar: a track of 1, no thumb room
  FreeTestObjectStore();
}

void DrawBarCases() { DrawBarCasesLooking(true, false); }
void DrawBarCasesWithoutColour() { DrawBarCasesLooking(false, false); }
void DrawBarCasesInInverse() { DrawBarCasesLooking(true, true); }

constexpr DrawingScene kScrollBarScenes[] = {
    {"scroll_bars",
     "vertical and horizontal bars alone and together with the size box; the thumb at 0, the "
     "middle, the end and above the maximum; maximum 0; the arrows and page parts pressed; "
     "inactive; a bar lowered below the content's top; bars 20 and 27 pixels long",
     410, 280, DrawBarCases},
    {"scroll_bars_without_colour", "the scroll bars' cases on a one-bit screen", 410, 280,
     DrawBarCasesWithoutColour},
    {"scroll_bars_inverse", "the scroll bars' cases in inverse display", 410, 280,
     DrawBarCasesInInverse},
};

}  // namespace

std::span<const DrawingScene> ScrollBarDrawingScenes() { return kScrollBarScenes; }

}  // namespace korvel
