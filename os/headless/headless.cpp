/*
 * Stands in for the operating system so that the program can run without a screen. Events come
 * from queue_, which WaitEvent and WaitMouseEventOrTimeout refill from hand_ one at a time;
 * dialogs, message boxes and popups take prepared answers and leave a record of each request. Time
 * is a counter that advances when the program reads it, sleeps or waits in vain for the mouse.
 * Drawing lands in surface_, and its tracked damage moves to presented_ when the program fetches
 * events, sleeps, or opens a message box or the open-file dialog.
 */
#include "os/headless/headless.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "os/client_surface.h"
#include "os/headless/popup_picture.h"
#include "os/system.h"

namespace korvel::os {

HeadlessBackend::HeadlessBackend() { Reset(); }

HeadlessBackend::~HeadlessBackend() {
  // The tracker holds a pointer to surface_, so it must let go before the member dies. Another
  // surface may be tracked by then, and that one is left alone.
  if (TrackedSurface() == &surface_) TrackSurfaceDamage(nullptr);
}

// The constructor takes its starting values from here too, so state added to the class needs a
// line here or it carries over from one run to the next.
void HeadlessBackend::Reset() {
  queue_.clear();
  hand_.clear();
  lastMouse_.reset();
  idleHook_ = nullptr;
  sleepHook_ = nullptr;
  pointerWaitHook_ = nullptr;
  idleHookCalls_ = 0;
  fetchCalls_ = 0;
  clockMs_ = 0;
  clockStepMs_ = 1;
  calendarSeconds_ = 0;
  focused_ = true;
  escapeDown_ = false;
  escapePressed_ = false;
  doubleClickMs_ = 500;
  sleptMs_ = 0;
  beeps_ = 0;
  beepFails_ = false;
  answers_.clear();
  messageBoxes_.clear();
  captured_ = false;
  windowExists_ = false;
  windowRequests_.clear();
  title_.clear();
  shown_ = false;
  screenWidth_ = 1024;
  screenHeight_ = 768;
  // The screen size must be set first, since the rectangle and the surface are made from it. The
  // order is top, left, bottom, right, hence height before width.
  windowRect_ = WindowRect{0, 0, screenHeight_, screenWidth_};
  surface_ = MakeSurface(screenWidth_, screenHeight_, kUnmadePixel);
  TrackSurfaceDamage(&surface_);
  presented_.clear();
  madeCursors_.clear();
  liveCursors_.clear();
  nextCursor_ = 1;
  shownCursor_ = kNoCursorHandle;
  cursorMakeFails_ = false;
  cursorShowCount_ = 0;
  fileTypeRegistrations_.clear();
  dialogError_ = 0;
  defaultPrinter_.reset();
  pageSetupAnswers_.clear();
  printAnswers_.clear();
  printFolder_.clear();
  printLog_.clear();
  printedPages_.clear();
  openAnswers_.clear();
  openRequests_.clear();
  programFolder_ = ExecutableFolder();
  associatedOpens_.clear();
  associatedOpenFails_ = false;
  localeSeparators_ = LocaleSeparators{".", ","};
  screenBits_ = 32;
  systemPalette_.clear();
  paletteReadLimit_.reset();
  saveAnswers_.clear();
  saveRequests_.clear();
  dialogs_.Reset();
  presentedBar_ = MenuBar{};
  menuPresentations_ = 0;
  clipboardText_.reset();
  clipboardImage_.reset();
  clipboardData_.reset();
  ownsClipboard_ = false;
  clipboardFails_ = false;
  popupAnswers_.clear();
  popups_.clear();
  popupFails_ = false;
  popupHook_ = nullptr;
  holdUntilMs_ = 0;
}

void HeadlessBackend::QueueEvent(Event event) {
  // The stamp is the clock at queueing and replaces whatever time the caller had set.
  event.timeMs = clockMs_;
  queue_.push_back(event);
}

// Tries the queue, then one event from hand_, then the idle hook, then hand_ once more. If all of
// them yield nothing, a Close is queued, so that a program whose script has run out is asked to
// end instead of waiting forever.
std::optional<Event> HeadlessBackend::WaitEvent() {
  PresentClientSurface();
  ++fetchCalls_;
  if (queue_.empty()) HandOnToQueue();
  if (queue_.empty()) {
    ++idleHookCalls_;
    if (idleHook_) idleHook_();
    if (queue_.empty()) HandOnToQueue();
    if (queue_.empty()) {
      Event close;
      close.kind = EventKind::Close;
      QueueEvent(close);
    }
  }
  return NoteHandedOut(TakeFirstEvent(queue_));
}

// A poll sees only what is already queued: it neither draws on hand_ nor runs the idle hook.
std::optional<Event> HeadlessBackend::TakeEvent() {
  PresentClientSurface();
  ++fetchCalls_;
  return NoteHandedOut(TakeFirstEvent(queue_));
}

std::optional<Event> HeadlessBackend::TakeEventOfKind(EventFilter filter) {
  PresentClientSurface();
  return NoteHandedOut(TakeFirstEventPassing(queue_, filter));
}

// The three fetches pass their result through here, so that WaitMouseEventOrTimeout knows where
// the pointer last was and whether a button was down.
std::optional<Event> HeadlessBackend::NoteHandedOut(std::optional<Event> event) {
  if (event && (event->kind == EventKind::MouseMove || event->kind == EventKind::MouseDown ||
                event->kind == EventKind::MouseUp)) {
    lastMouse_ = event;
  }
  return event;
}

bool HeadlessBackend::WaitMouseEventOrTimeout(uint32_t ms) {
  PresentClientSurface();
  if (HasMoveOrRelease(queue_)) return true;
  // One event handed on ends the wait, whatever its kind.
  if (HandOnToQueue()) return true;
  if (pointerWaitHook_) {
    pointerWaitHook_();
    if (HasMoveOrRelease(queue_) || HandOnToQueue()) return true;
  }
  // With a button still down and nothing left to come, a release is made up at the last pointer
  // position, so that a drag loop ends. holdUntilMs_ delays it: with the clock at 0, a hold until
  // 100 and waits of 30 ms, the waits at 0, 30, 60 and 90 time out and the one at 120 releases.
  if (lastMouse_ && (lastMouse_->leftDown || lastMouse_->rightDown) &&
      clockMs_ >= holdUntilMs_) {
    Event release = *lastMouse_;
    release.kind = EventKind::MouseUp;
    release.button = lastMouse_->leftDown ? MouseButton::Left : MouseButton::Right;
    release.leftDown = false;
    release.rightDown = false;
    QueueEvent(release);
    return true;
  }
  // A timeout takes no real time; only the counters move.
  clockMs_ += ms;
  sleptMs_ += ms;
  return false;
}

bool HeadlessBackend::HandOnToQueue() {
  if (hand_.empty()) return false;
  // Queueing stamps the event afresh, so its time is the moment it was handed on, not the moment
  // it was scripted.
  QueueEvent(hand_.front());
  hand_.pop_front();
  return true;
}

void HeadlessBackend::PostEvent(const Event& event) { QueueEvent(event); }

// Returns nullopt with errno set on failure, and 0 when nothing was chosen. A prepared answer is a
// path of item positions counted from 1, one for each menu level; without one the path is empty
// and the popup counts as dismissed.
std::optional<MenuCommandId> HeadlessBackend::TrackPopupMenu(const PopupMenu& popup,
                                                             const PopupPlacement& placement) {
  popups_.push_back(PopupRecord{placement, popup});
  if (popupFails_) {
    errno = EIO;
    return std::nullopt;
  }
  std::vector<int> path;
  if (!popupAnswers_.empty()) {
    path = std::move(popupAnswers_.front());
    popupAnswers_.pop_front();
  }
  ShowOpenPopup(popup, placement, path);
  size_t menu = 0;
  // For the path {3, 1}, item 3 of the first menu must be a submenu, whose index picks the next
  // menu, and item 1 there gives the id. A position out of range, a greyed command, a command
  // before the path's end or a path that stops on a submenu gives 0.
  for (size_t level = 0; level < path.size(); ++level) {
    const std::vector<MenuItem>& items = popup.menus[menu].items;
    if (path[level] < 1 || static_cast<size_t>(path[level]) > items.size()) return 0;
    const MenuItem& item = items[static_cast<size_t>(path[level]) - 1];
    if (item.kind == MenuItemKind::Command) {
      return level + 1 == path.size() && item.enabled ? item.id : 0;
    }
    if (item.kind != MenuItemKind::Submenu || item.submenu < 0 ||
        static_cast<size_t>(item.submenu) >= popup.menus.size()) {
      return 0;
    }
    menu = static_cast<size_t>(item.submenu);
  }
  return 0;
}

void HeadlessBackend::ShowOpenPopup(const PopupMenu& popup, const PopupPlacement& placement,
                                    std::span<const int> path) {
  // The picture is drawn on a copy, so that the client surface's damage stays the program's.
  Surface shown = surface_;
  DrawOpenPopup(shown, popup, placement, path, CurrentMenuFont());
  // While the hook runs, surface_ shows the popup and the copy keeps the program's pixels.
  std::swap(surface_.pixels, shown.pixels);
  if (popupHook_) popupHook_();
  // A hook that changed the surface's size has put new pixels in place, and the old ones would no
  // longer fit them.
  if (surface_.pixels.size() == shown.pixels.size()) std::swap(surface_.pixels, shown.pixels);
}

uint32_t HeadlessBackend::Milliseconds() {
  // Each reading moves the clock on first, so a loop that polls the time until a deadline comes to
  // an end. With the default step the first reading after Reset is 1.
  clockMs_ += clockStepMs_;
  return clockMs_;
}

int64_t HeadlessBackend::CalendarSeconds() { return calendarSeconds_; }

// A press is remembered until the next call, so a tap that begins and ends between two polls is
// still seen once.
bool HeadlessBackend::IsEscapeDown() {
  bool down = focused_ && (escapeDown_ || escapePressed_);
  escapePressed_ = false;
  return down;
}

void HeadlessBackend::SetFocus(bool focused) {
  focused_ = focused;
  // Only the remembered press is dropped; a key still held counts again when the focus returns.
  if (!focused) escapePressed_ = false;
}

void HeadlessBackend::SetEscapeDown(bool down) {
  // Only the change from up to down counts as a press, so repeating the call for a held key adds
  // none.
  if (down && !escapeDown_ && focused_) escapePressed_ = true;
  escapeDown_ = down;
}

void HeadlessBackend::TapEscape() {
  if (focused_) escapePressed_ = true;
}

void HeadlessBackend::SleepMilliseconds(uint32_t ms) {
  PresentClientSurface();
  clockMs_ += ms;
  sleptMs_ += ms;
  // The hook runs after the clock has moved, so it sees the time at the end of the sleep.
  if (sleepHook_) sleepHook_();
}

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

MessageBoxAnswer HeadlessBackend::ShowMessageBox(MessageBoxKind kind, const std::string& text,
                                                 const std::string& title) {
  PresentClientSurface();
  messageBoxes_.push_back({kind, text, title});
  if (!answers_.empty()) {
    MessageBoxAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  // Without a prepared answer, any box other than StopOk is answered No.
  return kind == MessageBoxKind::StopOk ? MessageBoxAnswer::Ok : MessageBoxAnswer::No;
}

bool HeadlessBackend::CreateMainWindow(const MainWindowRequest& request) {
  windowExists_ = true;
  windowRequests_.push_back(request);
  title_ = request.title;
  windowRect_ = request.placement.value_or(WindowRect{0, 0, screenHeight_, screenWidth_});
  // The window has no frame, so its rectangle is also the client area: left 100 and right 740 give
  // a width of 640. A reversed rectangle gives 0, not a negative size.
  const int32_t width = std::max(windowRect_.right - windowRect_.left, 0);
  const int32_t height = std::max(windowRect_.bottom - windowRect_.top, 0);
  surface_ = MakeSurface(width, height, kUnmadePixel);
  TrackSurfaceDamage(&surface_);
  Event size;
  size.kind = EventKind::Size;
  size.sizeType = request.maximised ? SizeType::Maximised : SizeType::Restored;
  // Event sizes are 16-bit, so a surface 40000 wide is reported as 32767.
  size.width = static_cast<int16_t>(std::min(width, 32767));
  size.height = static_cast<int16_t>(std::min(height, 32767));
  QueueEvent(size);
  Event paint;
  paint.kind = EventKind::Paint;
  paint.area = EventRect{0, 0, size.height, size.width};
  QueueEvent(paint);
  return true;
}

void HeadlessBackend::DestroyMainWindow() {
  windowExists_ = false;
  shown_ = false;
}

// Showing has no effect before the window is created.
void HeadlessBackend::ShowMainWindow() { shown_ = windowExists_; }

bool HeadlessBackend::MainWindowRect(WindowRect* rect) {
  if (!windowExists_) {
    errno = EBADF;
    return false;
  }
  *rect = windowRect_;
  return true;
}

bool HeadlessBackend::ClientAreaSize(int32_t* width, int32_t* height) {
  if (!windowExists_) {
    errno = EBADF;
    return false;
  }
  *width = surface_.width;
  *height = surface_.height;
  return true;
}

bool HeadlessBackend::ScreenSize(int32_t* width, int32_t* height) {
  *width = screenWidth_;
  *height = screenHeight_;
  return true;
}

void HeadlessBackend::SetScreenSize(int32_t width, int32_t height) {
  screenWidth_ = width;
  screenHeight_ = height;
}

void HeadlessBackend::ResizeClientArea(int32_t width, int32_t height) {
  std::vector<EventRect> added = ResizeClientSurface(surface_, width, height);
  windowRect_.right = windowRect_.left + surface_.width;
  windowRect_.bottom = windowRect_.top + surface_.height;
  Event size;
  size.kind = EventKind::Size;
  size.width = static_cast<int16_t>(std::min(surface_.width, 32767));
  size.height = static_cast<int16_t>(std::min(surface_.height, 32767));
  QueueEvent(size);
  for (const EventRect& area : added) {
    Event paint;
    paint.kind = EventKind::Paint;
    paint.area = area;
    QueueEvent(paint);
  }
}

void HeadlessBackend::PresentClientSurface() {
  if (!SurfaceDamage().rects.empty()) presented_.push_back(TakeSurfaceDamage());
}

CursorHandle HeadlessBackend::MakeCursorFromPlanes(const CursorPlanes& planes) {
  if (cursorMakeFails_) {
    errno = EINVAL;
    return kNoCursorHandle;
  }
  madeCursors_.push_back(planes);
  CursorHandle handle = nextCursor_++;
  liveCursors_[handle] = planes;
  return handle;
}

bool HeadlessBackend::SetCursor(CursorHandle cursor) {
  if (cursor != kNoCursorHandle && liveCursors_.count(cursor) == 0) return false;
  shownCursor_ = cursor;
  return true;
}

bool HeadlessBackend::DestroyCursor(CursorHandle cursor) { return liveCursors_.erase(cursor) == 1; }

const CursorPlanes* HeadlessBackend::LiveCursor(CursorHandle cursor) const {
  auto found = liveCursors_.find(cursor);
  return found == liveCursors_.end() ? nullptr : &found->second;
}

void HeadlessBackend::SetClientSize(int32_t width, int32_t height) {
  surface_ = MakeSurface(width, height, 0xFFFFFF);
  TrackSurfaceDamage(&surface_);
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
  PresentClientSurface();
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

void HeadlessBackend::RegisterFileTypes(const std::string& programPath, IconDrawer programIcon,
                                        std::span<const FileTypeEntry> types) {
  fileTypeRegistrations_.push_back({programPath, programIcon, {types.begin(), types.end()}});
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
