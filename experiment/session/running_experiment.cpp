#include "experiment/session/running_experiment.h"

#include <utility>

#include "experiment/files/results_file.h"

RunningExperiment::RunningExperiment(const std::string& subject, bool pilot, const TrialOrderSource& order,
                                     const Study& study, TrialTable trials)
    : subject(subject),
      pilot(pilot),
      resultsBase(ResultsFileBase(subject, pilot)),
      order(order),
      study(study),
      trials(std::move(trials)),
      timings(this->trials.size()) {}

JournalState JournalStateOf(const RunningExperiment& experiment, std::time_t time) {
  JournalState state;
  state.Subject = experiment.subject;
  state.ResultsBase = experiment.resultsBase;
  state.Time = time;
  state.Finished = experiment.finished;
  state.Trials = experiment.trials;
  state.Timings = experiment.timings;
  state.Display = experiment.display;
  state.Order = experiment.order;
  state.Design = experiment.study;
  return state;
}
