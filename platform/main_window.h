#pragma once
// The main window's procedure: it records input state, hands keys to the front window at
// once, turns paint requests into a pending update area and hands commands on.

#include <cstdint>

#include "foundation/pixel_geometry.h"
#include "os/window.h"
#include "platform/main_window_geometry.h"
#include "platform/screen_regions.h"

namespace korvel {

void MainWindowProc(const os::Event& event);
void HandleCommandMessage(uint16_t id);
// A typed character as the windows take it: Mac Roman, '?' where Mac Roman has none.
uint8_t KeyCharacterFromCodePoint(char32_t codePoint);
void DeliverKeyDown(uint8_t macRomanCharacter, bool repeat);
void DeliverKeyUp(uint8_t keyCode);
void RecordMouseState(const os::Event& event);
void SnapshotEventModifiers();
void ClearEventModifiers();
bool IsShiftKeyDown();
void PaintMainWindow(const os::EventRect& area);
// The region becomes the client area (GetMainClientRect, platform/main_window_geometry.h).
void SetRegionToClientArea(ScreenRegion region);
void CreateMainWindow();
// Shut-down: the maximised flag, and the window's rectangle when it is not maximised.
void SaveMainWindowPlacement();
void DestroyMainWindowIfMade();

}  // namespace korvel
