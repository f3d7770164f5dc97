/*
 * Condenses the trial table and the save result into one status line. OutcomeOf counts answers and
 * finds where the trials stopped; OutcomeLine then picks the wording for a stop in practice, a
 * stop in a trial or a full run, and names the two files in the last two cases.
 */
#include "experiment/session/experiment_outcome.h"

#include <filesystem>

#include "experiment/files/results_file.h"
#include "experiment/files/timing_log.h"
#include "platform/translation.h"

namespace {

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// One file of the experiment: its name, or what became of its lines.
std::string FileTold(const LinesWritten& written, const std::string& namedFile) {
  // A dated file is told with both names, the one written and, in brackets, the one that could not
  // be. Nowhere leaves the switch for the journal message below.
  switch (written.place) {
    case LinesWritten::Place::NamedFile: return FileName(written.path);
    case LinesWritten::Place::DatedFile:
      return platform::Tr("%1（%2 に書き込めませんでした）", {FileName(written.path), namedFile});
    case LinesWritten::Place::Nowhere: break;
  }
  return platform::Tr("%1 は書き込めず、ジャーナルに残してあります", {namedFile});
}

std::string FilesTold(const ExperimentOutcome& outcome) {
  return FileTold(outcome.saved.results, outcome.resultsBase + ".csv") + ", " +
         FileTold(outcome.saved.timing, outcome.resultsBase + kTimingLogSuffix + ".csv");
}

}  // namespace

ExperimentOutcome OutcomeOf(const RunningExperiment& experiment, bool practised, const SavedExperiment& saved) {
  const TrialTable& trials = experiment.trials;
  ExperimentOutcome outcome{
      experiment.subject, experiment.resultsBase, static_cast<int>(trials.size()), 0, 0, !practised, saved};
  for (std::size_t i = 0; i < trials.size(); ++i) {
    // A Resp of -1 means no answer. Only the first such trial sets stoppedAt: with answers in
    // trials[0] to trials[21] and none in trials[22], stoppedAt is 23 and answered is 22.
    if (trials[i].Resp != -1) {
      ++outcome.answered;
    } else if (outcome.stoppedAt == 0) {
      outcome.stoppedAt = static_cast<int>(i) + 1;
    }
  }
  // After a stop in practice the whole table is unanswered, so the loop has set stoppedAt to 1 for
  // a trial that never began.
  if (!practised) outcome.stoppedAt = 0;
  return outcome;
}

std::string OutcomeLine(const ExperimentOutcome& outcome) {
  if (outcome.stoppedInPractice)
    return platform::Tr("%1: 練習中に Esc で中止しました（本番の試行は行っていません）", {outcome.subject});
  const std::string trials = std::to_string(outcome.trials);
  const std::string answered = std::to_string(outcome.answered);
  if (outcome.stoppedAt != 0)
    return platform::Tr("%1: 試行 %2（全 %3 試行）で Esc により中止、回答 %4 — %5",
                        {outcome.subject, std::to_string(outcome.stoppedAt), trials, answered, FilesTold(outcome)});
  return platform::Tr("%1: %2 試行、回答 %3 — %4", {outcome.subject, trials, answered, FilesTold(outcome)});
}
