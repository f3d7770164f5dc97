// What the set-up dialog reads again at every key typed into the subject ID:
// the history of that subject's results file (a subject tested 100 times
// over a study, 80 lines each), and what a timing log's append reads first:
// the log's form, from its header. Target: each well under a frame (16 ms),
// so that typing never lags and an experiment's end does not wait on it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "experiment/files/results_file.h"
#include "experiment/files/results_history.h"
#include "experiment/files/timing_log.h"
#include "tests/unit/temp_dir.h"

namespace {

constexpr int kExperiments = 100;
constexpr int kTrials = 80;

// A results file of kExperiments experiments, a minute apart.
std::string ResultsFile() {
  std::string file(kResultsHeader);
  file += "\r\n";
  for (int experiment = 0; experiment < kExperiments; ++experiment) {
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:00", 9 + experiment / 60, experiment % 60);
    for (int trial = 1; trial <= kTrials; ++trial)
      file += "K01,2026/12/16," + std::string(time) + "," + std::to_string(trial) +
              ",Critical, 3, Sweet,Animal,a,b,1,1,402,0\r\n";
  }
  return file;
}

void BM_ResultsHistoryOfAFileOf100Experiments(benchmark::State& state) {
  const TempWorkingDir folder(std::filesystem::temp_directory_path(), "brenzil-bench-facts-");
  std::ofstream("K01.csv", std::ios::binary) << ResultsFile();
  for (auto _ : state) benchmark::DoNotOptimize(ResultsHistoryOf("K01"));
  state.counters["lines"] = kExperiments * kTrials;
}
BENCHMARK(BM_ResultsHistoryOfAFileOf100Experiments)->Unit(benchmark::kMillisecond);

void BM_TimingLogFormOfALogOf100Experiments(benchmark::State& state) {
  const TempWorkingDir folder(std::filesystem::temp_directory_path(), "brenzil-bench-facts-");
  std::string log(kTimingLogHeader);
  log += "\r\n";
  const std::string line(260, 'x');
  for (int i = 0; i < kExperiments * kTrials; ++i) log += line + "\r\n";
  std::ofstream("K01-timing.csv", std::ios::binary) << log;
  for (auto _ : state) benchmark::DoNotOptimize(TimingLogFormOf("K01-timing.csv"));
  state.counters["bytes"] = static_cast<double>(log.size());
}
BENCHMARK(BM_TimingLogFormOfALogOf100Experiments)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
