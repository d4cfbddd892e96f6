#pragma once
// The desktop backend on GTK 3: X11 first, else Wayland. The main window is a box holding
// the menu bar and a drawing area, the client area, which shows the client surface. Damage
// reaches the screen synchronously, one cairo view of the surface's own memory per damaged
// rectangle, rather than through the frame clock; exposures are served from the surface, so
// the program paints only pixels it has not made yet. Input is queued as events stamped with
// the backend's clock, and the GLib loop runs only inside the fetches, dialogs and waits. The
// menu bar mirrors the program's model; the program's dialogs are GTK dialogs built from its
// templates, each run in a loop of its own.

#include <gtk/gtk.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "os/backend.h"
#include "os/gtk/gtk_menu_bar.h"
#include "os/gtk/gtk_template_dialog.h"

namespace korvel::os {

class GtkBackend final : public Backend {
 public:
  // nullptr when no display opens.
  static std::unique_ptr<GtkBackend> Open();
  ~GtkBackend() override;
  GtkBackend(const GtkBackend&) = delete;
  GtkBackend& operator=(const GtkBackend&) = delete;

  std::optional<Event> WaitEvent() override;
  std::optional<Event> TakeEvent() override;
  std::optional<Event> TakeEventOfKind(EventFilter filter) override;
  bool WaitMouseEventOrTimeout(uint32_t ms) override;
  void PostEvent(const Event& event) override;
  uint32_t Milliseconds() override;
  int64_t CalendarSeconds() override;
  bool IsEscapeDown() override;
  uint32_t DoubleClickMilliseconds() override;
  void SleepMilliseconds(uint32_t ms) override;
  bool CaptureMouse() override { return true; }
  bool ReleaseMouseCapture() override { return true; }
  bool Beep() override;
  MessageBoxAnswer ShowMessageBox(MessageBoxKind kind, const std::string& text,
                                  const std::string& title) override;
  bool CreateMainWindow(const MainWindowRequest& request) override;
  void DestroyMainWindow() override;
  void SetMainWindowTitle(const std::string& title) override;
  void ShowMainWindow() override;
  bool MainWindowRect(WindowRect* rect) override;
  bool ClientAreaSize(int32_t* width, int32_t* height) override;
  bool ScreenSize(int32_t* width, int32_t* height) override;
  Surface& ClientSurface() override { return surface_; }
  void PresentClientSurface() override;
  CursorHandle MakeCursorFromPlanes(const CursorPlanes& planes) override;
  bool SetCursor(CursorHandle cursor) override;
  bool DestroyCursor(CursorHandle cursor) override;
  void HideSystemCursor() override;
  void ShowSystemCursor() override;
  // The client surface is 32-bit RGB whatever the screen: the program sees a true-colour
  // screen without a palette.
  int32_t ScreenBitsPerPixel() override { return 32; }
  int32_t ReadSystemPalette(std::span<uint32_t> entries) override;
  uint32_t CommonDialogError() override { return dialogError_; }
  std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request) override;
  std::string ProgramFolder() override;
  bool OpenWithAssociatedProgram(const std::string& path) override;
  std::optional<LocaleSeparators> UserLocaleSeparators() override;
  void RegisterFileTypes(const std::string& programPath, IconDrawer programIcon,
                         std::span<const FileTypeEntry> types) override;
  void PresentMenuBar(const MenuBar& bar) override;
  std::optional<MenuCommandId> TrackPopupMenu(const PopupMenu& popup,
                                              const PopupPlacement& placement) override;
  // The popup menu open in TrackPopupMenu, nullptr when none is.
  GtkWidget* OpenPopupMenu() const { return openPopup_; }
  int32_t RunModalDialog(const DialogTemplate& dialogTemplate, DialogClient& client) override;
  void EndModalDialog(DialogHandle dialog, int32_t code) override;
  bool SetDialogItemText(DialogHandle dialog, int16_t item, const std::string& text) override;
  std::optional<std::string> DialogItemText(DialogHandle dialog, int16_t item) override;
  bool SetDialogItemChecked(DialogHandle dialog, int16_t item, bool checked) override;
  bool ShowDialogItem(DialogHandle dialog, int16_t item, bool shown) override;
  bool EnableDialogItem(DialogHandle dialog, int16_t item, bool enabled) override;
  bool FocusDialogItem(DialogHandle dialog, int16_t item, bool selectAll) override;
  bool AddDialogListEntry(DialogHandle dialog, int16_t item, const std::string& text) override;
  bool SetDialogListSelection(DialogHandle dialog, int16_t item, int32_t index) override;
  std::optional<int32_t> DialogListSelection(DialogHandle dialog, int16_t item) override;
  bool DialogWindowRect(DialogHandle dialog, WindowRect* rect) override;
  bool DialogOwnerRect(DialogHandle dialog, WindowRect* rect) override;
  bool MoveDialogWindow(DialogHandle dialog, int32_t left, int32_t top) override;
  std::optional<std::string> RunSaveFileDialog(const SaveFileRequest& request) override;
  bool PutClipboardText(const std::string& text) override;
  std::optional<std::string> ClipboardText() override;
  bool OwnsClipboard() override;
  bool PutClipboardImage(int32_t width, int32_t height, std::span<const uint32_t> rgb) override;
  std::optional<ClipboardImageData> ClipboardImage() override;
  std::optional<std::string> ClipboardTargetData(const std::string& target) override;
  ClipboardOffer ClipboardOffers(const std::string& target) override;
  std::optional<PrinterPage> DefaultPrinterPage() override;
  std::optional<PrinterPage> RunPageSetup() override;
  PrintOutcome RunPrintJob(const PrintJob& job) override;
  void KeepPrintSettingsInFile(const std::string& path) override;

  // For the tests and the benchmark.
  GtkWidget* MainWindowWidget() const { return window_; }
  GtkWidget* ClientAreaWidget() const { return area_; }
  GtkWidget* MenuBarWidget() const { return menuBar_; }
  // The open dialog with the handle, nullptr when there is none; the innermost one.
  GtkTemplateDialog* OpenDialog(DialogHandle dialog);
  GtkTemplateDialog* InnermostDialog();
  // Runs what the GLib loop has ready, without waiting.
  void Pump();
  size_t QueuedEventCount() const { return queue_.size(); }
  // The client area's place in the toplevel window; false before it is realised.
  bool ClientAreaOrigin(int* x, int* y) const;
  // The print settings the next print dialog starts from, which the tests preset.
  GtkPrintSettings* PrintSettings();

 private:
  GtkBackend();

  void QueueEvent(Event event);
  void ConnectSignals();
  void ForgetWindow();
  void ApplyCursor();
  bool EscapeHeldNow() const;
  void FocusChanged(bool focused);
  SizeType CurrentSizeType() const;
  void FillPointerEvent(Event& event, double x, double y, guint state) const;
  enum class MenuKey : uint8_t { NotForTheBar, Taken, PassedOn };
  MenuKey OpenMenuByKey(const Event& down, const GdkEventKey* key);
  GtkTemplateDialog* DialogOrFail(DialogHandle dialog);
  std::optional<std::string> RunFileChooser(GtkFileChooserAction action, const std::string& title,
                                            const std::vector<FileFilter>& filters,
                                            size_t selectedFilter, const std::string& folder,
                                            const std::string& suggestedName);
  void AddFilterPatterns(GtkFileFilter* filter, const std::string& patterns) const;

  // Signal handlers.
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean OnWindowState(GtkWidget*, GdkEventWindowState*, gpointer self);
  static gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer self);
  static gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey*, gpointer self);
  static gboolean OnKeyRelease(GtkWidget*, GdkEventKey*, gpointer self);
  static void OnCommit(GtkIMContext*, gchar* text, gpointer self);
  static void OnRealize(GtkWidget*, gpointer self);
  static void OnSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self);
  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self);
  static gboolean OnButton(GtkWidget*, GdkEventButton*, gpointer self);
  static gboolean OnMotion(GtkWidget*, GdkEventMotion*, gpointer self);
  static gboolean OnScroll(GtkWidget*, GdkEventScroll*, gpointer self);
  static void OnClipboardOwnerChange(GtkClipboard*, GdkEvent* event, gpointer self);
  static void GetClipboardText(GtkClipboard*, GtkSelectionData* data, guint, gpointer self);
  static void ClearClipboardText(GtkClipboard*, gpointer self);

  GtkWidget* window_ = nullptr;
  // The main window's first caption, which titles the message boxes.
  std::string programName_;
  GtkWidget* menuBar_ = nullptr;
  GtkWidget* area_ = nullptr;
  GtkIMContext* im_ = nullptr;
  std::deque<Event> queue_;
  Surface surface_;
  int64_t startMicroseconds_ = 0;

  // Keyboard state.
  bool focused_ = false;
  bool escapeHeld_ = false;
  bool escapePressed_ = false;
  bool typingRepeat_ = false;  // the key the input method is given repeats
  std::set<uint16_t> heldKeys_;

  // The last place reported, for Move.
  int lastX_ = INT32_MIN;
  int lastY_ = INT32_MIN;

  std::map<CursorHandle, GdkCursor*> cursors_;
  CursorHandle nextCursor_ = 1;
  GdkCursor* shownCursor_ = nullptr;  // a reference of its own, so destroying it is safe
  GdkCursor* blankCursor_ = nullptr;
  int cursorShowCount_ = 0;

  uint32_t dialogError_ = 0;
  std::vector<FileTypeEntry> registeredTypes_;

  std::unique_ptr<GtkMenuBarView> menus_;
  // The program's open dialogs, innermost last.
  std::vector<std::unique_ptr<GtkTemplateDialog>> dialogs_;
  DialogHandle nextDialog_ = 1;

  // The clipboard: the text or the image the program put there, while it is the owner.
  GtkClipboard* clipboard_ = nullptr;
  std::string clipboardText_;
  std::optional<ClipboardImageData> clipboardImage_;
  bool ownsClipboard_ = false;
  bool replacingClipboard_ = false;

  GtkWidget* openPopup_ = nullptr;

  // Printing: the page and the settings the last dialogs chose, which the next ones start from.
  GtkPageSetup* KeptPageSetup();
  GtkWindow* DialogOwner();
  // The kept file read once, before the first use of either; written whole.
  void ReadKeptPrintFile();
  void WriteKeptPrintFile();
  GtkPageSetup* pageSetup_ = nullptr;
  GtkPrintSettings* printSettings_ = nullptr;
  std::string keptPrintFile_;
  bool keptPrintFileRead_ = false;
};

std::unique_ptr<Backend> MakeGtkBackend();

// The page a backend reports before any Page Setup: GTK's default page setup's printable area
// at 300 dots per inch.
PrinterPage GtkDefaultPrinterPage();

}  // namespace korvel::os
