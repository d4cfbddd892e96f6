#include "os/headless/headless.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "os/system.h"

namespace korvel::os {

HeadlessBackend::HeadlessBackend() { Reset(); }

void HeadlessBackend::Reset() {
  queue_.clear();
  idleHook_ = nullptr;
  idleHookCalls_ = 0;
  fetchCalls_ = 0;
  clockMs_ = 0;
  clockStepMs_ = 1;
  calendarSeconds_ = 0;
  focused_ = true;
  escapeDown_ = false;
  beeps_ = 0;
  beepFails_ = false;
  answers_.clear();
  messageBoxes_.clear();
  captured_ = false;
  windowExists_ = false;
  dialogError_ = 0;
  openAnswers_.clear();
  openRequests_.clear();
  programFolder_ = ExecutableFolder();
  associatedOpens_.clear();
  associatedOpenFails_ = false;
  localeSeparators_ = LocaleSeparators{".", ","};
  saveAnswers_.clear();
  saveRequests_.clear();
  dialogs_.Reset();
  presentedBar_ = MenuBar{};
  menuPresentations_ = 0;
  clipboardText_.reset();
  ownsClipboard_ = false;
  clipboardFails_ = false;
}

void HeadlessBackend::QueueEvent(Event event) {
  event.timeMs = clockMs_;
  queue_.push_back(event);
}

std::optional<Event> HeadlessBackend::WaitEvent() {
  ++fetchCalls_;
  if (queue_.empty()) {
    ++idleHookCalls_;
    if (idleHook_) idleHook_();
    if (queue_.empty()) {
      Event close;
      close.kind = EventKind::Close;
      QueueEvent(close);
    }
  }
  Event event = queue_.front();
  queue_.pop_front();
  return event;
}

std::optional<Event> HeadlessBackend::TakeEvent() {
  ++fetchCalls_;
  if (queue_.empty()) return std::nullopt;
  Event event = queue_.front();
  queue_.pop_front();
  return event;
}

std::optional<Event> HeadlessBackend::TakeEventOfKind(EventFilter filter) {
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (EventPassesFilter(*it, filter)) {
      Event event = *it;
      queue_.erase(it);
      return event;
    }
  }
  return std::nullopt;
}

void HeadlessBackend::PostEvent(const Event& event) { QueueEvent(event); }

uint32_t HeadlessBackend::Milliseconds() {
  clockMs_ += clockStepMs_;
  return clockMs_;
}

int64_t HeadlessBackend::CalendarSeconds() { return calendarSeconds_; }

bool HeadlessBackend::IsEscapeDown() { return focused_ && escapeDown_; }

bool HeadlessBackend::CaptureMouse() {
  captured_ = true;
  return true;
}

bool HeadlessBackend::ReleaseMouseCapture() {
  captured_ = false;
  return true;
}

bool HeadlessBackend::Beep() {
  if (beepFails_) {
    errno = EIO;
    return false;
  }
  ++beeps_;
  return true;
}

MessageBoxAnswer HeadlessBackend::ShowMessageBox(MessageBoxKind kind, const std::string& text) {
  messageBoxes_.push_back({kind, text});
  if (!answers_.empty()) {
    MessageBoxAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  return kind == MessageBoxKind::StopOk ? MessageBoxAnswer::Ok : MessageBoxAnswer::No;
}

bool HeadlessBackend::CreateMainWindow() {
  windowExists_ = true;
  return true;
}

void HeadlessBackend::DestroyMainWindow() { windowExists_ = false; }

uint32_t HeadlessBackend::CommonDialogError() { return dialogError_; }

std::optional<std::string> HeadlessBackend::RunOpenFileDialog(const OpenFileRequest& request) {
  openRequests_.push_back(request);
  OpenFileAnswer answer;
  if (!openAnswers_.empty()) {
    answer = std::move(openAnswers_.front());
    openAnswers_.pop_front();
  }
  dialogError_ = answer.path ? 0 : answer.error;
  return answer.path;
}

std::string HeadlessBackend::ProgramFolder() { return programFolder_; }

void HeadlessBackend::SetProgramFolder(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  programFolder_ = std::move(folder);
}

bool HeadlessBackend::OpenWithAssociatedProgram(const std::string& path) {
  associatedOpens_.push_back(path);
  if (associatedOpenFails_) {
    errno = ENOENT;
    return false;
  }
  return true;
}

std::optional<LocaleSeparators> HeadlessBackend::UserLocaleSeparators() {
  return localeSeparators_;
}

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

HeadlessBackend& Headless() {
  auto* headless = dynamic_cast<HeadlessBackend*>(&CurrentBackend());
  if (headless == nullptr) {
    std::fputs("korvel: the headless backend is not in use\n", stderr);
    std::abort();
  }
  return *headless;
}

}  // namespace korvel::os
