// The report's resampled figures at their default size: the permutation
// split-half of 5000 splits over 200 experiments of 80 trials (40 kept
// answers with the probe at each category, every trial a critical one: the
// most an experiment can bring), and the bootstrap interval of one such
// experiment's bias. Target for the split-half: 2 s or less.
#include <benchmark/benchmark.h>

#include <vector>

#include "report/bootstrap.h"
#include "report/split_half.h"

namespace {

constexpr int kExperiments = 200;
constexpr int kPerCondition = 40;

// Made-up experiments, each with a bias of its own and RTs 300 to 900 ms.
std::vector<report::ConditionRts> Experiments() {
  report::SeededDraws draws(11);
  std::vector<report::ConditionRts> experiments(kExperiments);
  for (int e = 0; e < kExperiments; ++e) {
    for (int t = 0; t < kPerCondition; ++t) {
      experiments[static_cast<std::size_t>(e)].flagged.push_back(300 + draws.Below(600));
      experiments[static_cast<std::size_t>(e)].other.push_back(300 + e % 50 + draws.Below(600));
    }
  }
  return experiments;
}

void BM_PermutationSplitHalf5000Splits200Experiments(benchmark::State& state) {
  const std::vector<report::ConditionRts> experiments = Experiments();
  for (auto _ : state) {
    benchmark::DoNotOptimize(report::PermutationSplitHalf(experiments, {5000, 1}));
  }
  state.counters["experiments"] = kExperiments;
}
BENCHMARK(BM_PermutationSplitHalf5000Splits200Experiments)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BootstrapInterval5000Draws(benchmark::State& state) {
  const report::ConditionRts experiment = Experiments().front();
  for (auto _ : state) benchmark::DoNotOptimize(report::BootstrapBiasInterval(experiment, {5000, 1}));
}
BENCHMARK(BM_BootstrapInterval5000Draws)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
