#pragma once
// Steps that act while the program, run in the test's own process, waits for work: shared by
// the GTK tests that run its main loop and act between its turns.

#include <glib.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>

namespace korvel::os {

// Each step runs from a timeout of the GLib loop, which the program runs inside its event
// fetches, only once its main loop runs and no task level is running or pending, again at each tick until it
// answers done. A step that is not done within a bound ends the program with a close request;
// a program still running a further bound after the steps ran out (a question nobody
// answers) ends the process, naming the stuck step, so that no run can hang.
class IdleSteps {
 public:
  using Step = std::function<bool()>;

  IdleSteps& Then(std::string what, Step step) {
    steps_.push_back({std::move(what), std::move(step)});
    return *this;
  }
  void Start() { source_ = g_timeout_add(20, Tick, this); }
  ~IdleSteps() {
    if (source_ != 0) g_source_remove(source_);
  }
  // The step that never got done, empty when every one did.
  const std::string& Stuck() const { return stuck_; }
  bool Finished() const { return steps_.empty(); }

 private:
  static gboolean Tick(gpointer self);

  std::deque<std::pair<std::string, Step>> steps_;
  guint source_ = 0;
  int64_t startedAt_ = 0;
  int64_t endedAt_ = 0;
  std::string stuck_;
};

}  // namespace korvel::os
