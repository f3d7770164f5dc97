// The cost of one PeekMessage on an empty queue, headless (Qt's offscreen
// platform). Every busy wait of a trial calls it in a loop, so that the waits
// notice input while they poll the clock. Target: at most 2 µs a call.
#include <benchmark/benchmark.h>

#include "platform/message_queue.h"
#include "tests/unit/hooks.h"

namespace {

void BM_PeekMessageEmptyQueue(benchmark::State& state) {
  platform::QueuedMessage msg;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  }
}
BENCHMARK(BM_PeekMessageEmptyQueue);

}  // namespace

int main(int argc, char** argv) {
  platform::testing::StartHeadlessApplication(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
