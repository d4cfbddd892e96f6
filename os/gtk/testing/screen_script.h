#pragma once
// A user at the screen while the program waits in a modal loop: each step waits until a
// window of this process with the title has been on the screen for a few frames, then acts
// on it, in order. The steps run from a timeout of the GLib loop, so they run inside
// whatever loop is running, a dialog's own included.

#include <gtk/gtk.h>

#include <deque>
#include <functional>
#include <string>

#include "os/gtk/testing/x_client.h"
#include "os/surface.h"

namespace korvel::os {

class ScreenScript {
 public:
  struct Shown {
    GtkWindow* window = nullptr;
    unsigned long xid = 0;
  };
  using Action = std::function<void(const Shown&)>;

  explicit ScreenScript(XClient& x);
  ~ScreenScript();
  ScreenScript(const ScreenScript&) = delete;
  ScreenScript& operator=(const ScreenScript&) = delete;

  // The steps start with the first one added.
  ScreenScript& When(const std::string& title, Action action);
  ScreenScript& WhenWindow(std::function<bool(GtkWindow*)> matches, Action action);
  bool Finished() const { return steps_.empty(); }
  // A step whose window never came: after a bound, every window of the process on the screen
  // is sent the close box, so that the loop waiting for it ends, and the step is dropped.
  bool TimedOut() const { return timedOut_; }
  int StepsLeft() const { return static_cast<int>(steps_.size()); }

  // Actions that steps use.
  void Tap(const Shown& shown, unsigned keysym);
  void TapWith(const Shown& shown, unsigned modifier, unsigned keysym);
  void Type(const Shown& shown, const std::string& text);
  void CloseBox(const Shown& shown);
  void Picture(const Shown& shown, Surface* out);
  // Clicks the middle of a widget of the window with the button (4 and 5 turn the wheel).
  void Click(GtkWidget* widget, unsigned button = 1);
  XClient& X() { return x_; }

 private:
  static gboolean Tick(gpointer self);

  struct Step {
    std::function<bool(GtkWindow*)> matches;
    Action action;
    int ticks = 0;
    int64_t deadline = 0;
  };
  XClient& x_;
  std::deque<Step> steps_;
  guint source_ = 0;
  bool timedOut_ = false;
};

// The last mapped window of this process that matches, nullptr when none.
GtkWindow* ShownWindow(const std::function<bool(GtkWindow*)>& matches);
GtkWindow* ShownWindowTitled(const std::string& title);

}  // namespace korvel::os
