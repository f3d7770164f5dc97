// The Wayland device on a compositor that gives presentation feedback
// (scripts/run-benchmarks.sh runs it under the tests' scripted compositor:
// a 60 Hz blank, hardware flags), in a full-screen experiment window.
//
//   BM_TriggerAtFeedback/busy  a frame queued for the refresh after next
//       with the trigger byte as its onset action, which the device's own
//       thread runs when the compositor's "presented" reaches it; the
//       machine as it is (busy 0) or both cores kept busy (busy 1).
//       Counters: heard_p50_us, heard_p99_us: from the feedback reaching
//       that thread (the action's start) to the byte handed to the port, a
//       pseudo-terminal standing in for the trigger box (target p99 ≤ 100 µs,
//       idle and busy); presented_p50_us, presented_p99_us: from the
//       compositor's presentation time to the byte, the compositor's own
//       delay included.
//   BM_CpuPerFrame  frames presented one after another, each confirmed:
//       cpu_per_frame_us, the process's CPU time (the drawing thread and the
//       completions thread together) per presented frame, and
//       handover_cpu_p50_us / _p99_us, the drawing thread's CPU to hand one
//       frame over. bench_present_x11's BM_CpuPerFrame measures the X
//       Present device on the same canvas.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bench_support.h"
#include "display/display_window.h"
#include "experiment/trial/trigger_port.h"
#include "platform/gfx_device.h"
#include "platform/system.h"
#include "platform/timed_section.h"
#include "sample_screen.h"
#include "tests/unit/pseudo_terminal.h"

namespace {

std::int64_t CpuNs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The experiment window over the whole screen, showing a probe-like screen,
// on the Wayland device.
class Display {
 public:
  Display() {
    const platform::Rect screen = platform::ScreenRect();
    m_ready = m_wnd.CreateSurface("BrenzilWindow", "Experiment Window", screen);
    if (!m_ready) return;
    m_wnd.ShowFullScreen();
    m_wnd.PaintNow();
    m_ready =
        m_wnd.InitDisplay() && ComposeSampleScreen(m_wnd) && m_wnd.m_device->Kind() == platform::DeviceKind::Wayland;
  }
  ~Display() {
    if (m_wnd.HasWindow()) m_wnd.Destroy();
  }
  bool Ready() const { return m_ready; }
  DisplayWindow& Wnd() { return m_wnd; }

 private:
  DisplayWindow m_wnd;
  bool m_ready = false;
};

void BM_TriggerAtFeedback(benchmark::State& state) {
  Display display;
  PseudoTerminal box;
  TriggerSettings settings;
  settings.port = box.Device();
  const std::unique_ptr<TriggerPort> port = OpenTriggerPort(settings).port;
  if (!display.Ready() || !box.Ready() || port == nullptr) {
    state.SkipWithError("no Wayland device, or the pseudo-terminal could not be a trigger port");
    return;
  }
  DisplayWindow& wnd = display.Wnd();
  std::optional<bench::Spinner> busy[2];
  if (state.range(0) != 0) {
    busy[0].emplace();
    busy[1].emplace();
  }
  std::vector<std::int64_t> fromHeard, fromPresented;
  // As the experiment runs its trials: the completions thread at real-time
  // priority where the system allows it.
  BeginTimedSection();
  for (auto _ : state) {
    state.PauseTiming();
    wnd.PresentCanvas();
    state.ResumeTiming();
    std::int64_t heard = platform::kUnknownTime, written = platform::kUnknownTime;
    wnd.RunAtNextOnset([&heard, &written, &port] {
      heard = bench::MonotonicNs();
      if (port->Send(Marker::Picture) != kNoTrigger) written = bench::MonotonicNs();
    });
    if (!wnd.QueueCanvas(wnd.LastPresent().msc + 2)) {
      state.SkipWithError("the frame could not be queued");
      break;
    }
    while (!wnd.QueuedCanvasShown()) {
    }
    const std::int64_t presented = wnd.LastPresent().completedNs;
    if (presented == platform::kUnknownTime || written == platform::kUnknownTime || !box.ReadOne()) {
      state.SkipWithError("a frame was not confirmed, or its trigger byte was lost");
      break;
    }
    fromHeard.push_back(written - heard);
    fromPresented.push_back(written - presented);
  }
  EndTimedSection();
  bench::ReportPercentiles(state, "heard", fromHeard);
  bench::ReportPercentiles(state, "presented", fromPresented);
}
BENCHMARK(BM_TriggerAtFeedback)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_CpuPerFrame(benchmark::State& state) {
  Display display;
  if (!display.Ready()) {
    state.SkipWithError("no Wayland device");
    return;
  }
  DisplayWindow& wnd = display.Wnd();
  std::vector<std::int64_t> handOver;
  std::int64_t frames = 0;
  // A first frame counted: the refresh to aim at is known from it.
  wnd.PresentCanvas();
  const std::int64_t processStart = CpuNs(CLOCK_PROCESS_CPUTIME_ID);
  for (auto _ : state) {
    const std::int64_t start = CpuNs(CLOCK_THREAD_CPUTIME_ID);
    // The next refresh: one after the last one confirmed is already past.
    const bool handed = wnd.QueueCanvas(wnd.LastPresent().msc + 1);
    handOver.push_back(CpuNs(CLOCK_THREAD_CPUTIME_ID) - start);
    if (!handed) state.SkipWithError("nothing was handed over");
    // Waited for without spinning, so that the process's CPU is the frame's.
    while (!wnd.QueuedCanvasShown()) platform::PauseFor(std::chrono::milliseconds(1));
    ++frames;
  }
  state.counters["cpu_per_frame_us"] =
      static_cast<double>(CpuNs(CLOCK_PROCESS_CPUTIME_ID) - processStart) / static_cast<double>(frames) / 1000.0;
  bench::ReportPercentiles(state, "handover_cpu", handOver);
}
BENCHMARK(BM_CpuPerFrame)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarksAsApplication(argc, argv); }
