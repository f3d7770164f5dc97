/*
 * Sets up the record of an experiment before its first trial, and copies it for the journal.
 */
#include "experiment/session/running_experiment.h"

#include <utility>

#include "experiment/files/results_file.h"

RunningExperiment::RunningExperiment(const std::string& subject, bool pilot, const TrialOrderSource& order,
                                     const Study& study, TrialTable trials)
    : ExperimentRecord{subject, ResultsFileBase(subject, pilot), order, study, std::move(trials), {}, {}, 0},
      pilot(pilot) {
  // `trials` the parameter has been moved from by now, so the count must come from the member.
  timings = TimingTable(this->trials.size());
}

JournalState JournalStateOf(const RunningExperiment& experiment, std::time_t time) {
  JournalState state;
  state.experiment = static_cast<const ExperimentRecord&>(experiment);
  state.Time = time;
  return state;
}
