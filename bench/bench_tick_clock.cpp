// How closely the millisecond clock follows CLOCK_MONOTONIC over a picture
// interval, and what one look at it costs.
//
// BM_PictureInterval: Reset at a random moment within a millisecond, as a
// picture onset comes, then poll until Ticks() reaches 3000, as a trial does,
// with CLOCK_MONOTONIC read just before and just after Reset and every
// Ticks(). One iteration is one interval. Counters, in microseconds:
//   clock_err_p50_us, clock_abs_err_p99_us
//       the error of Ticks() at 3000: how much later (positive) or earlier
//       (negative) than 3000 ms after Reset the count went from below 3000
//       to 3000, as far as the readings prove it. The readings bound the
//       moment of Reset and the moment of the change; the error is the part
//       of (change − Reset − 3000 ms) that lies outside those bounds, so an
//       exact clock shows 0.
//   window_p99_us
//       how wide those bounds were: the resolution of the error above. It
//       grows when the polling thread itself is descheduled.
//   seen_err_p50_us, seen_abs_err_p99_us
//       the interval as the polling loop saw it (from just after Reset to
//       just after the poll that found 3000, less 3000 ms): what a trial
//       gets, the clock's error and the poller's own delays together.
// Loads: idle; the other core busy. Target: clock_abs_err_p99_us < 1000
// under every load, i.e. the count never lags by a millisecond.
//
// BM_Ticks: one Ticks() of the running clock, against BM_MonotonicClock, one
// read of CLOCK_MONOTONIC, the least it can cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "bench_support.h"
#include "time/trial_clock.h"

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

// The readings of CLOCK_MONOTONIC around one picture interval, in ns.
struct IntervalReadings {
  std::int64_t beforeReset = 0, afterReset = 0;
  std::int64_t beforeLastShort = 0;  // before the last Ticks() below 3000
  std::int64_t afterFirstFull = 0;   // after the first Ticks() of 3000 or more
};

// The part of (change − Reset − 3000 ms) that the readings prove: the change
// came after beforeLastShort and no later than afterFirstFull, the Reset
// between beforeReset and afterReset.
std::int64_t ProvenErrorNs(const IntervalReadings& r) {
  const std::int64_t leastLate = r.beforeLastShort - r.afterReset - kIntervalNs;
  const std::int64_t mostLate = r.afterFirstFull - r.beforeReset - kIntervalNs;
  if (leastLate > 0) return leastLate;
  if (mostLate < 0) return mostLate;
  return 0;
}

IntervalReadings PollOneInterval(TrialClock& clock) {
  IntervalReadings r;
  r.beforeReset = MonotonicNs();
  clock.Reset();
  r.afterReset = MonotonicNs();
  for (;;) {
    const std::int64_t before = MonotonicNs();
    const std::int32_t ticks = clock.Ticks();
    const std::int64_t after = MonotonicNs();
    if (ticks >= kIntervalTicks) {
      r.afterFirstFull = after;
      return r;
    }
    r.beforeLastShort = before;
  }
}

std::vector<std::int64_t> Sizes(const std::vector<std::int64_t>& samples) {
  std::vector<std::int64_t> sizes(samples.size());
  std::transform(samples.begin(), samples.end(), sizes.begin(), [](std::int64_t e) { return e < 0 ? -e : e; });
  return sizes;
}

void Report(benchmark::State& state, const std::vector<IntervalReadings>& intervals) {
  std::vector<std::int64_t> clockErrors, windows, seenErrors;
  for (const IntervalReadings& r : intervals) {
    clockErrors.push_back(ProvenErrorNs(r));
    windows.push_back((r.afterFirstFull - r.beforeLastShort) + (r.afterReset - r.beforeReset));
    seenErrors.push_back(r.afterFirstFull - r.afterReset - kIntervalNs);
  }
  state.counters["clock_err_p50_us"] = PercentileUs(clockErrors, 0.50);
  state.counters["clock_abs_err_p99_us"] = PercentileUs(Sizes(clockErrors), 0.99);
  state.counters["window_p99_us"] = PercentileUs(windows, 0.99);
  state.counters["seen_err_p50_us"] = PercentileUs(seenErrors, 0.50);
  state.counters["seen_abs_err_p99_us"] = PercentileUs(Sizes(seenErrors), 0.99);
}

enum class Load { Idle, OtherCoreBusy };

void BM_PictureInterval(benchmark::State& state, Load load) {
  TrialClock clock;
  clock.Start();
  std::optional<bench::Spinner> spinner;
  if (load == Load::OtherCoreBusy) spinner.emplace();
  std::mt19937 random(12345);
  std::uniform_int_distribution<std::int64_t> phaseNs(0, 999'999);
  std::vector<IntervalReadings> intervals;

  for (auto _ : state) {
    SpinFor(phaseNs(random));
    intervals.push_back(PollOneInterval(clock));
  }

  spinner.reset();
  clock.Stop();
  Report(state, intervals);
}

void BM_Ticks(benchmark::State& state) {
  TrialClock clock;
  clock.Start();
  for (auto _ : state) benchmark::DoNotOptimize(clock.Ticks());
  clock.Stop();
}

void BM_MonotonicClock(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(MonotonicNs());
}

constexpr int kRuns = 20;

BENCHMARK_CAPTURE(BM_PictureInterval, Idle, Load::Idle)
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_PictureInterval, OtherCoreBusy, Load::OtherCoreBusy)
    ->Iterations(kRuns)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Ticks);
BENCHMARK(BM_MonotonicClock);

}  // namespace

BENCHMARK_MAIN();
