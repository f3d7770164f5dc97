// How closely the millisecond clock follows real time over a picture interval:
// Reset, poll until Ticks() reaches 3000, as a trial does, and compare the time
// that passed on CLOCK_MONOTONIC with 3000 ms. One iteration is one interval.
//
// Counters, in microseconds of (time passed − 3000 ms):
//   err_p50_us      median error (its sign shows a bias: negative = too short)
//   abs_err_p99_us  99th percentile of the error's size
//   abs_err_max_us  largest error's size
//
// "TickAligned" resets right after a tick, which measures the clock itself:
// its drift and how late its events come. "AnyPhase" resets at a random
// moment between two ticks, as a picture onset does: the first tick then comes
// sooner than 1 ms after the reset, so the interval is shorter by a uniform
// 0–1 ms — the resolution of a 1 ms count, not a fault of the clock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "bench_support.h"
#include "input/ms_timer.h"

namespace {

constexpr std::int32_t kIntervalTicks = 3000;
constexpr std::int64_t kIntervalNs = std::int64_t{kIntervalTicks} * 1'000'000;

using bench::MonotonicNs;
using bench::PercentileUs;

void SpinFor(std::int64_t ns) {
  const std::int64_t until = MonotonicNs() + ns;
  while (MonotonicNs() < until) {
  }
}

void WaitForNextTick() {
  const std::int32_t seen = g_msTimer.Ticks();
  while (g_msTimer.Ticks() == seen) {
  }
}

void ReportErrors(benchmark::State& state, const std::vector<std::int64_t>& errorsNs) {
  std::vector<std::int64_t> sizes(errorsNs.size());
  std::transform(errorsNs.begin(), errorsNs.end(), sizes.begin(), [](std::int64_t e) { return e < 0 ? -e : e; });
  state.counters["err_p50_us"] = PercentileUs(errorsNs, 0.50);
  state.counters["abs_err_p99_us"] = PercentileUs(sizes, 0.99);
  state.counters["abs_err_max_us"] = PercentileUs(sizes, 1.0);
}

enum class Phase { TickAligned, Any };
enum class Load { Idle, OtherCoreBusy };

void BM_PictureInterval(benchmark::State& state, Phase phase, Load load) {
  if (!g_msTimer.Start(nullptr)) {
    state.SkipWithError("the clock could not start");
    return;
  }
  std::optional<bench::Spinner> spinner;
  if (load == Load::OtherCoreBusy) spinner.emplace();
  std::mt19937 random(12345);
  std::uniform_int_distribution<std::int64_t> phaseNs(0, 999'999);
  std::vector<std::int64_t> errorsNs;

  for (auto _ : state) {
    WaitForNextTick();
    if (phase == Phase::Any) SpinFor(phaseNs(random));
    g_msTimer.Reset();
    const std::int64_t start = MonotonicNs();
    while (g_msTimer.Ticks() < kIntervalTicks) {
    }
    const std::int64_t end = MonotonicNs();
    errorsNs.push_back(end - start - kIntervalNs);
  }

  spinner.reset();
  g_msTimer.Stop();
  ReportErrors(state, errorsNs);
}

constexpr int kRuns = 20;

BENCHMARK_CAPTURE(BM_PictureInterval, TickAligned_Idle, Phase::TickAligned, Load::Idle)
    ->Iterations(kRuns)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PictureInterval, TickAligned_OtherCoreBusy, Phase::TickAligned, Load::OtherCoreBusy)
    ->Iterations(kRuns)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PictureInterval, AnyPhase_Idle, Phase::Any, Load::Idle)
    ->Iterations(kRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
