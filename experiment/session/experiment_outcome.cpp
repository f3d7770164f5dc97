/*
 * Turns a finished or stopped experiment into one status line for the experimenter. OutcomeOf
 * first condenses the trial records, the save result and the program's ending state into an
 * ExperimentOutcome; OutcomeLine then words it without looking at the experiment again. A stop in
 * practice gets its own sentence, while other endings give the answer count and what became of the
 * results file and the timing log.
 */
#include "experiment/session/experiment_outcome.h"

#include <filesystem>

#include "experiment/files/results_file.h"
#include "experiment/files/timing_log.h"
#include "platform/system.h"
#include "platform/translation.h"

namespace {

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// One file of the experiment: its name, or what became of its lines.
std::string FileTold(const LinesWritten& written, const std::string& namedFile) {
  switch (written.place) {
    case LinesWritten::Place::NamedFile: return FileName(written.path);
    case LinesWritten::Place::DatedFile:
      return platform::Tr("%1（%2 に書き込めませんでした）", {FileName(written.path), namedFile});
    // Leaves the switch for the journal wording below, which holds only because FilesTold has
    // already dealt with unsaved lines.
    case LinesWritten::Place::Nowhere: break;
  }
  return platform::Tr("%1 は書き込めず、ジャーナルに残してあります", {namedFile});
}

// The practice file, when the practice trials went into one.
std::string PracticeFileTold(const ExperimentOutcome& outcome) {
  // The separator belongs to the name, so without a practice file the list starts cleanly with the
  // results file.
  return outcome.practiceFile.empty() ? std::string() : FileName(outcome.practiceFile) + ", ";
}

std::string FilesTold(const ExperimentOutcome& outcome) {
  // Lines that no journal could take are in memory only, and said so.
  if (outcome.saved.unsaved)
    return PracticeFileTold(outcome) +
           platform::Tr("%1 と %2 は書き込めず、答えはメモリにあります（次の実験の前と終了時に、もう一度書き込みます）",
                        {outcome.resultsBase + ".csv", outcome.resultsBase + kTimingLogSuffix + ".csv"});
  return PracticeFileTold(outcome) + FileTold(outcome.saved.results, outcome.resultsBase + ".csv") + ", " +
         FileTold(outcome.saved.timing, outcome.resultsBase + kTimingLogSuffix + ".csv");
}

std::string SubjectTold(const ExperimentOutcome& outcome) {
  return outcome.pilot ? platform::Tr("%1（パイロット）", {outcome.subject}) : outcome.subject;
}

// What stopped it, as the line of a stop in the practice says it.
std::string PracticeStopTold(const ExperimentOutcome& outcome) {
  const std::string subject = SubjectTold(outcome);
  std::string line;
  switch (outcome.stopper) {
    case Stopper::Escape:
      line = platform::Tr("%1: 練習中に Esc で中止しました（本番の試行は行っていません）", {subject});
      break;
    case Stopper::Signal:
      line =
          platform::Tr("%1: 練習中に %2 を受けて中止しました（本番の試行は行っていません）", {subject, outcome.signal});
      break;
    case Stopper::DisplayGone:
      line = platform::Tr("%1: 練習中にディスプレイとの接続が切れたため中止しました（本番の試行は行っていません）",
                          {subject});
      break;
  }
  return outcome.practiceFile.empty() ? line : line + " — " + FileName(outcome.practiceFile);
}

}  // namespace

ExperimentOutcome OutcomeOf(const RunningExperiment& experiment, bool practised, const SavedExperiment& saved) {
  const TrialTable& trials = experiment.trials;
  ExperimentOutcome outcome;
  outcome.subject = experiment.subject;
  outcome.pilot = experiment.pilot;
  outcome.resultsBase = experiment.resultsBase;
  outcome.trials = static_cast<int>(trials.size());
  outcome.stoppedInPractice = !practised;
  outcome.saved = saved;
  outcome.practiceFile = experiment.practiceFile;
  // An answer of -1 means none was given. If escape ends the 13th of 80 trials, indexes 0 to 11
  // count as answered and index 12 sets stoppedAt to 13; later unanswered trials leave it alone
  // because it is no longer 0.
  for (std::size_t i = 0; i < trials.size(); ++i) {
    if (trials[i].Resp != -1) {
      ++outcome.answered;
    } else if (outcome.stoppedAt == 0) {
      outcome.stoppedAt = static_cast<int>(i) + 1;
    }
  }
  // After a stop in practice the loop finds the first trial unanswered, though it never began, so
  // its number is cleared.
  if (!practised) outcome.stoppedAt = 0;
  if (platform::SessionEnding()) {
    outcome.signal = platform::EndingSignal();
    // An ending program with no signal to name is taken to have lost its display.
    outcome.stopper = outcome.signal.empty() ? Stopper::DisplayGone : Stopper::Signal;
  }
  return outcome;
}

std::string OutcomeLine(const ExperimentOutcome& outcome) {
  // Must come first: no files were saved after a stop in practice, so outcome.saved holds nothing
  // to report.
  if (outcome.stoppedInPractice) return PracticeStopTold(outcome);
  const std::string subject = SubjectTold(outcome);
  const std::string trials = std::to_string(outcome.trials);
  const std::string answered = std::to_string(outcome.answered);
  const std::string files = FilesTold(outcome);
  // Tested before the stopper, so an ending request that arrives after the last answer still reads
  // as a complete run.
  if (outcome.stoppedAt == 0) return platform::Tr("%1: %2 試行、回答 %3 — %4", {subject, trials, answered, files});
  const std::string at = std::to_string(outcome.stoppedAt);
  switch (outcome.stopper) {
    case Stopper::Escape: break;
    case Stopper::Signal:
      // Arguments are matched by number, not by position in the text: the signal is sixth in the
      // list, so it fills %6.
      return platform::Tr("%1: 試行 %2（全 %3 試行）で %6 を受けて中止、回答 %4 — %5",
                          {subject, at, trials, answered, files, outcome.signal});
    case Stopper::DisplayGone:
      return platform::Tr("%1: 試行 %2（全 %3 試行）でディスプレイとの接続が切れたため中止、回答 %4 — %5",
                          {subject, at, trials, answered, files});
  }
  return platform::Tr("%1: 試行 %2（全 %3 試行）で Esc により中止、回答 %4 — %5",
                      {subject, at, trials, answered, files});
}
