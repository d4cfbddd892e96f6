#pragma once
// The backend without a display. Events come from a queue that tests and scripts fill, the
// clock is a fake that only moves when told to (or by a fixed step at every read), message
// boxes, the program's dialogs and the file choosers are answered from scripts and logged,
// the menu bar is recorded as it was last shown, the clipboard is a text in memory, and shell
// requests are only recorded.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "os/backend.h"
#include "os/headless/headless_dialogs.h"

namespace korvel::os {

// A scripted answer of the Open dialog: a path, or nullopt with the dialog error (0: the
// user cancelled).
struct OpenFileAnswer {
  std::optional<std::string> path;
  uint32_t error = 0;
};

struct MessageBoxRecord {
  MessageBoxKind kind;
  std::string text;  // UTF-8, as the program passed it
};

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend();

  std::optional<Event> WaitEvent() override;
  std::optional<Event> TakeEvent() override;
  std::optional<Event> TakeEventOfKind(EventFilter filter) override;
  void PostEvent(const Event& event) override;
  uint32_t Milliseconds() override;
  int64_t CalendarSeconds() override;
  bool IsEscapeDown() override;
  bool CaptureMouse() override;
  bool ReleaseMouseCapture() override;
  bool Beep() override;
  MessageBoxAnswer ShowMessageBox(MessageBoxKind kind, const std::string& text) override;
  bool CreateMainWindow() override;
  void DestroyMainWindow() override;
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

  // Back to the state of a fresh backend.
  void Reset();

  // The queue.
  void QueueEvent(Event event);  // stamps the event with the clock
  size_t QueuedEventCount() const { return queue_.size(); }
  // Called by WaitEvent when the queue is empty. The default posts a close request; when a
  // hook leaves the queue empty the close request is posted anyway, so a run always ends.
  void SetIdleHook(std::function<void()> hook) { idleHook_ = std::move(hook); }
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

  // Keyboard focus and the Escape key.
  void SetFocus(bool focused) { focused_ = focused; }
  void SetEscapeDown(bool down) { escapeDown_ = down; }

  // Beeps.
  int BeepCount() const { return beeps_; }
  void SetBeepFails(bool fails) { beepFails_ = fails; }

  // Message boxes: answers are taken in order; without one a stop box answers Ok and a
  // question No.
  void ScriptMessageBoxAnswer(MessageBoxAnswer answer) { answers_.push_back(answer); }
  const std::vector<MessageBoxRecord>& MessageBoxLog() const { return messageBoxes_; }
  void ClearMessageBoxLog() { messageBoxes_.clear(); }

  bool MouseCaptured() const { return captured_; }
  bool MainWindowExists() const { return windowExists_; }
  void SetCommonDialogError(uint32_t error) { dialogError_ = error; }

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
  std::function<void()> idleHook_;
  int idleHookCalls_ = 0;
  int fetchCalls_ = 0;
  uint32_t clockMs_ = 0;
  uint32_t clockStepMs_ = 1;
  int64_t calendarSeconds_ = 0;
  bool focused_ = true;
  bool escapeDown_ = false;
  int beeps_ = 0;
  bool beepFails_ = false;
  std::deque<MessageBoxAnswer> answers_;
  std::vector<MessageBoxRecord> messageBoxes_;
  bool captured_ = false;
  bool windowExists_ = false;
  uint32_t dialogError_ = 0;
  std::deque<OpenFileAnswer> openAnswers_;
  std::vector<OpenFileRequest> openRequests_;
  std::string programFolder_;
  std::vector<std::string> associatedOpens_;
  bool associatedOpenFails_ = false;
  std::optional<LocaleSeparators> localeSeparators_;
  std::deque<OpenFileAnswer> saveAnswers_;
  std::vector<SaveFileRequest> saveRequests_;
  HeadlessDialogs dialogs_;
  MenuBar presentedBar_;
  int menuPresentations_ = 0;
  std::optional<std::string> clipboardText_;
  bool ownsClipboard_ = false;
  bool clipboardFails_ = false;
};

std::unique_ptr<Backend> MakeHeadlessBackend();

// The backend in use, which must be the headless one (tests and scripted runs).
HeadlessBackend& Headless();

}  // namespace korvel::os
