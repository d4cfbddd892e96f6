#include "os/backend.h"

#include "os/dialog.h"
#include "os/headless/headless.h"

namespace korvel::os {

namespace {

std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

}  // namespace

Backend& CurrentBackend() {
  auto& backend = Slot();
  if (!backend) backend = MakeHeadlessBackend();
  return *backend;
}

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
  return false;
}

std::optional<Event> WaitEvent() { return CurrentBackend().WaitEvent(); }
std::optional<Event> TakeEvent() { return CurrentBackend().TakeEvent(); }
std::optional<Event> TakeEventOfKind(EventFilter filter) {
  return CurrentBackend().TakeEventOfKind(filter);
}
void PostEvent(const Event& event) { CurrentBackend().PostEvent(event); }
uint32_t Milliseconds() { return CurrentBackend().Milliseconds(); }
int64_t CalendarSeconds() { return CurrentBackend().CalendarSeconds(); }
bool IsEscapeDown() { return CurrentBackend().IsEscapeDown(); }
bool CaptureMouse() { return CurrentBackend().CaptureMouse(); }
bool ReleaseMouseCapture() { return CurrentBackend().ReleaseMouseCapture(); }
bool Beep() { return CurrentBackend().Beep(); }
MessageBoxAnswer ShowMessageBox(MessageBoxKind kind, const std::string& macRomanText) {
  return CurrentBackend().ShowMessageBox(kind, macRomanText);
}
bool CreateMainWindow() { return CurrentBackend().CreateMainWindow(); }
void DestroyMainWindow() { CurrentBackend().DestroyMainWindow(); }
Surface& ClientSurface() { return CurrentBackend().ClientSurface(); }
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
