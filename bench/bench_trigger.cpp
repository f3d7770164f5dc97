// The trigger byte at an onset, through a pseudo-terminal standing in for
// the trigger box: from the moment a present has returned until the code
// byte was handed to the port (SendTrigger returned, the byte in the
// driver), over many onsets; and until it arrived at the other end.
//   BM_TriggerAtOnset  handed_p50/p99_us: present returned → write(2) done
//                      arrived_p50/p99_us: present returned → the box read it
// Counters in microseconds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "experiment/trigger_port.h"
#include "platform/text_raster.h"

namespace {

using bench::MonotonicNs;
using bench::PercentileUs;

// The box's side of a pseudo-terminal pair, raw; the program opens the path.
struct TriggerBox {
  TriggerBox() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    device = ptsname(master);
    termios raw{};
    tcgetattr(master, &raw);
    cfmakeraw(&raw);
    tcsetattr(master, TCSANOW, &raw);
  }
  ~TriggerBox() {
    if (master >= 0) close(master);
  }
  bool ReadOne() {
    pollfd ready{master, POLLIN, 0};
    unsigned char byte = 0;
    return poll(&ready, 1, 1000) > 0 && read(master, &byte, 1) == 1;
  }
  int master = -1;
  std::string device;
};

void Report(benchmark::State& state, const char* prefix, const std::vector<std::int64_t>& ns) {
  const std::string name(prefix);
  state.counters[name + "_p50_us"] = PercentileUs(ns, 0.5);
  state.counters[name + "_p99_us"] = PercentileUs(ns, 0.99);
  state.counters[name + "_max_us"] = PercentileUs(ns, 1.0);
}

void BM_TriggerAtOnset(benchmark::State& state) {
  TriggerBox box;
  TriggerSettings settings;
  settings.port = box.device;
  if (box.master < 0 || !OpenTriggerPort(settings)) {
    state.SkipWithError("the pseudo-terminal could not be opened as a trigger port");
    return;
  }
  std::vector<std::int64_t> handed, arrived;
  for (auto _ : state) {
    const std::int64_t presentReturned = MonotonicNs();
    const bool written = SendTrigger(Marker::Picture) != kNoTrigger;
    handed.push_back(MonotonicNs() - presentReturned);
    const bool read = box.ReadOne();
    arrived.push_back(MonotonicNs() - presentReturned);
    if (!written || !read) state.SkipWithError("a trigger byte was lost");
  }
  CloseTriggerPort();
  Report(state, "handed", handed);
  Report(state, "arrived", arrived);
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
