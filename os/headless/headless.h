#pragma once
// The backend without a display. Events come from a queue that tests and scripts fill, the
// clock is a fake that only moves when told to (or by a fixed step at every read), message
// boxes, the program's dialogs and the file choosers are answered from scripts and logged,
// the menu bar is recorded as it was last shown, the clipboard is a text in memory, the
// client surface is memory whose presented damage is logged, and cursors and shell requests
// are only recorded.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "os/backend.h"
#include "os/print.h"
#include "os/headless/headless_dialogs.h"
#include "os/surface_damage.h"

namespace korvel::os {

// A scripted answer of the Open dialog: a path, or nullopt with the dialog error (0: the
// user cancelled).
struct OpenFileAnswer {
  std::optional<std::string> path;
  uint32_t error = 0;
};

// A printing dialog's answer: the printer chosen, or none with the dialog's error (0 for a
// cancel).
struct PrintDialogAnswer {
  std::optional<PrinterPage> printer;
  uint32_t error = 0;
};

struct MessageBoxRecord {
  MessageBoxKind kind;
  std::string text;  // UTF-8, as the program passed it
  std::string title;
};

struct PopupRecord {
  PopupPlacement placement;
  PopupMenu popup;
};

// A mouse event of the left button at a client point, as a script queues it: down tells
// whether the button is held after it.
inline Event LeftButtonEvent(EventKind kind, int32_t h, int32_t v, bool down) {
  Event event;
  event.kind = kind;
  event.button = MouseButton::Left;
  event.leftDown = down;
  event.h = static_cast<int16_t>(h);
  event.v = static_cast<int16_t>(v);
  return event;
}

struct FileTypeRegistration {
  std::string programPath;
  IconDrawer programIcon = nullptr;
  std::vector<FileTypeEntry> types;
};

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  std::optional<Event> WaitEvent() override;
  std::optional<Event> TakeEvent() override;
  std::optional<Event> TakeEventOfKind(EventFilter filter) override;
  bool WaitMouseEventOrTimeout(uint32_t ms) override;
  void PostEvent(const Event& event) override;
  uint32_t Milliseconds() override;
  int64_t CalendarSeconds() override;
  bool IsEscapeDown() override;
  uint32_t DoubleClickMilliseconds() override { return doubleClickMs_; }
  void SleepMilliseconds(uint32_t ms) override;
  bool CaptureMouse() override;
  bool ReleaseMouseCapture() override;
  bool Beep() override;
  MessageBoxAnswer ShowMessageBox(MessageBoxKind kind, const std::string& text,
                                  const std::string& title) override;
  bool CreateMainWindow(const MainWindowRequest& request) override;
  void DestroyMainWindow() override;
  void SetMainWindowTitle(const std::string& title) override { title_ = title; }
  void ShowMainWindow() override;
  bool MainWindowRect(WindowRect* rect) override;
  bool ClientAreaSize(int32_t* width, int32_t* height) override;
  bool ScreenSize(int32_t* width, int32_t* height) override;
  Surface& ClientSurface() override { return surface_; }
  void PresentClientSurface() override;
  CursorHandle MakeCursorFromPlanes(const CursorPlanes& planes) override;
  bool SetCursor(CursorHandle cursor) override;
  bool DestroyCursor(CursorHandle cursor) override;
  void HideSystemCursor() override { --cursorShowCount_; }
  void ShowSystemCursor() override { ++cursorShowCount_; }
  int32_t ScreenBitsPerPixel() override;
  int32_t ReadSystemPalette(std::span<uint32_t> entries) override;
  uint32_t CommonDialogError() override;
  std::optional<std::string> RunOpenFileDialog(const OpenFileRequest& request) override;
  std::string ProgramFolder() override;
  bool OpenWithAssociatedProgram(const std::string& path) override;
  std::optional<LocaleSeparators> UserLocaleSeparators() override;
  void PresentMenuBar(const MenuBar& bar) override;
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
  std::optional<PrinterPage> DefaultPrinterPage() override;
  std::optional<PrinterPage> RunPageSetup() override;
  PrintOutcome RunPrintJob(const PrintJob& job) override;
  bool PutClipboardImage(int32_t width, int32_t height, std::span<const uint32_t> rgb) override;
  std::optional<ClipboardImageData> ClipboardImage() override;
  std::optional<std::string> ClipboardTargetData(const std::string& target) override;
  ClipboardOffer ClipboardOffers(const std::string& target) override;
  void RegisterFileTypes(const std::string& programPath, IconDrawer programIcon,
                         std::span<const FileTypeEntry> types) override;

  // Replaces the client area with a white surface of that size (the window's own starts
  // unmade, at the screen's size).
  void SetClientSize(int32_t width, int32_t height);
  // The screen: 32 bits per pixel without a palette unless a test sets another depth and
  // the palette's entries (0x00RRGGBB). A read limit makes palette reads answer at most
  // that many entries (0 fails).
  void SetScreenFormat(int32_t bitsPerPixel, std::vector<uint32_t> palette);
  void SetSystemPaletteReadLimit(std::optional<int32_t> limit) { paletteReadLimit_ = limit; }

  // Back to the state of a fresh backend.
  void Reset();

  // The queue.
  void QueueEvent(Event event);  // stamps the event with the clock
  size_t QueuedEventCount() const { return queue_.size(); }
  // An event of the user's hand, held back until the program waits with nothing to take: the
  // main loop waiting on an empty queue (before the idle hook), or a tracker waiting with no
  // move or release queued. One comes at each such wait, in order, as a user's hand moves
  // while the program watches it; each is stamped with the clock when it comes.
  void QueueHandEvent(Event event) { hand_.push_back(event); }
  size_t HandEventCount() const { return hand_.size(); }
  // Called by WaitEvent when the queue is empty. The default posts a close request; when a
  // hook leaves the queue empty the close request is posted anyway, so a run always ends.
  void SetIdleHook(std::function<void()> hook) { idleHook_ = std::move(hook); }
  // Runs after every sleep, once the clock has moved: a test looks at each frame of an
  // animation there.
  void SetSleepHook(std::function<void()> hook) { sleepHook_ = std::move(hook); }
  // Runs when a tracker waits for the pointer and the hand has no event left, before a held
  // button is let go: a test looks at the screen mid-drag there and may hand on more events.
  void SetPointerWaitHook(std::function<void()> hook) { pointerWaitHook_ = std::move(hook); }
  int IdleHookCalls() const { return idleHookCalls_; }
  // How often the program asked for an event (waiting or not).
  int FetchCalls() const { return fetchCalls_; }

  // The clock: every read first adds the step (1 ms by default, 0 for exact timing).
  void AdvanceClock(uint32_t ms) { clockMs_ += ms; }
  void SetClock(uint32_t ms) { clockMs_ = ms; }
  void SetClockStep(uint32_t ms) { clockStepMs_ = ms; }
  uint32_t PeekClock() const { return clockMs_; }
  // The calendar clock stands still at the C time it is set to (0 at first).
  void SetCalendarClock(int64_t seconds) { calendarSeconds_ = seconds; }

  // Keyboard focus and the Escape key. A press while focused is also remembered until the
  // next IsEscapeDown, as a real keyboard's is; losing the focus forgets it.
  void SetFocus(bool focused);
  void SetEscapeDown(bool down);
  // A press and release between two reads.
  void TapEscape();

  // Beeps.
  int BeepCount() const { return beeps_; }
  void SetBeepFails(bool fails) { beepFails_ = fails; }

  // Message boxes: answers are taken in order; without one a stop box answers Ok and a
  // question No.
  void ScriptMessageBoxAnswer(MessageBoxAnswer answer) { answers_.push_back(answer); }
  const std::vector<MessageBoxRecord>& MessageBoxLog() const { return messageBoxes_; }
  void ClearMessageBoxLog() { messageBoxes_.clear(); }

  // Popups: each takes the next script, the item number (1-based, separators and submenus
  // counted) at each level down to the item chosen; an empty script, no script and a path
  // that ends on no command choose nothing. Each popup is logged; one told to fail answers
  // nullopt with EIO. The hook runs while a popup is open, and sees it on the client surface
  // (os/headless/popup_picture.h) with the item the script chooses highlighted; the surface
  // is as it was once the popup closes.
  void ScriptPopupAnswer(std::vector<int> path) { popupAnswers_.push_back(std::move(path)); }
  void SetPopupFails(bool fails) { popupFails_ = fails; }
  void SetPopupOpenHook(std::function<void()> hook) { popupHook_ = std::move(hook); }
  const std::vector<PopupRecord>& PopupLog() const { return popups_; }
  std::optional<MenuCommandId> TrackPopupMenu(const PopupMenu& popup,
                                              const PopupPlacement& placement) override;

  // Until the clock reaches the time, a held button stays held when a tracker waits with
  // nothing queued: the clock runs on instead.
  void HoldButtonsUntil(uint32_t ms) { holdUntilMs_ = ms; }

  bool MouseCaptured() const { return captured_; }
  void SetDoubleClickMilliseconds(uint32_t ms) { doubleClickMs_ = ms; }
  uint32_t SleptMilliseconds() const { return sleptMs_; }

  // The main window: what it was asked for, its title, its rectangle (the placement asked
  // for, else the whole screen) and whether ShowMainWindow ran.
  bool MainWindowExists() const { return windowExists_; }
  const std::vector<MainWindowRequest>& MainWindowRequests() const { return windowRequests_; }
  const std::string& MainWindowTitle() const { return title_; }
  bool MainWindowShown() const { return shown_; }
  void SetMainWindowRect(WindowRect rect) { windowRect_ = rect; }
  void SetScreenSize(int32_t width, int32_t height);
  // Resizes the client area as a user would: a Size event, then a Paint for each strip that
  // growing added.
  void ResizeClientArea(int32_t width, int32_t height);

  // The client surface's damage: what has not been presented yet, and each presentation.
  const DamageList& PendingDamage() const { return SurfaceDamage(); }
  const std::vector<DamageList>& PresentedDamage() const { return presented_; }
  void ClearPresentedDamage() { presented_.clear(); }

  // Cursors: the planes of every cursor made, in order, and what is shown.
  const std::vector<CursorPlanes>& MadeCursors() const { return madeCursors_; }
  // errno is EINVAL when a make fails.
  void SetCursorMakeFails(bool fails) { cursorMakeFails_ = fails; }
  CursorHandle ShownCursor() const { return shownCursor_; }
  // The planes of a live cursor, or nullptr.
  const CursorPlanes* LiveCursor(CursorHandle cursor) const;
  size_t LiveCursorCount() const { return liveCursors_.size(); }
  // Shows minus hides: the pointer is hidden while this is negative.
  int CursorShowCount() const { return cursorShowCount_; }

  const std::vector<FileTypeRegistration>& FileTypeRegistrations() const {
    return fileTypeRegistrations_;
  }
  void SetCommonDialogError(uint32_t error) { dialogError_ = error; }

  // Printing: a default printer or none; Page Setup and the print dialog answer in order
  // (without an answer the user cancels). Each printed page is kept as a surface of the
  // printer's pixels, and written as page-N.png into the folder when one is named; the log
  // has a line for each job ("job NAME, N pages"), page ("page N") and band ("band L T R B
  // from W x H").
  void SetDefaultPrinter(std::optional<PrinterPage> printer) { defaultPrinter_ = printer; }
  void ScriptPageSetupAnswer(PrintDialogAnswer answer) { pageSetupAnswers_.push_back(answer); }
  void ScriptPrintAnswer(PrintDialogAnswer answer) { printAnswers_.push_back(answer); }
  void SetPrintFolder(const std::string& folder) { printFolder_ = folder; }
  const std::vector<std::string>& PrintLog() const { return printLog_; }
  const std::vector<Surface>& PrintedPages() const { return printedPages_; }

  // The Open dialog: answers are taken in order; without one the user cancels. Every
  // request is logged.
  void ScriptOpenFileAnswer(OpenFileAnswer answer) { openAnswers_.push_back(std::move(answer)); }
  const std::vector<OpenFileRequest>& OpenFileDialogLog() const { return openRequests_; }

  // The Save dialog, as the Open dialog.
  void ScriptSaveFileAnswer(OpenFileAnswer answer) { saveAnswers_.push_back(std::move(answer)); }
  const std::vector<SaveFileRequest>& SaveFileDialogLog() const { return saveRequests_; }

  // The program's dialogs.
  HeadlessDialogs& Dialogs() { return dialogs_; }

  // The menu bar as it was last shown, and how often it was.
  const MenuBar& PresentedMenuBar() const { return presentedBar_; }
  int MenuBarPresentations() const { return menuPresentations_; }
  // The user opens the bar's menu at the position: the program brings the bar up to date
  // first. False when there is no menu there.
  bool OpenMenu(int position);
  // The user chooses the command in the bar as last shown: a Command event is queued when an
  // enabled command item has the id; false otherwise.
  bool ChooseMenuItem(MenuCommandId id);

  // Another program puts text on the clipboard: the program no longer owns it, and is told.
  void OtherProgramTakesClipboard(const std::string& text);
  // The same with an image, or with bytes under a target of the other program's own.
  void OtherProgramOffersImage(const ClipboardImageData& image);
  void OtherProgramOffersData(const std::string& target, const std::string& bytes);
  void SetClipboardFails(bool fails) { clipboardFails_ = fails; }

  // The program folder, by default the executable's; a folder without a final '/' gets one.
  void SetProgramFolder(std::string folder);

  // Requests to open a path with its associated program are logged and answered true
  // unless told otherwise.
  const std::vector<std::string>& AssociatedOpenLog() const { return associatedOpens_; }
  void SetAssociatedOpenFails(bool fails) { associatedOpenFails_ = fails; }

  // The user locale's separators: "." and "," unless a test sets others (or none, for a
  // locale the system lacks).
  void SetLocaleSeparators(std::optional<LocaleSeparators> separators) {
    localeSeparators_ = std::move(separators);
  }

 private:
  std::deque<Event> queue_;
  std::deque<Event> hand_;
  bool HandOnToQueue();
  void ShowOpenPopup(const PopupMenu& popup, const PopupPlacement& placement,
                     std::span<const int> path);
  // The last mouse event handed out: the buttons it left held and where.
  std::optional<Event> lastMouse_;
  std::optional<Event> NoteHandedOut(std::optional<Event> event);
  std::function<void()> idleHook_;
  std::function<void()> sleepHook_;
  std::function<void()> pointerWaitHook_;
  int idleHookCalls_ = 0;
  int fetchCalls_ = 0;
  uint32_t clockMs_ = 0;
  uint32_t clockStepMs_ = 1;
  int64_t calendarSeconds_ = 0;
  bool focused_ = true;
  bool escapeDown_ = false;
  bool escapePressed_ = false;
  uint32_t doubleClickMs_ = 500;
  uint32_t sleptMs_ = 0;
  int beeps_ = 0;
  bool beepFails_ = false;
  std::deque<MessageBoxAnswer> answers_;
  std::vector<MessageBoxRecord> messageBoxes_;
  bool captured_ = false;
  bool windowExists_ = false;
  std::vector<MainWindowRequest> windowRequests_;
  std::string title_;
  bool shown_ = false;
  WindowRect windowRect_;
  int32_t screenWidth_ = 1024;
  int32_t screenHeight_ = 768;
  Surface surface_;
  std::vector<DamageList> presented_;
  std::vector<CursorPlanes> madeCursors_;
  std::map<CursorHandle, CursorPlanes> liveCursors_;
  CursorHandle nextCursor_ = 1;
  CursorHandle shownCursor_ = kNoCursorHandle;
  bool cursorMakeFails_ = false;
  int cursorShowCount_ = 0;
  std::vector<FileTypeRegistration> fileTypeRegistrations_;
  uint32_t dialogError_ = 0;
  std::optional<PrinterPage> defaultPrinter_;
  std::deque<PrintDialogAnswer> pageSetupAnswers_;
  std::deque<PrintDialogAnswer> printAnswers_;
  std::string printFolder_;
  std::vector<std::string> printLog_;
  std::vector<Surface> printedPages_;
  std::deque<OpenFileAnswer> openAnswers_;
  std::vector<OpenFileRequest> openRequests_;
  std::string programFolder_;
  std::vector<std::string> associatedOpens_;
  bool associatedOpenFails_ = false;
  std::optional<LocaleSeparators> localeSeparators_;
  int32_t screenBits_ = 32;
  std::vector<uint32_t> systemPalette_;
  std::optional<int32_t> paletteReadLimit_;
  std::deque<OpenFileAnswer> saveAnswers_;
  std::vector<SaveFileRequest> saveRequests_;
  HeadlessDialogs dialogs_;
  MenuBar presentedBar_;
  int menuPresentations_ = 0;
  std::optional<std::string> clipboardText_;
  std::optional<ClipboardImageData> clipboardImage_;
  std::optional<std::pair<std::string, std::string>> clipboardData_;  // target, bytes
  bool ownsClipboard_ = false;
  bool clipboardFails_ = false;
  std::deque<std::vector<int>> popupAnswers_;
  std::vector<PopupRecord> popups_;
  bool popupFails_ = false;
  std::function<void()> popupHook_;
  uint32_t holdUntilMs_ = 0;
};

std::unique_ptr<Backend> MakeHeadlessBackend();

// The backend in use, which must be the headless one (tests and scripted runs).
HeadlessBackend& Headless();

}  // namespace korvel::os
