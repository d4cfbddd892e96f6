// The client surface reaching the screen through the GTK backend, on an Xvfb of the process's
// own: a whole 1920 x 1080 frame presented until the server has it, against memcpy of its
// bytes (in the cache, and out of it); a 200 x 100 rectangle; and the time from a key typed
// by a second client to the server holding the rectangle the program repaints for it (median
// and maximum reported).

#include <benchmark/benchmark.h>
#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/bench_scale.h"
#include "os/gtk/gtk_backend.h"
#include "os/gtk/testing/private_desktop.h"
#include "os/gtk/testing/x_client.h"
#include "os/headless/headless.h"
#include "os/surface_damage.h"

namespace {

using korvel::bench::ScaledCount32;
using namespace korvel::os;

struct Desk {
  GtkBackend* gtk = nullptr;
  std::unique_ptr<XClient> x;
  std::string problem;
};

// One window for every benchmark, its client area the full frame (or its scaled size).
Desk& TheDesk() {
  static Desk desk = [] {
    Desk made;
    PrivateDesktop& desktop = TheDesktop();
    if (!desktop.Failure().empty()) {
      made.problem = desktop.Failure();
      return made;
    }
    std::unique_ptr<GtkBackend> backend = GtkBackend::Open();
    if (!backend) {
      made.problem = "GTK could not open the display";
      return made;
    }
    made.gtk = backend.get();
    UseBackend(std::move(backend));
    const int width = ScaledCount32(1920, 64);
    const int height = ScaledCount32(1080, 48);
    MainWindowRequest request;
    request.title = "Korvel bench";
    request.maximised = false;
    request.placement = WindowRect{0, 0, height, width};
    made.x = std::make_unique<XClient>();
    if (!made.x->IsOpen() || !CreateMainWindow(request)) {
      made.problem = "the window could not be made";
      return made;
    }
    // Mapped, allocated and focused before anything is measured.
    const int64_t end = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    bool focused = false;
    while (g_get_monotonic_time() < end && !focused) {
      made.gtk->Pump();
      GtkWidget* area = made.gtk->ClientAreaWidget();
      if (area != nullptr && gtk_widget_get_mapped(area) && ClientSurface().width >= width &&
          ClientSurface().height >= height) {
        made.x->FocusWindow(ToplevelXWindow(made.gtk->MainWindowWidget()));
        while (std::optional<Event> event = TakeEvent()) {
          if (event->kind == EventKind::Activate && event->active) focused = true;
        }
      }
      g_usleep(1000);
    }
    if (!focused) made.problem = "the window did not come up with the focus";
    return made;
  }();
  return desk;
}

bool Ready(benchmark::State& state) {
  Desk& desk = TheDesk();
  if (!desk.problem.empty()) {
    state.SkipWithError(desk.problem.c_str());
    return false;
  }
  return true;
}

void SyncWithServer() { gdk_display_sync(gdk_display_get_default()); }

void BM_PresentFullFrame(benchmark::State& state) {
  if (!Ready(state)) return;
  Surface& surface = ClientSurface();
  uint32_t colour = 0;
  for (auto _ : state) {
    std::fill(surface.pixels.begin(), surface.pixels.begin() + 64, ++colour & 0xFFFFFF);
    NoteSurfaceWrite(surface, 0, 0, surface.height, surface.width);
    PresentClientSurface();
    SyncWithServer();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(surface.pixels.size()) * 4);
  state.counters["width"] = surface.width;
  state.counters["height"] = surface.height;
}
BENCHMARK(BM_PresentFullFrame)->Unit(benchmark::kMillisecond);

// The baseline: copying the frame's bytes once, 8,294,400 at full size.
void BM_MemcpyFullFrame(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(ScaledCount32(1920, 64)) *
                       static_cast<size_t>(ScaledCount32(1080, 48)) * 4;
  std::vector<unsigned char> from(bytes, 1);
  std::vector<unsigned char> to(bytes, 0);
  for (auto _ : state) {
    from[0] = static_cast<unsigned char>(state.iterations());
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MemcpyFullFrame)->Unit(benchmark::kMillisecond);

// The same copy with the cache out of play, as the presentation's own copies are: the
// surface's pixels into memory the server reads, and those into the server's frame buffer.
// The copies rotate over buffers that together exceed any cache.
void BM_MemcpyFullFrameUncached(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(ScaledCount32(1920, 64)) *
                       static_cast<size_t>(ScaledCount32(1080, 48)) * 4;
  constexpr size_t kBuffers = 8;  // 8 x 2 x 8.3 MB at full size
  std::vector<std::vector<unsigned char>> from(kBuffers, std::vector<unsigned char>(bytes, 1));
  std::vector<std::vector<unsigned char>> to(kBuffers, std::vector<unsigned char>(bytes, 0));
  size_t next = 0;
  for (auto _ : state) {
    from[next][0] = static_cast<unsigned char>(state.iterations());
    std::memcpy(to[next].data(), from[next].data(), bytes);
    benchmark::DoNotOptimize(to[next].data());
    benchmark::ClobberMemory();
    next = (next + 1) % kBuffers;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MemcpyFullFrameUncached)->Unit(benchmark::kMillisecond);

void BM_PresentRect200x100(benchmark::State& state) {
  if (!Ready(state)) return;
  Surface& surface = ClientSurface();
  const int32_t width = std::min(surface.width, 200);
  const int32_t height = std::min(surface.height, 100);
  const int32_t top = (surface.height - height) / 2;
  const int32_t left = (surface.width - width) / 2;
  uint32_t colour = 0;
  for (auto _ : state) {
    FillSurfaceRect(surface, top, left, top + height, left + width, ++colour & 0xFFFFFF);
    PresentClientSurface();
    SyncWithServer();
  }
}
BENCHMARK(BM_PresentRect200x100)->Unit(benchmark::kMicrosecond);

// A command event posted from a timer ends a wait for a key that never comes.
constexpr uint16_t kGaveUp = 0xFFFF;

gboolean GiveUp(gpointer) {
  Event gaveUp;
  gaveUp.kind = EventKind::Command;
  gaveUp.command = kGaveUp;
  PostEvent(gaveUp);
  return G_SOURCE_REMOVE;
}

// Waits in the GLib loop, as the idle program does, for an event of the kind.
bool WaitForEventOf(EventKind kind) {
  guint timer = g_timeout_add(5000, GiveUp, nullptr);
  bool arrived = false;
  for (;;) {
    std::optional<Event> event = WaitEvent();
    if (!event || (event->kind == EventKind::Command && event->command == kGaveUp)) break;
    if (event->kind == kind) {
      arrived = true;
      break;
    }
  }
  if (arrived) g_source_remove(timer);
  return arrived;
}

void BM_KeyToRepaint(benchmark::State& state) {
  if (!Ready(state)) return;
  Desk& desk = TheDesk();
  Surface& surface = ClientSurface();
  const int32_t width = std::min(surface.width, 200);
  const int32_t height = std::min(surface.height, 100);
  while (TakeEvent()) {
  }
  std::vector<double> samples;
  uint32_t colour = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    desk.x->PressKey(GDK_KEY_a);
    if (!WaitForEventOf(EventKind::KeyDown)) {
      state.SkipWithError("the key never arrived");
      break;
    }
    FillSurfaceRect(surface, 0, 0, height, width, ++colour & 0xFFFFFF);
    PresentClientSurface();
    SyncWithServer();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    samples.push_back(seconds * 1000.0);
    desk.x->ReleaseKey(GDK_KEY_a);
    if (!WaitForEventOf(EventKind::KeyUp)) {
      state.SkipWithError("the key's release never arrived");
      break;
    }
  }
  if (!samples.empty()) {
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["max_ms"] = samples.back();
    state.counters["samples"] = static_cast<double>(samples.size());
  }
}
BENCHMARK(BM_KeyToRepaint)
    ->UseManualTime()
    ->Iterations(korvel::bench::ScaledCount(500))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TheDesktop();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  UseBackend(MakeHeadlessBackend());
  return 0;
}
