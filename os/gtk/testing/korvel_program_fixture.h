// Korvel itself started on the test's own X server, and the steps a user's hand takes on it:
// shared by the tests that drive the whole program in a child process.
#pragma once

#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "os/client_surface.h"
#include "os/gtk/testing/child_process.h"
#include "os/gtk/testing/gtk_test_fixture.h"
#include "os/headless/png_reader.h"
#include "os/system.h"
#include "testing/drawing_scenes.h"
#include "testing/scratch_folder.h"
#include "testing/test_support.h"
#include "testing/window_manager_scenario.h"

#ifndef KORVEL_PROGRAM_PATH
#error "only the GTK tests, which know where the program is built, include this"
#endif

namespace korvel::os {

struct ChildEndedOnExit;

class KorvelProgram : public GtkBackendTest {
 protected:
  // Waits, for a program that starts under the sanitizers, until done() holds.
  bool WaitUntil(const std::function<bool()>& done) {
    return PumpUntil(done, 60000);
  }

  // Gives a dialog just found the keyboard, and GTK the moment a loaded machine needs to put
  // it in the dialog's field, so that the first typed key is not lost.
  void FocusNewDialog(unsigned long dialog) {
    x().FocusWindow(dialog);
    PumpUntil([] { return false; }, 500);
    x().FocusWindow(dialog);
  }

  // The headless golden of the started desktop: the picture Korvel's client area must show.
  static const Surface& DesktopGolden() {
    static const Surface golden = [] {
      Surface read;
      ReadSurfaceFromPng(GoldenFolder() + "/startup_desktop.png", &read);
      return read;
    }();
    return golden;
  }

  // Whether the rows of the window from the top row down show the start-up picture: the
  // headless golden where it reaches, beyond it the desktop's pattern, the golden's top-left
  // 16 by 16 cell repeated. The File folder's window at the top right and the trash and
  // corner box at the bottom right lie where the window's size puts them, so the right and
  // bottom strips, of the golden and of the window, are left out.
  static constexpr int kSizedRightStrip = 140;
  static constexpr int kCornerBox = 7;
  static constexpr int kSizedFoot = 70;
  static bool ShowsStartUpPicture(const Surface& shown, int top) {
    const Surface& golden = DesktopGolden();
    if (golden.width < 16 || golden.height < 16) return false;
    for (int v = top; v < shown.height - kSizedFoot; ++v) {
      const int gv = v - top;
      for (int h = 0; h < shown.width - kSizedRightStrip; ++h) {
        const bool inGolden = h < golden.width && gv < golden.height;
        if (inGolden && (h >= golden.width - kSizedRightStrip || gv >= golden.height - kSizedFoot)) {
          continue;
        }
        const auto expected = inGolden ? SurfacePixel(golden, h, gv)
                                       : SurfacePixel(golden, h % 16, gv % 16);
        if (SurfacePixel(shown, h, v) != expected) return false;
      }
    }
    return true;
  }

  // The client area's top row: the first row below the menu bar from which the window shows
  // the desktop's pattern to its bottom; -1 when no such row leaves most of the window. (A
  // maximised window may reach past the screen's top, its menu bar unseen.)
  int DesktopTop(unsigned long window, int width, int height, Surface* shown) {
    if (!x().ReadPixels(window, 0, 0, width, height, shown)) return -1;
    for (int top = 0; top <= 80 && top < height / 2; ++top) {
      if (ShowsStartUpPicture(*shown, top)) return top;
    }
    return -1;
  }

  // The window's client area, below the menu bar's rows, equals the golden pixel for pixel.
  bool ShowsDesktopGolden(unsigned long window, int menuRows, Surface* shown) {
    return ShowsGolden(window, menuRows, DesktopGolden(), shown);
  }

  bool ShowsGolden(unsigned long window, int menuRows, const Surface& golden, Surface* shown) {
    if (golden.width == 0) return false;
    if (!x().ReadPixels(window, 0, 0, golden.width, menuRows + golden.height, shown)) {
      return false;
    }
    for (int v = 0; v < golden.height; ++v) {
      for (int h = 0; h < golden.width; ++h) {
        // The headless window counts as maximised and shows the desktop's corner box; a
        // window the test sized is not maximised and shows none.
        if (h >= golden.width - kCornerBox && v >= golden.height - kCornerBox) continue;
        if (SurfacePixel(*shown, h, menuRows + v) != SurfacePixel(golden, h, v)) return false;
      }
    }
    return true;
  }

  // Korvel started with its preferences in the folder, once its window shows.
  pid_t StartKorvel(const ScratchFolderForTest& preferences, unsigned long* window) {
    pid_t korvel = Spawn({KORVEL_PROGRAM_PATH},
                         {"KORVEL_PREFERENCES_FOLDER=" + preferences.Path()}, nullptr);
    if (korvel <= 0) return korvel;
    *window = 0;
    EXPECT_TRUE(WaitUntil([&] { return (*window = x().FindWindowNameStarting("Korvel")) != 0; }))
        << "no window named Korvel";
    return korvel;
  }

  // The menu opened by its key and, once it shows, an item chosen by its mnemonic or, for an
  // item that shows none, by Up presses from the menu's last item upward and Return; the menu
  // gone before what the command opens is waited for.
  void ChooseFromMenu(const char* opener, const char* mnemonic, int32_t ups);

  bool WindowHasSize(unsigned long window, int width, int height) {
    int w = 0;
    int h = 0;
    return x().WindowSize(window, &w, &h) && w == width && h == height;
  }

  // The main window closed by the window manager's close; the question of a changed document
  // ("Closing Datafile") answered Don't Save. What the program's ending gave; not exited when
  // neither the question nor the end came.
  Finished CloseAnsweringDontSave(unsigned long window, pid_t korvel);
  // The same for the running child, which must end by itself with status 0.
  void ExpectEndsAnsweringDontSave(unsigned long window, ChildEndedOnExit* running);

  // Waits until the client area below the menu bar's rows shows the step's golden; the screen
  // is kept as korvel_<step>.png either way.
  void ExpectShowsStep(unsigned long window, int top, const Surface& golden,
                       const std::string& step);

  // A first run of Korvel, sized so that below its menu bar the client area is width by
  // height, leaves that placement in the preferences; then Korvel starts again with the
  // arguments and the same preferences. The second run's pid (0 on failure), its window and
  // the rows of its menu bar.
  pid_t StartSizedKorvel(const ScratchFolderForTest& preferences, int width, int height,
                         const std::vector<std::string>& arguments, unsigned long* window,
                         int* top) {
    auto end = [](pid_t child) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    };
    const pid_t first = StartKorvel(preferences, window);
    if (first <= 0) return 0;
    Surface shown;
    const bool measured =
        *window != 0 &&
        RunToEnd({"xdotool", "windowsize", std::to_string(*window), "1000", "700"}).exited &&
        WaitUntil([&] {
          return WindowHasSize(*window, 1000, 700) &&
                 (*top = DesktopTop(*window, 1000, 700, &shown)) > 0;
        });
    const int fullHeight = *top + height;
    const bool sized = measured &&
                       RunToEnd({"xdotool", "windowsize", std::to_string(*window),
                                 std::to_string(width), std::to_string(fullHeight)})
                           .exited &&
                       WaitUntil([&] { return WindowHasSize(*window, width, fullHeight); });
    if (*window != 0) x().SendDeleteWindow(*window);
    const Finished finished = WaitFor(first, -1, 60000);
    if (!finished.exited) end(first);
    if (!sized || !finished.exited) return 0;
    std::vector<std::string> words = {KORVEL_PROGRAM_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const pid_t korvel =
        Spawn(words, {"KORVEL_PREFERENCES_FOLDER=" + preferences.Path()}, nullptr);
    if (korvel <= 0) return 0;
    *window = 0;
    if (!WaitUntil([&] { return (*window = x().FindWindowNameStarting("Korvel")) != 0; }) ||
        !WaitUntil([&] { return WindowHasSize(*window, width, fullHeight); })) {
      end(korvel);
      return 0;
    }
    return korvel;
  }
};

// The keys go to the focused window, as a user's would.
inline void Keys(const std::string& keys) { RunToEnd({"xdotool", "key", "--delay", "30", keys}); }

// The rows of the client area below the menu bar's.
inline Surface ClientRows(const Surface& shown, int top, int height) {
  Surface client = MakeSurface(shown.width, height, 0);
  for (int v = 0; v < height && top + v < shown.height; ++v) {
    for (int h = 0; h < shown.width; ++h) {
      client.pixels[static_cast<size_t>(v * shown.width + h)] = SurfacePixel(shown, h, top + v);
    }
  }
  return client;
}

// Whether the child has ended, leaving it to be waited for.
inline bool HasEnded(pid_t child) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == child;
}

inline Finished KorvelProgram::CloseAnsweringDontSave(unsigned long window, pid_t korvel) {
  x().SendDeleteWindow(window);
  unsigned long question = 0;
  if (!WaitUntil([&] {
        return (question = x().FindWindowNamed("Closing Datafile")) != 0 || HasEnded(korvel);
      })) {
    return Finished{};
  }
  if (question != 0) {
    x().FocusWindow(question);
    // Don't Save, two buttons before the default Save.
    for (const char* key : {"shift+Tab", "shift+Tab", "space"}) Keys(key);
  }
  return WaitFor(korvel, -1, 60000);
}

// A child that a failed assertion left running is ended, so that it shows nothing to the tests
// after it; one waited for is forgotten (pid 0).
struct ChildEndedOnExit {
  pid_t pid = 0;
  ~ChildEndedOnExit() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
};

inline void KorvelProgram::ChooseFromMenu(const char* opener, const char* mnemonic,
                                          int32_t ups) {
  const int before = x().ViewablePopupCount();
  Keys(opener);
  ASSERT_TRUE(WaitUntil([&] { return x().ViewablePopupCount() > before; }))
      << opener << " opened no menu";
  if (*mnemonic != '\0') {
    Keys(mnemonic);
  } else {
    ASSERT_GT(ups, 0) << "no item to reach";
    for (int32_t up = 0; up < ups; ++up) Keys("Up");
    Keys("Return");
  }
  ASSERT_TRUE(WaitUntil([&] { return x().ViewablePopupCount() == before; }))
      << "the menu of " << opener << " stayed open";
}

inline void KorvelProgram::ExpectEndsAnsweringDontSave(unsigned long window,
                                                      ChildEndedOnExit* running) {
  const Finished finished = CloseAnsweringDontSave(window, running->pid);
  running->pid = 0;
  ASSERT_TRUE(finished.exited) << testing::PrintToString(x().ViewableWindowNames());
  EXPECT_EQ(finished.status, 0);
}

inline void KorvelProgram::ExpectShowsStep(unsigned long window, int top, const Surface& golden,
                                           const std::string& step) {
  Surface shown;
  EXPECT_TRUE(WaitUntil([&] { return ShowsGolden(window, top, golden, &shown); }))
      << step << ": " << FirstDifference(golden, ClientRows(shown, top, golden.height));
  WriteScreenshot(shown, "korvel_" + step + ".png");
}

// The pointer at a point of the client area, whose top row is `top` rows down the window.
inline void PointerTo(unsigned long window, int top, int32_t h, int32_t v) {
  RunToEnd({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(h),
            std::to_string(top + v)});
  g_usleep(20000);
}

// A drag of the left button as a user's hand makes it, in the scenario's moves.
inline void Drag(unsigned long window, int top, const ScenarioDrag& drag) {
  PointerTo(window, top, drag.h, drag.v);
  RunToEnd({"xdotool", "mousedown", "1"});
  g_usleep(20000);
  for (int32_t move = 1; move <= drag.moves; ++move) {
    PointerTo(window, top, drag.h + (drag.toH - drag.h) * move / drag.moves,
              drag.v + (drag.toV - drag.v) * move / drag.moves);
  }
  RunToEnd({"xdotool", "mouseup", "1"});
}

// The headless goldens of a scenario's steps, read by their names in order; the name of the
// first one that cannot be read, empty when all were.
template <typename Steps>
std::string ReadStepGoldens(const Steps& steps, std::vector<Surface>* goldens) {
  for (const auto& step : steps) {
    Surface golden;
    if (!ReadSurfaceFromPng(GoldenFolder() + "/" + step.name + ".png", &golden)) return step.name;
    goldens->push_back(golden);
  }
  return {};
}

// One key at a time, the menus given time to open between them.
inline void KeysOneByOne(std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    Keys(key);
    g_usleep(150000);
  }
}

// A headless scenario that a GTK test repeats by hand: the datafile it starts on, written under
// its name in the documents folder; its run, which finds the points the hand will reach; and its
// steps, whose goldens the server must show.
template <typename Points, typename Step>
struct ProgramScenarioOnFile {
  const char* datafileName;
  bool (*writeDatafile)(const std::string& path);
  void (*run)(const std::string& datafile, Points* points);
  std::span<const Step> (*steps)();
};

// The whole program worked by hand through the scenario's steps: the headless run, each module
// reset before and after it, gives the points, and its goldens are read before the X server
// starts.
template <typename Points, typename Step>
class KorvelProgramOnSteps : public KorvelProgram {
 protected:
  explicit KorvelProgramOnSteps(const ProgramScenarioOnFile<Points, Step>& scenario)
      : scenario_(scenario) {}

  void SetUp() override {
    ResetAllModulesForTest();
    datafile_ = documents_.PathOf(scenario_.datafileName);
    ASSERT_TRUE(scenario_.writeDatafile(datafile_));
    ResetAllModulesForTest();
    scenario_.run(datafile_, &points_);
    ResetAllModulesForTest();
    ASSERT_EQ(ReadStepGoldens(scenario_.steps(), &goldens_), "") << "a golden is missing";
    KorvelProgram::SetUp();
  }

  std::string StepName(size_t step) const { return scenario_.steps()[step].name; }

  void Shows(size_t step) { ExpectShowsStep(window_, top_, goldens_[step], StepName(step)); }

  // Whether the step's golden shows; the screen is kept as korvel_<step>.png either way.
  bool ShowsStep(size_t step, Surface* shown) {
    const bool showed =
        WaitUntil([&] { return ShowsGolden(window_, top_, goldens_[step], shown); });
    WriteScreenshot(*shown, "korvel_" + StepName(step) + ".png");
    return showed;
  }

  std::string Difference(size_t step, const Surface& shown) {
    return StepName(step) + ": " +
           FirstDifference(goldens_[step], ClientRows(shown, top_, goldens_[step].height));
  }

  // A click at the point, the modifier's key (none when null) held through it.
  void ClickAt(const PixelPoint& at, const char* modifier = nullptr) {
    PointerTo(window_, top_, at.h, at.v);
    if (modifier != nullptr) RunToEnd({"xdotool", "keydown", modifier});
    RunToEnd({"xdotool", "click", "1"});
    if (modifier != nullptr) RunToEnd({"xdotool", "keyup", modifier});
  }

  // The button pressed at the point and held, as a user's hand holds it, until the popup shows
  // (a window of the program's own name, as GTK names its menus); the key, Down to the first
  // item or Up to the last, and Return, and the button let go after, so that its release
  // reaches no item. A quick click's release could reach a popup that a busy program opened
  // late, and dismiss it.
  void ChooseFromPopupAt(const PixelPoint& at, const char* button, const char* key) {
    PointerTo(window_, top_, at.h, at.v);
    RunToEnd({"xdotool", "mousedown", button});
    unsigned long popup = 0;
    const bool shown = WaitUntil([&] { return (popup = x().FindWindowNamed("korvel")) != 0; });
    if (shown) {
      KeysOneByOne({key, "Return"});
      EXPECT_TRUE(WaitUntil([&] { return !x().IsWindowViewable(popup); }));
    }
    RunToEnd({"xdotool", "mouseup", button});
    EXPECT_TRUE(shown) << "no popup showed: " << testing::PrintToString(x().ViewableWindowNames());
  }

  // Another program, a child, serving its image on the clipboard once it says so.
  pid_t OtherProgramOffersItsImage() {
    int output = -1;
    const pid_t child = Spawn({ExecutablePath(), "--clipboard-put-image"}, {}, &output);
    if (child <= 0) return child;
    std::string line;
    const bool ready = ReadLineWhilePumping(output, [this] { gtk().Pump(); }, 30000, &line);
    close(output);
    EXPECT_TRUE(ready && line == "ready") << line;
    return child;
  }

  ProgramScenarioOnFile<Points, Step> scenario_;
  ScratchFolderForTest documents_;
  std::string datafile_;
  Points points_;
  std::vector<Surface> goldens_;
  unsigned long window_ = 0;
  int top_ = -1;
};

}  // namespace korvel::os
