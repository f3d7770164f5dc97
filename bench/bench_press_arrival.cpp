// A press on a Wayland desktop, from the compositor's send to the stamp of
// the program's arrival listener: a compositor of the benchmark's own, on a
// thread of this process (platform::testing::SeatCompositor), sends button
// presses to the listener's pointer, which its thread hears on its own
// event queue.
//
//   BM_PressStamped/busy  one press at a time, each with an event time on
//       no clock the listener believes (so that the stamp is the arrival):
//       sent_p50_us, sent_p99_us, from the moment the compositor sent the
//       press to the listener's stamp (target p99 ≤ 1 ms); the machine as
//       it is (busy 0) or two cores kept busy (busy 1).
#include <benchmark/benchmark.h>
#include <linux/input-event-codes.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "bench_support.h"
#include "platform/wayland/wayland_seams.h"

namespace {

void BM_PressStamped(benchmark::State& state) {
  platform::testing::SeatCompositor compositor;
  if (!compositor.Listening()) {
    state.SkipWithError("the listener found no seat");
    return;
  }
  std::optional<bench::Spinner> busy[2];
  if (state.range(0) != 0) {
    busy[0].emplace();
    busy[1].emplace();
  }
  std::vector<std::int64_t> fromSend;
  // Event times far ahead of CLOCK_MONOTONIC: read as another clock's.
  std::uint32_t time = static_cast<std::uint32_t>(bench::MonotonicNs() / 1'000'000) + 100'000'000;
  for (auto _ : state) {
    ++time;
    const std::int64_t sent = compositor.SendButton(BTN_LEFT, true, time);
    std::optional<std::int64_t> stamp;
    while (!(stamp = platform::testing::HeardButton(1, true, time))) {
    }
    fromSend.push_back(*stamp - sent);
  }
  state.counters["sent_p50_us"] = bench::PercentileUs(fromSend, 0.5);
  state.counters["sent_p99_us"] = bench::PercentileUs(fromSend, 0.99);
}
BENCHMARK(BM_PressStamped)->ArgName("busy")->Arg(0)->Arg(1)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
