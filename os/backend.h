#pragma once
// The interface every backend implements. The free functions of window.h, dialog.h and
// system.h forward to the backend chosen at start-up; the headless one is in use until then.

#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "os/clipboard.h"
#include "os/dialog.h"
#include "os/menu.h"
#include "os/print.h"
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
  virtual bool WaitMouseEventOrTimeout(uint32_t ms) = 0;
  virtual uint32_t Milliseconds() = 0;
  virtual int64_t CalendarSeconds() = 0;
  virtual bool IsEscapeDown() = 0;
  virtual uint32_t DoubleClickMilliseconds() = 0;
  virtual void SleepMilliseconds(uint32_t ms) = 0;
  virtual bool CaptureMouse() = 0;
  virtual bool ReleaseMouseCapture() = 0;
  virtual bool Beep() = 0;
  virtual MessageBoxAnswer ShowMessageBox(MessageBoxKind kind, const std::string& text,
                                          const std::string& title) = 0;
  virtual bool CreateMainWindow(const MainWindowRequest& request) = 0;
  virtual void DestroyMainWindow() = 0;
  virtual void SetMainWindowTitle(const std::string& title) = 0;
  virtual void ShowMainWindow() = 0;
  virtual bool MainWindowRect(WindowRect* rect) = 0;
  virtual bool ClientAreaSize(int32_t* width, int32_t* height) = 0;
  virtual bool ScreenSize(int32_t* width, int32_t* height) = 0;
  virtual Surface& ClientSurface() = 0;
  virtual void PresentClientSurface() = 0;
  virtual CursorHandle MakeCursorFromPlanes(const CursorPlanes& planes) = 0;
  virtual bool SetCursor(CursorHandle cursor) = 0;
  virtual bool DestroyCursor(CursorHandle cursor) = 0;
  virtual void HideSystemCursor() = 0;
  virtual void ShowSystemCursor() = 0;
  virtual int32_t ScreenBitsPerPixel() = 0;
  virtual int32_t ReadSystemPalette(std::span<uint32_t> entries) = 0;
  virtual uint32_t CommonDialogError() = 0;
  virtual std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request) = 0;
  virtual std::string ProgramFolder() = 0;
  virtual bool OpenWithAssociatedProgram(const std::string& path) = 0;
  virtual std::optional<LocaleSeparators> UserLocaleSeparators() = 0;
  virtual void RegisterFileTypes(const std::string& programPath, IconDrawer programIcon,
                                 std::span<const FileTypeEntry> types) = 0;

  // Menus, the program's dialogs, the Save chooser and the clipboard. A backend that does not
  // offer one yet inherits an answer of failure (errno ENOSYS) and shows no menu bar.
  virtual void PresentMenuBar(const MenuBar& bar);
  virtual std::optional<MenuCommandId> TrackPopupMenu(const PopupMenu& popup,
                                                      const PopupPlacement& placement);
  virtual int32_t RunModalDialog(const DialogTemplate& dialogTemplate, DialogClient& client);
  virtual void EndModalDialog(DialogHandle dialog, int32_t code);
  virtual bool SetDialogItemText(DialogHandle dialog, int16_t item, const std::string& text);
  virtual std::optional<std::string> DialogItemText(DialogHandle dialog, int16_t item);
  virtual bool SetDialogItemChecked(DialogHandle dialog, int16_t item, bool checked);
  virtual bool ShowDialogItem(DialogHandle dialog, int16_t item, bool shown);
  virtual bool EnableDialogItem(DialogHandle dialog, int16_t item, bool enabled);
  virtual bool FocusDialogItem(DialogHandle dialog, int16_t item, bool selectAll);
  virtual bool AddDialogListEntry(DialogHandle dialog, int16_t item, const std::string& text);
  virtual bool SetDialogListSelection(DialogHandle dialog, int16_t item, int32_t index);
  virtual std::optional<int32_t> DialogListSelection(DialogHandle dialog, int16_t item);
  virtual bool DialogWindowRect(DialogHandle dialog, WindowRect* rect);
  virtual bool DialogOwnerRect(DialogHandle dialog, WindowRect* rect);
  virtual bool MoveDialogWindow(DialogHandle dialog, int32_t left, int32_t top);
  virtual std::optional<std::string> RunSaveFileDialog(const SaveFileRequest& request);
  virtual bool PutClipboardText(const std::string& text);
  virtual std::optional<std::string> ClipboardText();
  virtual bool OwnsClipboard();
  virtual bool PutClipboardImage(int32_t width, int32_t height, std::span<const uint32_t> rgb);
  virtual std::optional<ClipboardImageData> ClipboardImage();
  virtual std::optional<std::string> ClipboardTargetData(const std::string& target);
  virtual ClipboardOffer ClipboardOffers(const std::string& target);
  virtual std::optional<PrinterPage> DefaultPrinterPage();
  virtual std::optional<PrinterPage> RunPageSetup();
  virtual PrintOutcome RunPrintJob(const PrintJob& job);
  virtual void KeepPrintSettingsInFile(const std::string& path);
};

Backend& CurrentBackend();
void UseBackend(std::unique_ptr<Backend> backend);

// True when the event passes the filter of TakeEventOfKind.
bool EventPassesFilter(const Event& event, EventFilter filter);
// Whether a pointer move or a button's release is queued: what a tracker takes. A press is
// not, so that one waiting behind a drag cannot keep the tracker from waiting.
bool HasMoveOrRelease(const std::deque<Event>& queue);
// A backend's queue: the first event, or the first that passes the filter, removed.
std::optional<Event> TakeFirstEvent(std::deque<Event>& queue);
std::optional<Event> TakeFirstEventPassing(std::deque<Event>& queue, EventFilter filter);

}  // namespace korvel::os
