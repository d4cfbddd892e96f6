/*
 * Plays a queue of steps against the windows of this process from a single GLib timeout. Adding a
 * step installs the timeout if none is running, and Tick removes it once the queue is empty. Tick
 * looks only at the front step, waits for its window to settle, takes the step off and runs its
 * action. Actions reach the window through the XClient, so their input passes through the X server
 * as a user's would. The XClient is held by reference and must outlive the script.
 */
#include "os/gtk/testing/screen_script.h"

namespace korvel::os {

namespace {

// Frames a window is on the screen before a step acts on it, so that it has drawn.
constexpr int kSettleTicks = 4;
// Four sightings in a row at this interval put the action about 60 ms after the first one.
constexpr guint kTickMs = 20;
// In microseconds, the unit of g_get_monotonic_time.
constexpr int64_t kStepTimeoutUs = 30 * 1000 * 1000;

}  // namespace

GtkWindow* ShownWindow(const std::function<bool(GtkWindow*)>& matches) {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWindow* found = nullptr;
  for (GList* at = toplevels; at != nullptr; at = at->next) {
    auto* window = GTK_WINDOW(at->data);
    if (gtk_widget_get_mapped(GTK_WIDGET(window)) && matches(window)) found = window;
  }
  g_list_free(toplevels);
  return found;
}

GtkWindow* ShownWindowTitled(const std::string& title) {
  return ShownWindow([&title](GtkWindow* window) {
    const gchar* name = gtk_window_get_title(window);
    return name != nullptr && title == name;
  });
}

ScreenScript::ScreenScript(XClient& x) : x_(x) {}

ScreenScript::~ScreenScript() {
  // The timeout holds a bare pointer to this object and must not fire after it is gone.
  if (source_ != 0) g_source_remove(source_);
}

ScreenScript& ScreenScript::When(const std::string& title, Action action) {
  return WhenWindow(
      [title](GtkWindow* window) {
        const gchar* name = gtk_window_get_title(window);
        return name != nullptr && title == name;
      },
      std::move(action));
}

ScreenScript& ScreenScript::WhenWindow(std::function<bool(GtkWindow*)> matches, Action action) {
  steps_.push_back(Step{std::move(matches), std::move(action), 0});
  if (source_ == 0) source_ = g_timeout_add(kTickMs, Tick, this);
  return *this;
}

gboolean ScreenScript::Tick(gpointer self) {
  auto* script = static_cast<ScreenScript*>(self);
  if (script->steps_.empty()) {
    // A zero lets WhenWindow install a new timeout and keeps the destructor from removing one that
    // is gone.
    script->source_ = 0;
    return G_SOURCE_REMOVE;
  }
  Step& step = script->steps_.front();
  const int64_t now = g_get_monotonic_time();
  // The clock starts when the step reaches the front, so time spent behind earlier steps does not
  // count.
  if (step.deadline == 0) step.deadline = now + kStepTimeoutUs;
  GtkWindow* window = ShownWindow(step.matches);
  // GTK may call a window mapped before the server shows it, so the server is asked as well.
  unsigned long xid = window != nullptr ? ToplevelXWindow(GTK_WIDGET(window)) : 0;
  if (xid == 0 || !script->x_.IsWindowViewable(xid)) {
    // The sightings must be consecutive: a window that vanishes starts the count again.
    step.ticks = 0;
    if (now > step.deadline) {
      script->timedOut_ = true;
      script->steps_.pop_front();
      // The predicate is used for its effect: returning false lets the search go on through every
      // mapped window.
      ShownWindow([script](GtkWindow* shown) {
        unsigned long id = ToplevelXWindow(GTK_WIDGET(shown));
        if (id != 0) script->x_.SendDeleteWindow(id);
        return false;
      });
    }
    return G_SOURCE_CONTINUE;
  }
  if (++step.ticks < kSettleTicks) return G_SOURCE_CONTINUE;
  // Moved out first because pop_front destroys the step. source_ stays set while the action runs,
  // so a step added by it does not install a second timeout.
  Action action = std::move(step.action);
  script->steps_.pop_front();
  // The action may run a loop of its own (a nested dialog): this source stays installed.
  action(Shown{window, xid});
  if (script->steps_.empty()) {
    script->source_ = 0;
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

void ScreenScript::Tap(const Shown& shown, unsigned keysym) {
  // Fake keys go to whichever window has the focus.
  x_.FocusWindow(shown.xid);
  x_.TapKey(keysym);
}

void ScreenScript::TapWith(const Shown& shown, unsigned modifier, unsigned keysym) {
  x_.FocusWindow(shown.xid);
  x_.PressKey(modifier);
  x_.TapKey(keysym);
  x_.ReleaseKey(modifier);
}

void ScreenScript::Type(const Shown& shown, const std::string& text) {
  x_.FocusWindow(shown.xid);
  x_.TypeText(text);
}

void ScreenScript::CloseBox(const Shown& shown) { x_.SendDeleteWindow(shown.xid); }

void ScreenScript::Picture(const Shown& shown, Surface* out) {
  int width = 0;
  int height = 0;
  x_.WindowSize(shown.xid, &width, &height);
  // If the size cannot be read it stays 0 by 0, and ReadPixels then leaves the surface untouched.
  x_.ReadPixels(shown.xid, 0, 0, width, height, out);
}

void ScreenScript::Click(GtkWidget* widget, unsigned button) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
  int x = 0;
  int y = 0;
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  // A widget of 100 x 30 at (20, 40) gives (70, 55). With the window's origin at (300, 200) the
  // pointer goes to (370, 255).
  gtk_widget_translate_coordinates(widget, toplevel, allocation.width / 2, allocation.height / 2,
                                   &x, &y);
  int originX = 0;
  int originY = 0;
  x_.WindowOrigin(ToplevelXWindow(toplevel), &originX, &originY);
  x_.FocusWindow(ToplevelXWindow(toplevel));
  x_.MovePointer(originX + x, originY + y);
  x_.PressButton(button);
  x_.ReleaseButton(button);
}

}  // namespace korvel::os
