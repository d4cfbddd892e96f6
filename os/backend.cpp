/*
 * Holds the one backend in use and passes the free functions of the os layer on to it. Each
 * forwarder asks CurrentBackend anew, so a change made by UseBackend takes effect from the next
 * call. The queue helpers touch no backend: they work on whatever event queue the caller passes
 * in.
 */
#include "os/backend.h"

#include "os/dialog.h"
#include "os/headless/headless.h"

namespace korvel::os {

namespace {

// A static inside the function is built on the first call, so the slot is ready even when another
// file's static initialiser asks for it.
std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

}  // namespace

// Makes the headless backend on first use if none was chosen. The reference holds only until
// UseBackend replaces the object behind it.
Backend& CurrentBackend() {
  auto& backend = Slot();
  if (!backend) backend = MakeHeadlessBackend();
  return *backend;
}

// Takes ownership and destroys the backend held before, so references to that one must no longer
// be used. A null pointer empties the slot, and the next CurrentBackend call then makes a headless
// backend.
void UseBackend(std::unique_ptr<Backend> backend) { Slot() = std::move(backend); }

bool EventPassesFilter(const Event& event, EventFilter filter) {
  switch (filter) {
    case EventFilter::LeftUp:
      return event.kind == EventKind::MouseUp && event.button == MouseButton::Left;
    case EventFilter::RightUp:
      return event.kind == EventKind::MouseUp && event.button == MouseButton::Right;
    case EventFilter::MouseMove:
      return event.kind == EventKind::MouseMove;
    case EventFilter::Command:
      return event.kind == EventKind::Command;
  }
  // Reached only by a filter value outside the cases above, which lets nothing through.
  return false;
}

bool HasMoveOrRelease(const std::deque<Event>& queue) {
  for (const Event& event : queue) {
    // The button is not looked at: a release of any button counts.
    if (event.kind == EventKind::MouseMove || event.kind == EventKind::MouseUp) {
      return true;
    }
  }
  return false;
}

std::optional<Event> TakeFirstEvent(std::deque<Event>& queue) {
  if (queue.empty()) return std::nullopt;
  // The event is copied out first, since pop_front destroys the element that front refers to.
  Event event = queue.front();
  queue.pop_front();
  return event;
}

// Events passed over stay queued in their order. With a move, a command and a left release queued,
// LeftUp takes the third and leaves the other two for later calls.
std::optional<Event> TakeFirstEventPassing(std::deque<Event>& queue, EventFilter filter) {
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (EventPassesFilter(*it, filter)) {
      Event event = *it;
      // Erasing invalidates the iterator, so the event is copied before and the loop is left
      // straight after.
      queue.erase(it);
      return event;
    }
  }
  return std::nullopt;
}

std::optional<Event> WaitEvent() { return CurrentBackend().WaitEvent(); }
std::optional<Event> TakeEvent() { return CurrentBackend().TakeEvent(); }
std::optional<Event> TakeEventOfKind(EventFilter filter) {
  return CurrentBackend().TakeEventOfKind(filter);
}
void PostEvent(const Event& event) { CurrentBackend().PostEvent(event); }
bool WaitMouseEventOrTimeout(uint32_t ms) { return CurrentBackend().WaitMouseEventOrTimeout(ms); }
uint32_t Milliseconds() { return CurrentBackend().Milliseconds(); }
int64_t CalendarSeconds() { return CurrentBackend().CalendarSeconds(); }
bool IsEscapeDown() { return CurrentBackend().IsEscapeDown(); }
uint32_t DoubleClickMilliseconds() { return CurrentBackend().DoubleClickMilliseconds(); }
void SleepMilliseconds(uint32_t ms) { CurrentBackend().SleepMilliseconds(ms); }
bool CaptureMouse() { return CurrentBackend().CaptureMouse(); }
bool ReleaseMouseCapture() { return CurrentBackend().ReleaseMouseCapture(); }
bool Beep() { return CurrentBackend().Beep(); }
MessageBoxAnswer ShowMessageBox(MessageBoxKind kind, const std::string& text,
                                const std::string& title) {
  return CurrentBackend().ShowMessageBox(kind, text, title);
}
bool CreateMainWindow(const MainWindowRequest& request) {
  return CurrentBackend().CreateMainWindow(request);
}
void DestroyMainWindow() { CurrentBackend().DestroyMainWindow(); }
void SetMainWindowTitle(const std::string& title) { CurrentBackend().SetMainWindowTitle(title); }
void ShowMainWindow() { CurrentBackend().ShowMainWindow(); }
bool MainWindowRect(WindowRect* rect) { return CurrentBackend().MainWindowRect(rect); }
bool ClientAreaSize(int32_t* width, int32_t* height) {
  return CurrentBackend().ClientAreaSize(width, height);
}
bool ScreenSize(int32_t* width, int32_t* height) {
  return CurrentBackend().ScreenSize(width, height);
}
// Hands on the backend's reference, so fetch it again after UseBackend rather than keeping it.
Surface& ClientSurface() { return CurrentBackend().ClientSurface(); }
void PresentClientSurface() { CurrentBackend().PresentClientSurface(); }
CursorHandle MakeCursorFromPlanes(const CursorPlanes& planes) {
  return CurrentBackend().MakeCursorFromPlanes(planes);
}
bool SetCursor(CursorHandle cursor) { return CurrentBackend().SetCursor(cursor); }
bool DestroyCursor(CursorHandle cursor) { return CurrentBackend().DestroyCursor(cursor); }
void HideSystemCursor() { CurrentBackend().HideSystemCursor(); }
void ShowSystemCursor() { CurrentBackend().ShowSystemCursor(); }
int32_t ScreenBitsPerPixel() { return CurrentBackend().ScreenBitsPerPixel(); }
int32_t ReadSystemPalette(std::span<uint32_t> entries) {
  return CurrentBackend().ReadSystemPalette(entries);
}
uint32_t CommonDialogError() { return CurrentBackend().CommonDialogError(); }
std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request) {
  return CurrentBackend().RunOpenFileDialog(request);
}
std::optional<LocaleSeparators> UserLocaleSeparators() {
  return CurrentBackend().UserLocaleSeparators();
}

}  // namespace korvel::os
