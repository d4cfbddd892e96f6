/*
 * Answers geometry questions by asking the os layer and narrowing its 32-bit results to the 16-bit
 * coordinates of PixelRect. When a reading fails the system error is posted; the window rectangle
 * then reports false, while the client area falls back to a fixed square, so RectTouchesClientArea
 * still has something to test against.
 */
#include "platform/main_window_geometry.h"

#include <algorithm>
#include <cstdint>

#include "foundation/error_state.h"
#include "foundation/text_encoding.h"
#include "os/window.h"

namespace korvel {

namespace {

// Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536 and
// could put a right edge left of its left edge.
int16_t Coordinate(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

bool GetMainWindowRect(PixelRect* rect) {
  os::WindowRect window;
  if (!os::MainWindowRect(&window)) {
    PostLastSystemError();
    return false;
  }
  *rect = PixelRect{Coordinate(window.top), Coordinate(window.left), Coordinate(window.bottom),
                    Coordinate(window.right)};
  return true;
}

void GetMainClientRect(PixelRect* rect) {
  int32_t width = 0;
  int32_t height = 0;
  if (!os::ClientAreaSize(&width, &height)) {
    PostLastSystemError();
    *rect = PixelRect{0, 0, 256, 256};
    return;
  }
  *rect = PixelRect{0, 0, Coordinate(height), Coordinate(width)};
}

bool RectTouchesClientArea(const PixelRect& rect) {
  PixelRect client;
  GetMainClientRect(&client);
  return RectsShareAPixel(rect, client);
}

void GetScreenRect(PixelRect* rect) {
  int32_t width = 0;
  int32_t height = 0;
  os::ScreenSize(&width, &height);
  *rect = PixelRect{0, 0, Coordinate(height), Coordinate(width)};
}

// Right and bottom are exclusive, so a right edge of 10 against a left edge of 10 fails 10 < 10.
bool RectsShareAPixel(const PixelRect& a, const PixelRect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

void SetMainWindowText(const CountedString& title) {
  os::SetMainWindowTitle(CountedToUtf8(title));
}

void ShowMainWindow() { os::ShowMainWindow(); }
void HideSystemCursor() { os::HideSystemCursor(); }
void ShowSystemCursor() { os::ShowSystemCursor(); }
bool OperationMayProceed() { return true; }

}  // namespace korvel
