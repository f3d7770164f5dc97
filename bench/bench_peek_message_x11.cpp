// PeekMessage on an X11 display (run under Xvfb), with the program's frame
// shown and focused:
//   EmptyQueue   the cost of one call when nothing waits. Every busy wait of a
//                trial calls it in a loop. Target: at most 2 µs a call.
//   KeyLatency   a key injected through XTest (as the marker keys are), until
//                a busy loop of PeekMessage takes its WM_KEYDOWN from the
//                queue: what a trial's wait adds to a response. Counters in µs:
//                lat_p50_us, lat_p99_us, lat_max_us.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/frame_window.h"
#include "platform/message_queue.h"
#include "platform/system.h"
#include "platform/testing.h"

namespace {

CFrameWnd* g_frame = nullptr;

std::int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Takes the next message of the range from the frame's queue, polling as a
// trial's wait does; false when none came within a second.
bool PollFor(UINT first, UINT last, MSG& msg) {
  const std::int64_t giveUp = MonotonicNs() + 1'000'000'000;
  while (MonotonicNs() < giveUp) {
    if (PeekMessage(&msg, g_frame, first, last, PM_REMOVE)) return true;
  }
  return false;
}

void DrainQueue() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

void BM_PeekMessageEmptyQueue(benchmark::State& state) {
  DrainQueue();
  MSG msg;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  }
}
BENCHMARK(BM_PeekMessageEmptyQueue);

void BM_KeyLatency(benchmark::State& state) {
  constexpr std::uint8_t kKey = 'S';
  DrainQueue();
  std::vector<double> latenciesUs;
  for (auto _ : state) {
    const std::int64_t sent = MonotonicNs();
    keybd_event(kKey, 0, 0, 0);
    MSG msg;
    if (!PollFor(WM_KEYDOWN, WM_KEYDOWN, msg)) {
      state.SkipWithError("the injected key never reached the frame's queue");
      return;
    }
    latenciesUs.push_back(static_cast<double>(MonotonicNs() - sent) / 1000.0);
    state.PauseTiming();
    keybd_event(kKey, 0, KEYEVENTF_KEYUP, 0);
    PollFor(WM_KEYUP, WM_KEYUP, msg);
    DrainQueue();
    state.ResumeTiming();
  }
  state.counters["lat_p50_us"] = Percentile(latenciesUs, 0.50);
  state.counters["lat_p99_us"] = Percentile(latenciesUs, 0.99);
  state.counters["lat_max_us"] = *std::max_element(latenciesUs.begin(), latenciesUs.end());
}
BENCHMARK(BM_KeyLatency)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  platform::testing::StartHeadlessApplication(argc, argv);
  static const MenuResource kNoMenu{0, {}};
  CFrameWnd frame;
  frame.Create("", "PeekMessage benchmark", WS_CAPTION | WS_SYSMENU,
               RECT{0, 0, GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES)}, nullptr, kNoMenu);
  frame.ShowWindow(SW_SHOWMAXIMIZED);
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
