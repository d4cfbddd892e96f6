/*
 * Carries a new size from the main window down to the desktop window and its record. A main-window
 * resize enters the desktop owner's window, where the routine that sizes any current window runs,
 * and the root region is brought up to date last. Sizing works on whichever window is current, so
 * a caller must have entered the intended window first.
 */
#include "platform/window_resizing.h"

#include "foundation/pixel_geometry.h"
#include "platform/main_window_geometry.h"
#include "platform/pixel_rects.h"
#include "platform/window_manager.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "platform/window_regions.h"
#include "store/current_window.h"

namespace korvel {

namespace {

struct WindowSize {
  int32_t width = 0;
  int32_t height = 0;
};

void ApplySize(WindowSize size) { ApplyCurrentWindowSize(size.width, size.height); }

}  // namespace

void ApplyCurrentWindowSize(int32_t width, int32_t height) {
  const WindowRecordId record = CurrentWindowRecord();
  const OpenWindowRecord* current = WindowRecordOf(record);
  if (current == nullptr) return;
  PixelRect local;
  GetCurrentWindowLocalRect(&local);
  // Stored before the equality test, so a call that changes no size still replaces the previous
  // rect.
  MutableWindowManagerState().previousLocalRect = local;
  if (int32_t{local.right} == width && int32_t{local.bottom} == height) return;
  SetRecordRectSize(record, width, height);
  GetCurrentWindowLocalRect(&local);
  NotifyContentResized(local);
  if (current->kind != kCorkboardKind) return;
  const WindowManagerState& state = GetWindowManagerState();
  for (size_t i = 0; i < state.pool.size(); ++i) {
    // Record ids are one-based: pool slot 0 is record 1.
    const auto member = static_cast<WindowRecordId>(i + 1);
    if (IsLiveWindowRecord(member) && state.pool[i].enclosing == record) {
      SetDirtyBits(member, kDirtyPlacement);
    }
  }
}

void ResizeDesktop() {
  const OpenWindowRecord* desktop = WindowRecordOf(GetWindowManagerState().desktopRecord);
  if (IsDesktopWindowOpen() && desktop != nullptr) {
    PixelRect client;
    GetMainClientRect(&client);
    const WindowSize size{int32_t{client.right} - client.left, int32_t{client.bottom} - client.top};
    // The size is applied with the desktop's owner entered, because ApplyCurrentWindowSize looks
    // up the current record itself.
    CallInObjectWindow(desktop->owner, size, ApplySize);
  }
  SyncRootRegion();
}

void MainWindowResized() {
  if (IsDesktopWindowOpen()) {
    ResizeDesktop();
  } else {
    SyncRootRegion();
  }
}

}  // namespace korvel
