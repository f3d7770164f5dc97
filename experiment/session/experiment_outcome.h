// How an experiment ended, in one line that the main frame keeps on show
// until the next experiment starts: the experimenter sees what happened
// without a box to close while the next child waits.
#pragma once

#include <string>

#include "experiment/files/recovery.h"
#include "experiment/session/running_experiment.h"

// What stopped an experiment before its last trial.
enum class Stopper {
  Escape,       // the escape key
  Signal,       // SIGTERM, SIGINT or SIGHUP (signal names which)
  DisplayGone,  // the display server went away
};

struct ExperimentOutcome {
  std::string subject;             // UTF-8
  bool pilot = false;              // a pilot run
  std::string resultsBase;         // "<subject ID>" or "<subject ID>-pilot"
  int trials = 0;                  // in the experiment's design
  int answered = 0;                // trials with an answer
  int stoppedAt = 0;               // the trial escape stopped (1-based); 0 when every trial ran
  bool stoppedInPractice = false;  // stopped in the practice: no trial of the experiment ran
  Stopper stopper = Stopper::Escape;
  std::string signal;        // when a signal stopped it: its name
  SavedExperiment saved;     // where the results and the timing log went
  std::string practiceFile;  // the full path the practice trials went to; empty when none was written
};

// The experiment as it stands after the trial loop: the first trial without
// an answer is the one that was stopped, by escape, or by the end of the
// session (a signal, the display gone) when it is ending.
ExperimentOutcome OutcomeOf(const RunningExperiment& experiment, bool practised, const SavedExperiment& saved);

// The line (UTF-8), such as
//   "SBJ0001: 80 trials, 80 answered — SBJ0001.csv, SBJ0001-timing.csv"
//   "SBJ0001: stopped with Esc at trial 23 of 80, 22 answered — SBJ0001.csv, SBJ0001-timing.csv"
//   "SBJ0001 (pilot): stopped by SIGTERM at trial 5 of 80, 4 answered — SBJ0001-pilot.csv, ..."
// with the practice file when one was written, and a file that could not be
// written said as such.
std::string OutcomeLine(const ExperimentOutcome& outcome);
