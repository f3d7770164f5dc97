// What the benchmarks share: the clock they measure with, percentiles of
// their samples, other work that keeps a core busy, and running them inside
// the application, with the window system started as the program starts it.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/application.h"
#include "platform/monotonic_clock.h"

namespace bench {

using platform::MonotonicNs;

// The sample at `fraction` (0 the smallest, 1 the largest), in microseconds.
inline double PercentileUs(std::vector<std::int64_t> samplesNs, double fraction) {
  if (samplesNs.empty()) return 0.0;
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(samplesNs.size() - 1));
  std::nth_element(samplesNs.begin(), samplesNs.begin() + static_cast<std::ptrdiff_t>(at), samplesNs.end());
  return static_cast<double>(samplesNs[at]) / 1000.0;
}

// The samples' median, 99th percentile and largest, in microseconds, as
// the counters PREFIX_p50_us, PREFIX_p99_us and PREFIX_max_us.
inline void ReportPercentiles(benchmark::State& state, const char* prefix, const std::vector<std::int64_t>& ns) {
  const std::string name(prefix);
  state.counters[name + "_p50_us"] = PercentileUs(ns, 0.5);
  state.counters[name + "_p99_us"] = PercentileUs(ns, 0.99);
  state.counters[name + "_max_us"] = PercentileUs(ns, 1.0);
}

// Keeps a core busy for as long as it lives, as other work on the machine
// would: a thread of ordinary priority that never sleeps.
class Spinner {
 public:
  Spinner()
      : m_thread([this] {
          while (!m_stop.load(std::memory_order_relaxed)) {
          }
        }) {}
  ~Spinner() {
    m_stop.store(true);
    m_thread.join();
  }

 private:
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// Runs the benchmarks in place of the application's loop; returns the
// program's exit code. For benchmarks that need windows.
inline int RunBenchmarksAsApplication(int argc, char** argv) {
  class BenchApp : public platform::Application {
   public:
    BenchApp(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}
    bool Start() override {
      benchmark::Initialize(&m_argc, m_argv);
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
      return false;
    }

   private:
    int& m_argc;
    char** m_argv;
  };
  BenchApp app(argc, argv);
  return platform::RunApplication(app, argc, argv);
}

}  // namespace bench
