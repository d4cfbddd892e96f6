// The program itself, in this process, on the test desktop: the windows of the titled
// windows' golden scene opened on the screen show exactly the headless picture, and the
// Hide Axes shortcut typed through XTest reaches the histogram in front.

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "os/client_surface.h"
#include "os/gtk/testing/child_process.h"
#include "os/gtk/testing/gtk_test_fixture.h"
#include "os/gtk/testing/idle_steps.h"
#include "os/headless/png_reader.h"
#include "os/window.h"
#include "platform/floating_palettes.h"
#include "platform/screen_regions.h"
#include "platform/window_opening.h"
#include "platform/window_operations.h"
#include "platform/window_port.h"
#include "platform/window_records.h"
#include "startup/startup.h"
#include "store/current_window.h"
#include "store/window_kinds.h"
#include "testing/drawing_scenes.h"

namespace korvel::os {
namespace {

// What the content pass drew: the kind of each window whose content it drew, and whether
// the update region it drew through was the whole content.
struct ContentDraw {
  uint16_t kind;
  bool wholeContent;
};
std::vector<ContentDraw> drawn;
std::array<WindowRoutine, kWindowKindTableSize> drawers{};
bool recording = false;

void RecordContentDraw() {
  const uint16_t kind = GetCurrentWindowKind();
  const OpenWindowRecord* record = WindowRecordOf(CurrentWindowRecord());
  bool whole = false;
  if (record != nullptr) {
    const PixelRect local{0, 0, static_cast<int16_t>(record->rect.bottom - record->rect.top),
                          static_cast<int16_t>(record->rect.right - record->rect.left)};
    whole = RegionEqualsRect(local, record->updateRegion);
  }
  drawn.push_back({kind, whole});
  if (kind < drawers.size()) drawers[kind]();
}

// Every kind's content drawer wrapped by the recorder, and put back.
void RecordContentDraws() {
  auto& table = WindowKindRoutines().operations.drawContent;
  recording = true;
  for (size_t kind = 0; kind < drawers.size(); ++kind) {
    drawers[kind] = table.Lookup(static_cast<int64_t>(kind));
    table.Fill(static_cast<int64_t>(kind), RecordContentDraw);
  }
  drawn.clear();
}
void RestoreContentDrawers() {
  if (!recording) return;
  recording = false;
  auto& table = WindowKindRoutines().operations.drawContent;
  for (size_t kind = 0; kind < drawers.size(); ++kind) {
    table.Fill(static_cast<int64_t>(kind), drawers[kind]);
  }
}

uint8_t StateByte(CellId window, int32_t offset) {
  FlushWindowStateCache();
  uint8_t byte = 0;
  ReadWindowStateField(window, offset, &byte, 1);
  return byte;
}

class KorvelTitledWindows : public FreshProgramOnGtkTest {
 protected:
  void SetUp() override {
    FreshProgramOnGtkTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(ReadSurfaceFromPng(GoldenFolder() + "/" + kTitledWindowsScene + ".png", &golden_))
        << "the golden " << kTitledWindowsScene << ".png could not be read";
  }
  void TearDown() override {
    RestoreContentDrawers();
    FreshProgramOnGtkTest::TearDown();
  }

  bool SizedToGolden() { return ClientAreaSizedTo(golden_.width, golden_.height); }

  Surface golden_;
};

TEST_F(KorvelTitledWindows, ShowTheHeadlessGoldenAndControlYRedrawsOnlyTheHistogramsContent) {
  Surface shown;
  Surface titled;
  Surface before;
  std::string difference = "never compared";
  CellId histogram = kNoCell;
  uint8_t axesBefore = 0xFF;
  uint8_t axesAfter = 0xFF;
  std::vector<ContentDraw> drawnByTheKey;
  IdleSteps steps;
  steps
      .Then("the main window shows, focused, its client area sized to the golden's",
            [&] {
              if (Toplevel() == 0 || !x().IsWindowViewable(Toplevel())) return false;
              x().FocusWindow(Toplevel());
              return SizedToGolden() && ScreenShowsSurface();
            })
      .Then("the titled windows open",
            [&] {
              OpenTitledWindowsOfScene();
              return true;
            })
      .Then("the screen shows the golden",
            [&] {
              if (!SizedToGolden()) return false;
              // The palettes opened at the window's first size and followed its edges as it
              // took the golden's size; they go where the headless run opened them (a
              // palette already there stays).
              for (int32_t palette = 0; palette < kPaletteCount; ++palette) {
                ResetPaletteToDefault(palette);
              }
              difference = DifferenceFromGolden(golden_, &shown);
              titled = shown;
              return difference.empty();
            })
      .Then("a histogram opens in front",
            [&] {
              histogram = UnnamedWindowOfScene(23, PixelRect{120, 160, 260, 420});
              OpenOrSelectObjectWindow(histogram, true);
              return true;
            })
      .Then("the histogram is drawn, and Ctrl+Y typed",
            [&] {
              if (!ScreenShowsSurface() || ActiveWindowRecord() == kNoWindowRecord ||
                  WindowRecordOf(ActiveWindowRecord())->owner != histogram) {
                return false;
              }
              ReadClientArea(&before);
              axesBefore = StateByte(histogram, 15);
              RecordContentDraws();
              x().PressKey(GDK_KEY_Control_L);
              x().TapKey(GDK_KEY_y);
              x().ReleaseKey(GDK_KEY_Control_L);
              x().Sync();
              return true;
            })
      .Then("the key's redraw done",
            [&] {
              if (drawn.empty() || !ScreenShowsSurface()) return false;
              drawnByTheKey = drawn;
              RestoreContentDrawers();
              axesAfter = StateByte(histogram, 15);
              ReadClientArea(&shown);
              return true;
            })
      .Then("the program told to close", [&] {
        x().SendDeleteWindow(Toplevel());
        return true;
      });
  steps.Start();
  EXPECT_EQ(ProgramEntry({}), 0);
  EXPECT_EQ(steps.Stuck(), "") << difference;
  EXPECT_TRUE(steps.Finished());
  EXPECT_EQ(difference, "");
  if (!titled.pixels.empty()) WriteScreenshot(titled, "korvel_titled_windows.png");
  if (!shown.pixels.empty()) WriteScreenshot(shown, "korvel_histogram_axes_hidden.png");

  EXPECT_EQ(axesBefore, 0);
  EXPECT_EQ(axesAfter, 1);
  ASSERT_EQ(drawnByTheKey.size(), 1U);
  EXPECT_EQ(drawnByTheKey[0].kind, 23);
  EXPECT_TRUE(drawnByTheKey[0].wholeContent);
  // Its content draws nothing yet: the screen is as it was.
  EXPECT_EQ(FirstDifference(before, shown), "");
}

}  // namespace
}  // namespace korvel::os
