/*
 * Keeps the program's main window on GTK and turns what GTK reports into a queue of the program's
 * own events. Handlers add to the queue through QueueEvent while the main context is iterated, and
 * the calls that wait for or take events present the client surface, pump GTK and then look in the
 * queue. Creating a window first destroys the one before it. A null window_ means that there is
 * none, which the waiting loops test so as not to block for ever.
 */
#include "os/gtk/gtk_backend.h"
#include "os/gtk/gtk_text.h"
#include "os/gtk/gtk_window_rect.h"
#include "os/gtk/gtk_x11.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>

#include "os/file_types.h"
#include "os/surface_damage.h"
#include "os/system.h"

namespace korvel::os {

namespace {

// A bound on what one non-blocking pump dispatches, in case a source is always ready.
constexpr int kMaxDispatchesPerPump = 256;

// The static local runs this once per process and keeps the answer, so a failed start is not tried
// again.
bool InitialiseGtk() {
  static const bool initialised = [] {
    // The program's numbers are written and read in the C locale; GTK would set the user's.
    gtk_disable_setlocale();
    // GDK tries the backends in this order, so X11 is preferred where both are offered. Like the
    // locale call, this must come before gtk_init_check.
    gdk_set_allowed_backends("x11,wayland");
    return gtk_init_check(nullptr, nullptr) == TRUE;
  }();
  return initialised;
}

GdkMonitor* PrimaryMonitor(GdkDisplay* display) {
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // GDK may know of no primary monitor, so the first one stands in. The result is still null when
  // no monitor is attached, and callers check for that.
  if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) {
    monitor = gdk_display_get_monitor(display, 0);
  }
  return monitor;
}


}  // namespace

std::unique_ptr<GtkBackend> GtkBackend::Open() {
  // The constructor uses the default display unchecked, so its absence has to be caught here; the
  // caller then gets null.
  if (!InitialiseGtk() || gdk_display_get_default() == nullptr) return nullptr;
  return std::unique_ptr<GtkBackend>(new GtkBackend());
}

GtkBackend::GtkBackend() {
  startMicroseconds_ = g_get_monotonic_time();
  TrackSurfaceDamage(&surface_);
  im_ = gtk_im_multicontext_new();
  g_signal_connect(im_, "commit", G_CALLBACK(OnCommit), this);
  blankCursor_ = gdk_cursor_new_for_display(gdk_display_get_default(), GDK_BLANK_CURSOR);
  // A menu command joins the same queue as keys and clicks, so the program meets it in order,
  // outside this callback.
  menus_ = std::make_unique<GtkMenuBarView>([this](MenuCommandId id) {
    Event command;
    command.kind = EventKind::Command;
    command.command = id;
    QueueEvent(command);
  });
  clipboard_ = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  g_signal_connect(clipboard_, "owner-change", G_CALLBACK(OnClipboardOwnerChange), this);
}

GtkBackend::~GtkBackend() {
  // Disconnected first, so that giving up the clipboard below cannot call back into an object
  // being destroyed.
  g_signal_handlers_disconnect_by_data(clipboard_, this);
  if (ownsClipboard_) {
    // A clipboard manager, where the desktop runs one, keeps the text after the program.
    gtk_clipboard_set_can_store(clipboard_, nullptr, 0);
    gtk_clipboard_store(clipboard_);
    gtk_clipboard_clear(clipboard_);
  }
  // This still uses menus_ and im_, so it has to come before both are released.
  DestroyMainWindow();
  menus_.reset();
  g_object_unref(im_);
  for (auto& [handle, cursor] : cursors_) g_object_unref(cursor);
  if (shownCursor_ != nullptr) g_object_unref(shownCursor_);
  if (blankCursor_ != nullptr) g_object_unref(blankCursor_);
  if (pageSetup_ != nullptr) g_object_unref(pageSetup_);
  if (printSettings_ != nullptr) g_object_unref(printSettings_);
  // Tracking is switched off only if it still points at this surface; another surface may have
  // taken it over since.
  if (TrackedSurface() == &surface_) TrackSurfaceDamage(nullptr);
  Pump();
}

std::unique_ptr<Backend> MakeGtkBackend() { return GtkBackend::Open(); }

void GtkBackend::QueueEvent(Event event) {
  // The time is stamped here for posted events too, replacing whatever the caller had set.
  event.timeMs = Milliseconds();
  // The system keeps one pending move, as the pointer's place is what matters.
  if (event.kind == EventKind::MouseMove && !queue_.empty()) {
    // Only the newest event is compared. Moves to 5,5 and then 9,9 with the same buttons and keys
    // leave one move to 9,9, but a click between them keeps both.
    Event& last = queue_.back();
    if (last.kind == EventKind::MouseMove && last.leftDown == event.leftDown &&
        last.rightDown == event.rightDown && last.shiftDown == event.shiftDown &&
        last.controlDown == event.controlDown) {
      last = event;
      return;
    }
  }
  queue_.push_back(event);
}

void GtkBackend::Pump() {
  for (int i = 0; i < kMaxDispatchesPerPump; ++i) {
    // FALSE means that nothing was ready, so the pump ends without blocking. What is left after
    // the last round waits for the next call.
    if (g_main_context_iteration(nullptr, FALSE) == FALSE) break;
  }
}

std::optional<Event> GtkBackend::WaitEvent() {
  PresentClientSurface();
  Pump();
  while (queue_.empty()) {
    // Nothing could ever arrive for a program without a window.
    if (window_ == nullptr) {
      Event close;
      close.kind = EventKind::Close;
      QueueEvent(close);
      break;
    }
    // TRUE sleeps until a source is ready. One round may serve a redraw or a timer that queues
    // nothing, hence the loop.
    g_main_context_iteration(nullptr, TRUE);
  }
  return TakeFirstEvent(queue_);
}

std::optional<Event> GtkBackend::TakeEvent() {
  PresentClientSurface();
  Pump();
  return TakeFirstEvent(queue_);
}

std::optional<Event> GtkBackend::TakeEventOfKind(EventFilter filter) {
  PresentClientSurface();
  Pump();
  return TakeFirstEventPassing(queue_, filter);
}

void GtkBackend::PostEvent(const Event& event) { QueueEvent(event); }

// Tells whether a move or release is waiting, without taking it from the queue. It returns at once
// if one is there already or if no window could send one.
bool GtkBackend::WaitMouseEventOrTimeout(uint32_t ms) {
  PresentClientSurface();
  Pump();
  if (HasMoveOrRelease(queue_) || window_ == nullptr) return HasMoveOrRelease(queue_);
  bool elapsed = false;
  const guint timer = g_timeout_add(
      ms,
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        // The timer fires once and GLib then drops it.
        return G_SOURCE_REMOVE;
      },
      &elapsed);
  while (!elapsed && !HasMoveOrRelease(queue_) && window_ != nullptr) {
    g_main_context_iteration(nullptr, TRUE);
  }
  // A timer that has not fired holds a pointer to the local flag, so it must go before this
  // returns. One that has fired is already gone, and its id must not be removed again.
  if (!elapsed) g_source_remove(timer);
  return HasMoveOrRelease(queue_);
}

uint32_t GtkBackend::Milliseconds() {
  // Counted from the backend's construction: 5,000,000 microseconds later gives 5000. The 32-bit
  // result wraps to 0 after about 49.7 days, so times are best compared by unsigned subtraction.
  int64_t elapsed = (g_get_monotonic_time() - startMicroseconds_) / 1000;
  return static_cast<uint32_t>(static_cast<uint64_t>(elapsed));
}

int64_t GtkBackend::CalendarSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

bool GtkBackend::IsEscapeDown() {
  Pump();
  // The pump above brings the key state up to date. escapePressed_ counts for one call and is then
  // cleared, even when the window lacks the focus, while escapeHeld_ is left as it is.
  bool down = focused_ && (escapeHeld_ || escapePressed_);
  escapePressed_ = false;
  return down;
}

uint32_t GtkBackend::DoubleClickMilliseconds() {
  gint ms = 400;
  g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &ms, nullptr);
  return ms > 0 ? static_cast<uint32_t>(ms) : 0;
}

void GtkBackend::SleepMilliseconds(uint32_t ms) {
  // The drawing is shown before the thread sleeps, as no GTK event is handled until it wakes.
  PresentClientSurface();
  g_usleep(static_cast<gulong>(ms) * 1000);
}

bool GtkBackend::Beep() {
  gdk_display_beep(gdk_display_get_default());
  return true;
}

bool GtkBackend::CreateMainWindow(const MainWindowRequest& request) {
  DestroyMainWindow();
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (window_ == nullptr) {
    errno = ENOMEM;
    return false;
  }
  gtk_window_set_title(GTK_WINDOW(window_), ValidUtf8(request.title).c_str());
  programName_ = request.title;
  // Before the menu bar joins the window, which adds a key handler of its own for F10.
  g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKeyPress), this);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  menuBar_ = gtk_menu_bar_new();
  area_ = gtk_drawing_area_new();
  gtk_box_pack_start(GTK_BOX(box), menuBar_, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), area_, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window_), box);
  // A drawing area gets no pointer events unless it asks, and the mask must be set before the
  // widget is realized.
  gtk_widget_add_events(area_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                   GDK_POINTER_MOTION_MASK | GDK_SCROLL_MASK);
  gtk_widget_add_events(window_, GDK_STRUCTURE_MASK | GDK_FOCUS_CHANGE_MASK |
                                     GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);

  if (request.placement) {
    const WindowRect& place = *request.placement;
    gtk_window_move(GTK_WINDOW(window_), place.left, place.top);
    // The rectangle holds edges, not a size: left 100 and right 500 give a width of 400. An empty
    // or reversed one is raised to 1, as GTK takes no such negative size.
    gtk_window_set_default_size(GTK_WINDOW(window_), std::max(place.right - place.left, 1),
                                std::max(place.bottom - place.top, 1));
  } else if (GdkMonitor* monitor = PrimaryMonitor(gtk_widget_get_display(window_))) {
    GdkRectangle area;
    // The work area leaves out the desktop's panels, so the window starts clear of them.
    gdk_monitor_get_workarea(monitor, &area);
    gtk_window_move(GTK_WINDOW(window_), area.x, area.y);
    gtk_window_set_default_size(GTK_WINDOW(window_), area.width, area.height);
  }
  // Asked for after the place and size are set, so that these remain for when the window is
  // restored.
  if (request.maximised && CanMaximise(window_)) gtk_window_maximize(GTK_WINDOW(window_));

  surface_ = Surface{};
  TrackSurfaceDamage(&surface_);
  // Events of the previous window must not reach the new one.
  queue_.clear();
  // No real position equals INT32_MIN, so the first configure-event is sure to queue a Move.
  lastX_ = INT32_MIN;
  lastY_ = INT32_MIN;
  // Connected before the window is shown, or the first realize, size and draw signals would be
  // missed.
  ConnectSignals();
  menus_->Attach(menuBar_);
  gtk_widget_show_all(window_);
  Pump();
  return true;
}

// Each handler gets this object as its data, which is also the key by which they are disconnected
// later.
void GtkBackend::ConnectSignals() {
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(OnConfigure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(OnWindowState), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(OnFocusIn), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(OnFocusOut), this);
  g_signal_connect(window_, "key-release-event", G_CALLBACK(OnKeyRelease), this);
  g_signal_connect(window_, "realize", G_CALLBACK(OnRealize), this);
  g_signal_connect(area_, "realize", G_CALLBACK(OnRealize), this);
  g_signal_connect(area_, "size-allocate", G_CALLBACK(OnSizeAllocate), this);
  g_signal_connect(area_, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(area_, "button-press-event", G_CALLBACK(OnButton), this);
  g_signal_connect(area_, "button-release-event", G_CALLBACK(OnButton), this);
  g_signal_connect(area_, "motion-notify-event", G_CALLBACK(OnMotion), this);
  g_signal_connect(area_, "scroll-event", G_CALLBACK(OnScroll), this);
}

void GtkBackend::DestroyMainWindow() {
  if (window_ == nullptr) return;
  // GTK cannot take apart a menu bar whose menu is open.
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(menuBar_));
  // ForgetWindow clears window_, so the pointer is kept here for the steps that follow. The
  // members are null before the widget is destroyed, and code run by that finds no window.
  GtkWidget* window = window_;
  ForgetWindow();
  g_signal_handlers_disconnect_by_data(window, this);
  // The input method must let go of the window before GTK destroys it.
  gtk_im_context_set_client_window(im_, nullptr);
  gtk_widget_destroy(window);
  Pump();
}

void GtkBackend::ForgetWindow() {
  menus_->Attach(nullptr);
  if (area_ != nullptr) g_signal_handlers_disconnect_by_data(area_, this);
  window_ = nullptr;
  menuBar_ = nullptr;
  area_ = nullptr;
  // The release of a key held now will never arrive from this window, so the key state is cleared
  // rather than carried into the next one.
  focused_ = false;
  escapeHeld_ = false;
  escapePressed_ = false;
  heldKeys_.clear();
}

void GtkBackend::SetMainWindowTitle(const std::string& title) {
  if (window_ != nullptr) gtk_window_set_title(GTK_WINDOW(window_), ValidUtf8(title).c_str());
}

void GtkBackend::ShowMainWindow() {
  if (window_ == nullptr) return;
  gtk_window_unmaximize(GTK_WINDOW(window_));
  gtk_window_deiconify(GTK_WINDOW(window_));
  gtk_window_present(GTK_WINDOW(window_));
}

bool GtkBackend::MainWindowRect(WindowRect* rect) {
  if (window_ == nullptr) {
    errno = EBADF;
    return false;
  }
  *rect = PlacedWindowRect(GTK_WINDOW(window_));
  return true;
}

// The size is the surface's, the one the program draws on, not the widget's allocation.
bool GtkBackend::ClientAreaSize(int32_t* width, int32_t* height) {
  if (window_ == nullptr) {
    errno = EBADF;
    return false;
  }
  *width = surface_.width;
  *height = surface_.height;
  return true;
}

bool GtkBackend::ScreenSize(int32_t* width, int32_t* height) {
  GdkMonitor* monitor = PrimaryMonitor(gdk_display_get_default());
  if (monitor == nullptr) {
    errno = ENODEV;
    return false;
  }
  GdkRectangle geometry;
  // The whole monitor, including any panels, unlike the work area used to place a new window.
  gdk_monitor_get_geometry(monitor, &geometry);
  *width = geometry.width;
  *height = geometry.height;
  return true;
}

SizeType GtkBackend::CurrentSizeType() const {
  GdkWindow* window = window_ != nullptr ? gtk_widget_get_window(window_) : nullptr;
  // A window that is not realized yet has no state to read and counts as restored.
  if (window == nullptr) return SizeType::Restored;
  GdkWindowState state = gdk_window_get_state(window);
  // Tested first because a window can be both: a maximised window that is iconified counts as
  // minimised.
  if ((state & GDK_WINDOW_STATE_ICONIFIED) != 0) return SizeType::Minimised;
  if ((state & GDK_WINDOW_STATE_MAXIMIZED) != 0) return SizeType::Maximised;
  return SizeType::Restored;
}

bool GtkBackend::ClientAreaOrigin(int* x, int* y) const {
  if (area_ == nullptr || !gtk_widget_get_realized(area_)) return false;
  return gtk_widget_translate_coordinates(area_, window_, 0, 0, x, y) == TRUE;
}

void GtkBackend::PresentMenuBar(const MenuBar& bar) { menus_->Present(bar); }

std::string GtkBackend::ProgramFolder() { return ExecutableFolder(); }

bool GtkBackend::OpenWithAssociatedProgram(const std::string& path) {
  return OpenWithXdgOpen(path);
}

std::optional<LocaleSeparators> GtkBackend::UserLocaleSeparators() {
  return SeparatorsOfLocale("");
}

void GtkBackend::RegisterFileTypes(const std::string& programPath, IconDrawer programIcon,
                                   std::span<const FileTypeEntry> types) {
  // The span only views the caller's entries, so they are copied to outlast this call.
  registeredTypes_.assign(types.begin(), types.end());
  WriteFreedesktopFileTypes(UserDataFolder(), programPath, programIcon, types);
}

gboolean GtkBackend::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  Event close;
  close.kind = EventKind::Close;
  static_cast<GtkBackend*>(self)->QueueEvent(close);
  // TRUE stops GTK from destroying the window; the program decides what to do with the Close
  // event.
  return TRUE;
}

gboolean GtkBackend::OnConfigure(GtkWidget* widget, GdkEventConfigure*, gpointer self) {
  auto* backend = static_cast<GtkBackend*>(self);
  gint x = 0;
  gint y = 0;
  gtk_window_get_position(GTK_WINDOW(widget), &x, &y);
  // A configure-event also comes for a change of size alone, which must not queue a Move.
  if (x != backend->lastX_ || y != backend->lastY_) {
    backend->lastX_ = x;
    backend->lastY_ = y;
    Event move;
    move.kind = EventKind::Move;
    // Clamped before narrowing: 40000 becomes 32767, where a bare cast would give -25536.
    move.h = static_cast<int16_t>(std::clamp(x, -32768, 32767));
    move.v = static_cast<int16_t>(std::clamp(y, -32768, 32767));
    backend->QueueEvent(move);
  }
  return FALSE;
}

gboolean GtkBackend::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  constexpr int kSizeStates = GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED;
  // Other state changes, such as gaining the focus, queue no Size event.
  if ((event->changed_mask & kSizeStates) == 0) return FALSE;
  auto* backend = static_cast<GtkBackend*>(self);
  Event size;
  size.kind = EventKind::Size;
  size.sizeType = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0
                      ? SizeType::Minimised
                  : (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0
                      ? SizeType::Maximised
                      : SizeType::Restored;
  size.width = static_cast<int16_t>(std::min(backend->surface_.width, 32767));
  size.height = static_cast<int16_t>(std::min(backend->surface_.height, 32767));
  backend->QueueEvent(size);
  return FALSE;
}

void GtkBackend::OnRealize(GtkWidget* widget, gpointer self) {
  auto* backend = static_cast<GtkBackend*>(self);
  if (widget == backend->window_) {
    // The GDK window exists only from this signal on, so the input method cannot be given it
    // earlier.
    gtk_im_context_set_client_window(backend->im_, gtk_widget_get_window(widget));
  } else {
    backend->ApplyCursor();
  }
}

int32_t GtkBackend::ReadSystemPalette(std::span<uint32_t>) {
  errno = ENOTSUP;
  return 0;
}

}  // namespace korvel::os
