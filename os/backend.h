#pragma once
// The interface every backend implements. The free functions of window.h, dialog.h and
// system.h forward to the backend chosen at start-up; the headless one is in use until then.

#include <memory>
#include <optional>
#include <string>

#include "os/dialog.h"
#include "os/system.h"
#include "os/window.h"

namespace korvel::os {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::optional<Event> WaitEvent() = 0;
  virtual std::optional<Event> TakeEvent() = 0;
  virtual std::optional<Event> TakeEventOfKind(EventFilter filter) = 0;
  virtual void PostEvent(const Event& event) = 0;
  virtual uint32_t Milliseconds() = 0;
  virtual int64_t CalendarSeconds() = 0;
  virtual bool IsEscapeDown() = 0;
  virtual bool CaptureMouse() = 0;
  virtual bool ReleaseMouseCapture() = 0;
  virtual bool Beep() = 0;
  virtual MessageBoxAnswer ShowMessageBox(MessageBoxKind kind, const std::string& text) = 0;
  virtual bool CreateMainWindow() = 0;
  virtual void DestroyMainWindow() = 0;
  virtual Surface& ClientSurface() = 0;
  virtual int32_t ScreenBitsPerPixel() = 0;
  virtual int32_t ReadSystemPalette(std::span<uint32_t> entries) = 0;
  virtual uint32_t CommonDialogError() = 0;
  virtual std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request) = 0;
  virtual std::string ProgramFolder() = 0;
  virtual bool OpenWithAssociatedProgram(const std::string& path) = 0;
  virtual std::optional<LocaleSeparators> UserLocaleSeparators() = 0;
};

Backend& CurrentBackend();
void UseBackend(std::unique_ptr<Backend> backend);

// True when the event passes the filter of TakeEventOfKind.
bool EventPassesFilter(const Event& event, EventFilter filter);

}  // namespace korvel::os
