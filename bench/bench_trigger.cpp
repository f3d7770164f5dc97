// The trigger byte at an onset, through a pseudo-terminal standing in for
// the trigger box: from the moment a present has returned until the code
// byte was handed to the port (TriggerPort::Send returned, the byte in the
// driver), over many onsets; and until it arrived at the other end.
//   BM_TriggerAtOnset  handed_p50/p99_us: present returned → write(2) done
//                      arrived_p50/p99_us: present returned → the box read it
// Counters in microseconds.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "experiment/trial/trigger_port.h"
#include "platform/text_raster.h"
#include "tests/unit/pseudo_terminal.h"

namespace {

using bench::MonotonicNs;
using bench::PercentileUs;

void BM_TriggerAtOnset(benchmark::State& state) {
  PseudoTerminal box;
  TriggerSettings settings;
  settings.port = box.Device();
  const std::unique_ptr<TriggerPort> port = OpenTriggerPort(settings).port;
  if (!box.Ready() || port == nullptr) {
    state.SkipWithError("the pseudo-terminal could not be opened as a trigger port");
    return;
  }
  std::vector<std::int64_t> handed, arrived;
  for (auto _ : state) {
    const std::int64_t presentReturned = MonotonicNs();
    const bool written = port->Send(Marker::Picture) != kNoTrigger;
    handed.push_back(MonotonicNs() - presentReturned);
    const bool read = box.ReadOne();
    arrived.push_back(MonotonicNs() - presentReturned);
    if (!written || !read) state.SkipWithError("a trigger byte was lost");
  }
  bench::ReportPercentiles(state, "handed", handed);
  bench::ReportPercentiles(state, "arrived", arrived);
}
BENCHMARK(BM_TriggerAtOnset)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The port is opened through the window system's library: an application
  // object of its own, headless.
  platform::HeadlessTextContext application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
