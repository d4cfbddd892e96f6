/*
 * Runs tests against a real X server: the GTK backend draws and queues events, while a separate X
 * client reads the pixels back and gives the window the focus. SetUp has to install the backend
 * before OpenWindow is called, and polling waits go through PumpUntil, which keeps GTK's loop
 * turning. The derived fixtures wrap module resets and a scratch preferences folder around the
 * base set-up and tear-down.
 */
#include "os/gtk/testing/gtk_test_fixture.h"

#include <filesystem>
#include <sstream>
#include <string>

#include "os/gtk/testing/child_process.h"
#include "os/gtk/testing/private_desktop.h"
#include "os/headless/png_writer.h"
#include "os/headless/headless.h"
#include "testing/test_support.h"

namespace korvel::os {

void GtkBackendTest::SetUp() {
  PrivateDesktop& desktop = TheDesktop();
  if (desktop.XvfbMissing()) GTEST_SKIP() << kXvfbMissingMessage;
  ASSERT_TRUE(desktop.Failure().empty()) << desktop.Failure();
  std::unique_ptr<GtkBackend> backend = GtkBackend::Open();
  ASSERT_NE(backend, nullptr) << "GTK could not open the display";
  // Taken before the move below empties backend; the fixture does not own what it points to.
  gtk_ = backend.get();
  UseBackend(std::move(backend));
  x_ = std::make_unique<XClient>();
  ASSERT_TRUE(x_->IsOpen());
}

void GtkBackendTest::TearDown() {
  x_.reset();
  // GoogleTest calls TearDown after a skipped or failed SetUp too; gtk_ is then null if no backend
  // was installed, and nothing needs replacing.
  if (gtk_ != nullptr) UseBackend(MakeHeadlessBackend());
  gtk_ = nullptr;
}

void GtkBackendTest::OpenWindow(int left, int top, int width, int height) {
  MainWindowRequest request;
  request.title = "Korvel test";
  request.maximised = false;
  // The order is top, left, bottom, right: OpenWindow(100, 80, 1000, 700) gives {80, 100, 780,
  // 1100}.
  request.placement = WindowRect{top, left, top + height, left + width};
  ASSERT_TRUE(CreateMainWindow(request));
  ASSERT_TRUE(PumpUntil([this] { return Toplevel() != 0 && x().IsWindowViewable(Toplevel()); }));
  ASSERT_TRUE(PumpUntil([this] { return ScreenShowsSurface(); })) << "the window was not drawn";
  x().FocusWindow(Toplevel());
  openingEvents_ = GatherEventsUntil([](const std::vector<Event>& events) {
    for (const Event& event : events) {
      if (event.kind == EventKind::Activate && event.active) return true;
    }
    return false;
  });
  ASSERT_FALSE(openingEvents_.empty()) << "the window did not take the focus";
}

void FreshProgramOnGtkTest::SetUp() {
  preferences_ = std::make_unique<ScratchFolderForTest>();
  preferencesVariable_ = std::make_unique<EnvironmentVariableForTest>(
      "KORVEL_PREFERENCES_FOLDER", preferences_->Path().c_str());
  ResetAllModulesForTest();
  GtkBackendTest::SetUp();
}

void ProgramOnGtkTest::SetUp() {
  FreshProgramOnGtkTest::SetUp();
  // A skip or fatal assertion in the base SetUp only returns from that function, so it is checked
  // here before gtk_ and x_ are used.
  if (IsSkipped() || HasFatalFailure()) return;
  OpenWindow(100, 80, 1000, 700);
}

// Undoes SetUp in reverse: the backend goes before the modules are reset, and the variable before
// the folder it names.
void FreshProgramOnGtkTest::TearDown() {
  GtkBackendTest::TearDown();
  ResetAllModulesForTest();
  preferencesVariable_.reset();
  preferences_.reset();
}

bool GtkBackendTest::PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  // Milliseconds to GLib's microseconds: 15000 becomes 15000000.
  const int64_t end = g_get_monotonic_time() + int64_t{timeoutMs} * 1000;
  while (g_get_monotonic_time() < end) {
    gtk().Pump();
    if (done()) return true;
    g_usleep(2000);
  }
  // A last pump and check catch a condition that came true during the final sleep; with a timeout
  // of 0 they are the only ones.
  gtk().Pump();
  return done();
}

// Takes events off the queue for good and returns them after a timeout too, so a result that is
// not empty does not prove that done held.
std::vector<Event> GtkBackendTest::GatherEventsUntil(
    const std::function<bool(const std::vector<Event>&)>& done, int timeoutMs) {
  std::vector<Event> gathered;
  PumpUntil(
      [&] {
        while (std::optional<Event> event = TakeEvent()) gathered.push_back(*event);
        return done(gathered);
      },
      timeoutMs);
  return gathered;
}

std::vector<Event> GtkBackendTest::TakeQueuedEvents() {
  std::vector<Event> events;
  while (std::optional<Event> event = TakeEvent()) events.push_back(*event);
  return events;
}

unsigned long GtkBackendTest::Toplevel() const {
  return gtk_->MainWindowWidget() != nullptr ? ToplevelXWindow(gtk_->MainWindowWidget()) : 0;
}

void GtkBackendTest::ClientOrigin(int* rootX, int* rootY) {
  int x0 = 0;
  int y0 = 0;
  x().WindowOrigin(Toplevel(), &x0, &y0);
  int dx = 0;
  int dy = 0;
  gtk().ClientAreaOrigin(&dx, &dy);
  *rootX = x0 + dx;
  *rootY = y0 + dy;
}

bool GtkBackendTest::ReadClientArea(Surface* out) {
  int dx = 0;
  int dy = 0;
  if (!gtk().ClientAreaOrigin(&dx, &dy)) return false;
  const Surface& surface = ClientSurface();
  return x().ReadPixels(Toplevel(), dx, dy, surface.width, surface.height, out);
}

void GtkBackendTest::PresentAndSync() {
  PresentClientSurface();
  // The test reads through another X connection, and the server keeps no order between
  // connections; without this round trip a read could overtake the drawing.
  gdk_display_sync(gdk_display_get_default());
}

bool GtkBackendTest::ScreenShowsSurface() {
  Surface shown;
  // The width test keeps a surface without a size from counting as shown.
  return ClientSurface().width > 0 && ReadClientArea(&shown) &&
         shown.pixels == ClientSurface().pixels;
}

bool GtkBackendTest::ClientAreaSizedTo(int width, int height) {
  int dx = 0;
  int dy = 0;
  if (!gtk().ClientAreaOrigin(&dx, &dy)) return false;
  const Surface& surface = ClientSurface();
  if (surface.width == width && surface.height == height) return true;
  // The height asked for includes the dy rows above the client area: 700 rows below a 25-row menu
  // bar need 725. The answer stays false until a later call measures the new size, so this belongs
  // in a polled condition.
  RunToEnd({"xdotool", "windowsize", std::to_string(Toplevel()), std::to_string(width),
            std::to_string(dy + height)});
  return false;
}

std::string GtkBackendTest::DifferenceFromGolden(const Surface& golden, Surface* shown) {
  if (!ReadClientArea(shown)) return "the client area could not be read";
  constexpr int kCornerBox = 7;
  Surface expected = golden;
  // Copies the shown corner into the expected picture so that it compares equal: for a 640 by 480
  // golden, columns 633 to 639 of rows 473 to 479. The bounds on shown keep the copy inside a
  // smaller picture, whose size FirstDifference then reports.
  for (int v = expected.height - kCornerBox; v < expected.height && v < shown->height; ++v) {
    for (int h = expected.width - kCornerBox; h < expected.width && h < shown->width; ++h) {
      expected.pixels[static_cast<size_t>(v * expected.width + h)] =
          shown->pixels[static_cast<size_t>(v * shown->width + h)];
    }
  }
  return FirstDifference(expected, *shown);
}

void GtkBackendTest::WriteScreenshot(const Surface& surface, const std::string& name) {
  std::filesystem::create_directories(KORVEL_SCREENSHOT_FOLDER);
  EXPECT_TRUE(WriteSurfaceToPng(surface, std::string(KORVEL_SCREENSHOT_FOLDER) + name));
}

std::string FirstDifference(const Surface& expected, const Surface& got) {
  // Sizes come first, as the loop below reads both surfaces at the same coordinates.
  if (expected.width != got.width || expected.height != got.height) {
    std::ostringstream out;
    out << "size " << got.width << "x" << got.height << ", expected " << expected.width << "x"
        << expected.height;
    return out.str();
  }
  for (int32_t v = 0; v < expected.height; ++v) {
    for (int32_t h = 0; h < expected.width; ++h) {
      uint32_t want = SurfacePixel(expected, h, v);
      uint32_t have = SurfacePixel(got, h, v);
      if (want != have) {
        std::ostringstream out;
        out << std::hex << "pixel (" << std::dec << h << ", " << v << ") is 0x" << std::hex
            << have << ", expected 0x" << want;
        return out.str();
      }
    }
  }
  return {};
}

}  // namespace korvel::os
