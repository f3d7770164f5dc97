// The report's reading of a results file with the timing log beside it, on
// any bytes: the input is the results file, a NUL byte, then the log. The
// log's lab studies are what the results file is read with, as the report
// reads them. The log fails only with a problem named, and its rows tell of
// an experiment only through the trials the results file holds: the timing
// summary counts no row, and finds none, for a trial the file lacks.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "report/experiment_analysis.h"
#include "report/results_reader.h"
#include "report/timing_log_reader.h"
#include "report/timing_summary.h"

namespace {

// The trials of the experiment that have a row of the log.
std::size_t TrialsWithRows(const report::Experiment& experiment, const report::TimingLogContents& log) {
  std::set<int> trials;
  for (const report::ResultLine& line : experiment.trials) trials.insert(line.Trial);
  std::set<int> found;
  for (const report::TimingRow& row : log.rows) {
    if (row.subject == experiment.subject && row.date == experiment.date && row.time == experiment.time &&
        trials.contains(row.trial)) {
      found.insert(row.trial);
    }
  }
  return found.size();
}

void CheckSummary(const report::Experiment& experiment, const report::TimingLogContents& log) {
  const report::Analysis analysis = report::Analyse(experiment, report::CleaningLimits{});
  const report::TimingSummary summary = report::SummariseTiming(experiment, analysis, log);
  const std::size_t rows = TrialsWithRows(experiment, log);
  FuzzRequire(summary.found == (rows > 0), "the log is found for an experiment by the trials the file holds");
  if (!summary.found) return;
  FuzzRequire(
      static_cast<std::size_t>(summary.picCount) <= rows && static_cast<std::size_t>(summary.framesCount) <= rows,
      "the summary counts only rows of the file's trials");
  FuzzRequire(summary.pictureMs == experiment.study.intervals.pictureMs, "the summary takes the experiment's study");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  if (split == std::string_view::npos) return 0;
  const std::string_view resultsBytes = input.substr(0, split);
  const std::string_view logBytes = input.substr(split + 1);
  const report::TimingLogContents log = report::ReadTimingLog(logBytes);
  FuzzRequire(!logBytes.empty() || !log.problems.empty(), "an empty log is a problem");
  for (const report::ReadProblem& problem : log.problems) {
    FuzzRequire(!problem.message.empty(), "a problem of the log is named");
  }
  const report::StudyOutlines studies = report::StudiesOf(log);
  for (const report::TimingRow& row : log.rows) {
    if (!row.study) continue;
    const auto study = studies.find({row.subject, row.date, row.time});
    FuzzRequire(study != studies.end(), "each lab study of the log is among its studies");
  }
  const report::ResultsFileContents contents = report::ReadResults(resultsBytes, studies);
  // The report reads the log with a file only when both read whole.
  if (!contents.problems.empty() || !log.problems.empty()) return 0;
  for (const report::Experiment& experiment : contents.experiments) {
    const auto study = studies.find({experiment.subject, experiment.date, experiment.time});
    FuzzRequire(experiment.study == (study == studies.end() ? BuiltInStudyOutline() : study->second),
                "an experiment is read with the study its log names");
    CheckSummary(experiment, log);
  }
  return 0;
}
