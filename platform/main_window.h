#pragma once
// The main window's procedure: it records input state, hands keys to the front window at
// once, turns paint requests into a pending update area and hands commands on.

#include <cstdint>

#include "foundation/pixel_geometry.h"
#include "os/window.h"
#include "platform/screen_regions.h"

namespace korvel {

void MainWindowProc(const os::Event& event);
void HandleCommandMessage(uint16_t id);
void DeliverKeyDown(uint8_t macRomanCharacter, bool repeat);
void DeliverKeyUp(uint8_t keyCode);
void RecordMouseState(const os::Event& event);
void SnapshotEventModifiers();
void ClearEventModifiers();
bool IsShiftKeyDown();
void PaintMainWindow(const os::EventRect& area);
// {0, 0, client height, client width}.
void GetMainClientRect(PixelRect* out);
void SetRegionToClientArea(ScreenRegion region);
bool RectTouchesClientArea(const PixelRect& rect);
void CreateMainWindow();
void DestroyMainWindowIfMade();

}  // namespace korvel
