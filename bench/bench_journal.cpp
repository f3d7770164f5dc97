// Writing the journal after a trial, exactly as the driver does once the
// blank screen after an answer is up (JournalFinishedTrials): the
// experiment's state with its 80 records and stamps encoded (about 10 KB)
// into the journal's other slot, in place, and its data synced: one flush of
// the disk. It runs in a fresh folder under the current one, so it measures
// the disk the program's own folder is on (not tmpfs, unless that is where
// it runs). Target: p99 ≤ 5 ms; it runs inside the blank (1000 ms by
// default), whose length counts from its onset, so only a write longer than
// the blank would delay the next fixation.
//
// Counters, in microseconds: p50_us, p99_us, max_us of one write.
// BM_EncodeJournal is the encoding alone, to show where the time goes.
//
// BM_NoteBeforeAppend is what the end of an experiment adds before its
// lines are appended: reading the subject's results file whole for its
// CRC-32, for a file that already holds 1, 10 or 100 experiments (about 7 KB
// each). No target: it runs once per experiment, after the trials.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "experiment/design/random_generator.h"
#include "experiment/design/stimulus_catalogue.h"
#include "experiment/design/trial_list.h"
#include "experiment/design/trial_record.h"
#include "experiment/design/trial_timing.h"
#include "experiment/files/append_note.h"
#include "experiment/files/csv_append.h"
#include "experiment/files/journal.h"
#include "experiment/files/results_file.h"
#include "experiment/session/experiment_journal.h"
#include "experiment/session/running_experiment.h"
#include "tests/unit/temp_dir.h"

namespace {

// An experiment in the middle: trials answered and stamped.
RunningExperiment ExperimentInTheMiddle() {
  RandomGenerator generator;
  generator.Seed(1);
  TrialTable trials;
  BuildTrialTable(g_catalogue, generator, trials);
  RunningExperiment experiment("K01", false, {}, {}, trials);
  for (std::size_t p = 0; p < kTrialCount; ++p) {
    experiment.trials[p].Resp = static_cast<std::int32_t>(p % 2);
    experiment.trials[p].RT = static_cast<std::int32_t>(400 + p);
    const std::int64_t base = 5'000'000'000'000 + static_cast<std::int64_t>(p) * 4'500'000'000;
    experiment.timings[p] = {base, base + 1, base + 2, base + 3, base + 4, base + 5, base + 6, base + 7};
  }
  experiment.display = {"OpenGL llvmpipe (LLVM 15.0.6, 256 bits)", true, 16.6667};
  return experiment;
}

// A fresh folder under the current one, made current for as long as it lives.
class FolderOnThisDisk : public TempWorkingDir {
 public:
  FolderOnThisDisk() : TempWorkingDir(std::filesystem::current_path(), "bench-journal-") {}
};

void BM_WriteJournalAfterTrial(benchmark::State& state) {
  const FolderOnThisDisk folder;
  RunningExperiment experiment = ExperimentInTheMiddle();
  std::vector<std::int64_t> samples;
  int trial = 0;
  for (auto _ : state) {
    const std::int64_t start = bench::MonotonicNs();
    JournalFinishedTrials(experiment, trial % kTrialCount + 1);
    samples.push_back(bench::MonotonicNs() - start);
    ++trial;
  }
  state.counters["p50_us"] = bench::PercentileUs(samples, 0.50);
  state.counters["p99_us"] = bench::PercentileUs(samples, 0.99);
  state.counters["max_us"] = bench::PercentileUs(samples, 1.0);
}
BENCHMARK(BM_WriteJournalAfterTrial)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(1000);

void BM_EncodeJournal(benchmark::State& state) {
  const RunningExperiment experiment = ExperimentInTheMiddle();
  JournalState journal;
  journal.experiment.trials = experiment.trials;
  journal.experiment.timings = experiment.timings;
  journal.experiment.display = experiment.display;
  const std::uint32_t slotSize = SlotSizeFor(journal);
  for (auto _ : state) benchmark::DoNotOptimize(JournalSlot(journal, slotSize));
}
BENCHMARK(BM_EncodeJournal)->Unit(benchmark::kMicrosecond);

void BM_NoteBeforeAppend(benchmark::State& state) {
  const FolderOnThisDisk folder;
  const ExperimentLines results = ResultsFileLines("K01", ExperimentInTheMiddle().trials, WritingTimeOf(0), "K01");
  std::string failure;
  for (std::int64_t experiment = 0; experiment < state.range(0); ++experiment) AppendToCsvFile(results, failure);
  for (auto _ : state) benchmark::DoNotOptimize(NoteBeforeAppend("K01.csv"));
  state.counters["file_kB"] = static_cast<double>(NoteBeforeAppend("K01.csv").Length) / 1024.0;
}
BENCHMARK(BM_NoteBeforeAppend)->Unit(benchmark::kMicrosecond)->Arg(1)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
