// Showing the canvas on a real X server (Xvfb, OpenGL through Mesa), as a
// trial's onsets do: PresentCanvas of a composed canvas that was uploaded
// when it was composed, through the OpenGL device, the raster one and the X
// Present one, in a full-screen experiment window. Each iteration is one
// present.
//
// Counters, in microseconds:
//   p50_us, p99_us             the present's duration (X Present: until the
//                              server confirmed the frame, up to a refresh)
//   swap_p50_us, swap_p99_us   the part of it spent in the swap and the wait
//                              for it (OpenGL), the flush (raster), or from
//                              handing the frame over to its UST (X Present)
// BM_UploadCanvas/<device> is what unlocking a composed canvas costs: the
// upload that keeps that work out of the onset.
// BM_CpuPerFrame/present is the process's CPU time per presented frame
// (cpu_per_frame_us), to hold against the Wayland device's
// (bench_present_wayland.cpp).
// BM_HandOverCpu/<device> is the CPU time of this thread to hand one frame
// over (raster: draw into the backing store and flush it; X Present: draw
// into the shared pixmap and queue it for the next refresh, without the
// wait for its confirmation): cpu_p50_us, cpu_p99_us. Target: X Present ≤
// 1.0 × raster. The canvas is composed once, before, in both.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "display/display_window.h"
#include "platform/application.h"
#include "platform/gfx_device.h"
#include "platform/system.h"
#include "sample_screen.h"
#include "tests/unit/hooks.h"

namespace {

// The experiment window over the whole screen, showing a probe-like screen:
// two pictures' worth of colour and a symbol.
enum Device { kOpenGl, kRaster, kPresent };
const char* const kDeviceNames[] = {"opengl", "raster", "present"};

class Display {
 public:
  explicit Display(Device device) {
    if (device != kOpenGl) platform::testing::SetUnavailableDeviceKinds({platform::DeviceKind::OpenGl});
    platform::testing::SetServerWithoutPresent(device != kPresent);
    m_ready = Open() && ComposeSampleScreen(m_wnd);
    platform::testing::SetUnavailableDeviceKinds({});
    platform::testing::SetServerWithoutPresent(false);
    const std::string expected = device == kOpenGl ? "OpenGL" : device == kRaster ? "raster" : "X Present";
    m_ready = m_ready && m_wnd.m_device->Description().starts_with(expected);
  }
  ~Display() {
    if (m_wnd.HasWindow()) m_wnd.Destroy();
  }
  bool Ready() const { return m_ready; }
  DisplayWindow& Wnd() { return m_wnd; }

 private:
  bool Open() {
    const platform::Rect screen = platform::ScreenRect();
    if (!m_wnd.CreateSurface("BrenzilWindow", "Experiment Window", screen)) return false;
    m_wnd.ShowFullScreen();
    m_wnd.PaintNow();
    return m_wnd.InitDisplay();
  }

  DisplayWindow m_wnd;
  bool m_ready = false;
};

// Makes the display with the benchmark's device (its argument); false, with
// the benchmark skipped, when it cannot be made.
bool OpenDisplay(benchmark::State& state, std::optional<Display>& display) {
  const auto device = static_cast<Device>(state.range(0));
  state.SetLabel(kDeviceNames[device]);
  display.emplace(device);
  if (display->Ready()) return true;
  state.SkipWithError("the display could not be made with this device");
  return false;
}

void BM_PresentCanvas(benchmark::State& state) {
  std::optional<Display> display;
  if (!OpenDisplay(state, display)) return;
  DisplayWindow& wnd = display->Wnd();
  std::vector<std::int64_t> presents, swaps;
  for (auto _ : state) {
    const std::int64_t start = bench::MonotonicNs();
    const bool shown = wnd.PresentCanvas().has_value();
    presents.push_back(bench::MonotonicNs() - start);
    const platform::PresentTimes times = wnd.m_device->LastPresent();
    swaps.push_back(times.completedNs - times.handedOverNs);
    if (!shown) state.SkipWithError("nothing was shown");
  }
  state.counters["p50_us"] = bench::PercentileUs(presents, 0.5);
  state.counters["p99_us"] = bench::PercentileUs(presents, 0.99);
  state.counters["swap_p50_us"] = bench::PercentileUs(swaps, 0.5);
  state.counters["swap_p99_us"] = bench::PercentileUs(swaps, 0.99);
}
BENCHMARK(BM_PresentCanvas)->Arg(kOpenGl)->Arg(kRaster)->Arg(kPresent)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_UploadCanvas(benchmark::State& state) {
  std::optional<Display> display;
  if (!OpenDisplay(state, display)) return;
  TextureTable& table = display->Wnd().m_textures;
  for (auto _ : state) {
    table.LockTexture(0);
    table.UnlockTexture(0);  // uploads the canvas
  }
}
BENCHMARK(BM_UploadCanvas)->Arg(kOpenGl)->Arg(kRaster)->Arg(kPresent)->Unit(benchmark::kMicrosecond);

std::int64_t ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void BM_HandOverCpu(benchmark::State& state) {
  std::optional<Display> display;
  if (!OpenDisplay(state, display)) return;
  const bool present = state.range(0) == kPresent;
  DisplayWindow& wnd = display->Wnd();
  std::vector<std::int64_t> cpu;
  for (auto _ : state) {
    const std::int64_t start = ThreadCpuNs();
    // The next refresh: one after the last one confirmed is already past.
    const bool handed = present ? wnd.QueueCanvas(wnd.LastPresent().msc + 1) : wnd.PresentCanvas().has_value();
    cpu.push_back(ThreadCpuNs() - start);
    if (!handed) state.SkipWithError("nothing was handed over");
    state.PauseTiming();
    while (!wnd.QueuedCanvasShown()) {
    }
    state.ResumeTiming();
  }
  state.counters["cpu_p50_us"] = bench::PercentileUs(cpu, 0.5);
  state.counters["cpu_p99_us"] = bench::PercentileUs(cpu, 0.99);
}
BENCHMARK(BM_HandOverCpu)->Arg(kRaster)->Arg(kPresent)->Iterations(300)->Unit(benchmark::kMicrosecond);

std::int64_t ProcessCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The process's CPU time per presented frame, each queued for the next
// refresh and waited for without spinning, the completions thread's work
// included: cpu_per_frame_us, against bench_present_wayland's BM_CpuPerFrame.
void BM_CpuPerFrame(benchmark::State& state) {
  std::optional<Display> display;
  if (!OpenDisplay(state, display)) return;
  DisplayWindow& wnd = display->Wnd();
  std::int64_t frames = 0;
  const std::int64_t start = ProcessCpuNs();
  for (auto _ : state) {
    if (!wnd.QueueCanvas(wnd.LastPresent().msc + 1)) state.SkipWithError("nothing was handed over");
    while (!wnd.QueuedCanvasShown()) platform::PauseFor(std::chrono::milliseconds(1));
    ++frames;
  }
  state.counters["cpu_per_frame_us"] =
      static_cast<double>(ProcessCpuNs() - start) / static_cast<double>(frames) / 1000.0;
}
BENCHMARK(BM_CpuPerFrame)->Arg(kPresent)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarksAsApplication(argc, argv); }
