#include "os/headless/headless.h"

#include <algorithm>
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
  clientWidth_ = 640;
  clientHeight_ = 480;
  clientSurface_.reset();
  screenBits_ = 32;
  systemPalette_.clear();
  paletteReadLimit_.reset();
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

Surface& HeadlessBackend::ClientSurface() {
  if (!clientSurface_) clientSurface_ = MakeSurface(clientWidth_, clientHeight_, 0xFFFFFF);
  return *clientSurface_;
}

void HeadlessBackend::SetClientSize(int32_t width, int32_t height) {
  clientWidth_ = width;
  clientHeight_ = height;
  clientSurface_.reset();
}

int32_t HeadlessBackend::ScreenBitsPerPixel() { return screenBits_; }

void HeadlessBackend::SetScreenFormat(int32_t bitsPerPixel, std::vector<uint32_t> palette) {
  screenBits_ = bitsPerPixel;
  systemPalette_ = std::move(palette);
}

int32_t HeadlessBackend::ReadSystemPalette(std::span<uint32_t> entries) {
  size_t count = std::min(entries.size(), systemPalette_.size());
  if (paletteReadLimit_) count = std::min(count, static_cast<size_t>(std::max(*paletteReadLimit_, 0)));
  if (count == 0) {
    errno = ENOTSUP;
    return 0;
  }
  std::copy(systemPalette_.begin(), systemPalette_.begin() + static_cast<ptrdiff_t>(count),
            entries.begin());
  return static_cast<int32_t>(count);
}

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
