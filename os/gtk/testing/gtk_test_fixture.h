#pragma once
// The fixture of the GTK tests: the GTK backend in use on the process's own desktop, a second
// X client beside it, and the waits that condition on what the server shows (never on time
// alone).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "os/gtk/gtk_backend.h"
#include "os/gtk/testing/x_client.h"
#include "testing/scratch_folder.h"

namespace korvel::os {

class GtkBackendTest : public testing::Test {
 public:
  // What the server shows of the client area, for callbacks that run inside a dialog's loop.
  bool ReadClientAreaForTest(Surface* out) { return ReadClientArea(out); }

 protected:
  void SetUp() override;
  void TearDown() override;

  GtkBackend& gtk() { return *gtk_; }
  XClient& x() { return *x_; }

  // The main window at (left, top) with the given window size, on the screen, drawn and
  // focused; the events of its opening are kept in OpeningEvents.
  void OpenWindow(int left, int top, int width, int height);
  const std::vector<Event>& OpeningEvents() const { return openingEvents_; }

  // Pumps until done() holds; false after the timeout.
  bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 15000);
  // Gathers the queued events, pumping, until done() holds on what was gathered.
  std::vector<Event> GatherEventsUntil(const std::function<bool(const std::vector<Event>&)>& done,
                                       int timeoutMs = 15000);
  std::vector<Event> TakeQueuedEvents();

  unsigned long Toplevel() const;
  // The client area's top left on the root window.
  void ClientOrigin(int* rootX, int* rootY);
  // What the server shows of the client area.
  bool ReadClientArea(Surface* out);
  // Presents the damage and waits until the server has it.
  void PresentAndSync();
  // Whether the server shows exactly the client surface.
  bool ScreenShowsSurface();
  // Whether the client area has the size; if not, the window is asked for it. (The menu bar
  // may change its height as the program fills it.)
  bool ClientAreaSizedTo(int width, int height);
  // Where what the server shows of the client area first differs from a headless golden,
  // empty when nowhere. The headless window counts as maximised and shows the desktop's
  // corner box; the sized window is not maximised and shows none, so that corner is left out.
  std::string DifferenceFromGolden(const Surface& golden, Surface* shown);
  void WriteScreenshot(const Surface& surface, const std::string& name);

 private:
  GtkBackend* gtk_ = nullptr;
  std::unique_ptr<XClient> x_;
  std::vector<Event> openingEvents_;
};

// The program on the GTK backend before it starts: every module reset as at start-up, and
// preferences in a folder of the test's own.
class FreshProgramOnGtkTest : public GtkBackendTest {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  std::unique_ptr<ScratchFolderForTest> preferences_;
  std::unique_ptr<EnvironmentVariableForTest> preferencesVariable_;
};

// The program itself on the GTK backend, as FreshProgramOnGtkTest, with the main window open
// on the screen.
class ProgramOnGtkTest : public FreshProgramOnGtkTest {
 protected:
  void SetUp() override;
};

// The first difference of two surfaces of one size, as text; empty when they are equal.
std::string FirstDifference(const Surface& expected, const Surface& got);

}  // namespace korvel::os
