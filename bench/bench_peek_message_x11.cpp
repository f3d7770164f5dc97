// PeekMessage on an X11 display (run under Xvfb), with the program's frame
// shown and focused:
//   EmptyQueue   the cost of one call when nothing waits. Every busy wait of a
//                trial calls it in a loop. Target: at most 2 µs a call.
//   KeyLatency   a key injected through XTest (as the marker keys are), until
//                a busy loop of PeekMessage takes its WM_KEYDOWN from the
//                queue: what a trial's wait adds to a response. Counters in µs:
//                lat_p50_us, lat_p99_us, lat_max_us.
//   PumpMessages/input:0  one pump of a trial's wait (PumpMessages) when
//                nothing waits. Target: ≤ 1.1 × EmptyQueue.
//   PumpMessages/input:1  one pump that dispatches one input message to the
//                experiment window, a button going down or up in turn, posted
//                (and so stamped) just before: what a press costs the wait.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench_support.h"
#include "experiment/trial/message_pump.h"
#include "input/experiment_window.h"
#include "platform/frame_window.h"
#include "platform/message_queue.h"
#include "platform/system.h"
#include "tests/unit/hooks.h"
#include "time/trial_clock.h"

namespace {

platform::FrameWindow* g_frame = nullptr;

using bench::MonotonicNs;
using bench::PercentileUs;

// Takes the next message of the range from the frame's queue, polling as a
// trial's wait does; false when none came within a second.
bool PollFor(UINT first, UINT last, platform::QueuedMessage& msg) {
  const std::int64_t giveUp = MonotonicNs() + 1'000'000'000;
  while (MonotonicNs() < giveUp) {
    if (PeekMessage(&msg, g_frame, first, last, PM_REMOVE)) return true;
  }
  return false;
}

void DrainQueue() {
  platform::QueuedMessage msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

void BM_PeekMessageEmptyQueue(benchmark::State& state) {
  DrainQueue();
  platform::QueuedMessage msg;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  }
}
BENCHMARK(BM_PeekMessageEmptyQueue);

void BM_KeyLatency(benchmark::State& state) {
  constexpr std::uint8_t kKey = 'S';
  DrainQueue();
  std::vector<std::int64_t> latenciesNs;
  for (auto _ : state) {
    const std::int64_t sent = MonotonicNs();
    platform::SendMarkerKey(kKey, true);
    platform::QueuedMessage msg;
    if (!PollFor(WM_KEYDOWN, WM_KEYDOWN, msg)) {
      state.SkipWithError("the injected key never reached the frame's queue");
      return;
    }
    latenciesNs.push_back(MonotonicNs() - sent);
    state.PauseTiming();
    platform::SendMarkerKey(kKey, false);
    PollFor(WM_KEYUP, WM_KEYUP, msg);
    DrainQueue();
    state.ResumeTiming();
  }
  state.counters["lat_p50_us"] = PercentileUs(latenciesNs, 0.50);
  state.counters["lat_p99_us"] = PercentileUs(latenciesNs, 0.99);
  state.counters["lat_max_us"] = PercentileUs(latenciesNs, 1.0);
}
BENCHMARK(BM_KeyLatency)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PumpMessages(benchmark::State& state) {
  const bool withInput = state.range(0) != 0;
  // Made without a display: the pump only needs a window for its messages.
  ExperimentWindow window;
  TrialClock clock;
  const TrialWorld world{window, clock};
  if (!window.CreateSurface("BrenzilWindow", "Experiment Window", platform::Rect{0, 0, 320, 240}, nullptr,
                            platform::Visibility::Hidden)) {
    state.SkipWithError("the experiment window could not be made");
    return;
  }
  DrainQueue();
  bool buttonDown = false;
  for (auto _ : state) {
    if (withInput) {
      window.PostMessage(buttonDown ? WM_LBUTTONUP : WM_LBUTTONDOWN, buttonDown ? 0 : MK_LBUTTON, 0);
      buttonDown = !buttonDown;
    }
    benchmark::DoNotOptimize(PumpMessages(world));
  }
  window.Destroy();
}
BENCHMARK(BM_PumpMessages)->ArgName("input")->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  platform::testing::StartHeadlessApplication(argc, argv);
  static const MenuResource kNoMenu{0, {}};
  platform::FrameWindow frame;
  frame.Create("", "PeekMessage benchmark", platform::ScreenRect(), nullptr, kNoMenu);
  frame.ShowFullScreen();
  frame.SetFocus();
  g_frame = &frame;
  // Let the window appear and take the focus before anything is measured.
  const std::int64_t settled = MonotonicNs() + 300'000'000;
  while (MonotonicNs() < settled) DrainQueue();

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_frame = nullptr;
  return 0;
}
