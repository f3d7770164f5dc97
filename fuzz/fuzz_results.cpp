// The report's readers on any bytes, as a results file or a timing log could
// hold them: what the results reader accepts are experiments whose trials
// hold only values the program writes, in rising order, and whose analysis
// accounts for every trial; the timing log reader never fails but with a
// problem named.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "report/experiment_analysis.h"
#include "report/results_reader.h"
#include "report/timing_log_reader.h"
#include "report/timing_summary.h"

namespace {

void CheckTrials(const report::Experiment& experiment) {
  FuzzRequire(!experiment.trials.empty(), "an experiment has trials");
  int previous = 0;
  for (const report::ResultLine& trial : experiment.trials) {
    FuzzRequire(trial.Trial > previous, "trial numbers rise within an experiment");
    FuzzRequire(trial.TgtSide == 0 || trial.TgtSide == 1, "the probe is left or right");
    FuzzRequire(trial.Resp >= -1 && trial.Resp <= 1, "an answer is left, right or none");
    FuzzRequire(trial.RT >= 0 && (trial.Error == 0 || trial.Error == 1), "RT and Error as written");
    previous = trial.Trial;
  }
}

void CheckAnalysis(const report::Experiment& experiment, const report::Analysis& analysis) {
  const report::Counts& c = analysis.counts;
  FuzzRequire(c.trials == static_cast<int>(experiment.trials.size()), "every trial is counted");
  FuzzRequire(c.answered + c.unanswered == c.trials && c.correct + c.errors == c.answered, "the counts add up");
  const report::Removed& r = analysis.removed;
  const std::size_t kept = analysis.atSweet.n + analysis.atAnimal.n + analysis.filler.n;
  FuzzRequire(
      kept + static_cast<std::size_t>(r.tooFast + r.tooSlow + r.beyondSd) == static_cast<std::size_t>(c.correct),
      "each correct answer is kept or removed by one rule");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const report::ResultsFileContents contents = report::ReadResults(bytes);
  FuzzRequire(!contents.problems.empty() || !contents.experiments.empty(), "a file without trials is a problem");
  const report::TimingLogContents log = report::ReadTimingLog(bytes);
  for (const report::Experiment& experiment : contents.experiments) {
    CheckTrials(experiment);
    const report::Analysis analysis = report::Analyse(experiment, report::CleaningLimits{});
    CheckAnalysis(experiment, analysis);
    report::SummariseTiming(experiment, analysis, log);
  }
  return 0;
}
