// How an experiment ended, in one line that the main frame keeps on show
// until the next experiment starts: the experimenter sees what happened
// without a box to close while the next child waits.
#pragma once

#include <string>

#include "experiment/files/recovery.h"
#include "experiment/files/running_experiment.h"

struct ExperimentOutcome {
  std::string subject;             // UTF-8
  std::string resultsBase;         // "<subject ID>" or "<subject ID>-pilot"
  int trials = 0;                  // in the experiment's design
  int answered = 0;                // trials with an answer
  int stoppedAt = 0;               // the trial escape stopped (1-based); 0 when every trial ran
  bool stoppedInPractice = false;  // escape in the practice: no trial of the experiment ran
  SavedExperiment saved;           // where the results and the timing log went
};

// The experiment as it stands after the trial loop: the first trial without
// an answer is the one escape stopped.
ExperimentOutcome OutcomeOf(const RunningExperiment& experiment, bool practised, const SavedExperiment& saved);

// The line (UTF-8), such as
//   "SBJ0001: 80 trials, 80 answered — SBJ0001.csv, SBJ0001-timing.csv"
//   "SBJ0001: stopped with Esc at trial 23 of 80, 22 answered — SBJ0001.csv, SBJ0001-timing.csv"
// with a file that could not be written said as such.
std::string OutcomeLine(const ExperimentOutcome& outcome);
