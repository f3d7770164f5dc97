// One experiment as it runs: who it is for, its design and trial order,
// its trials and their stamps, the display they were shown on, and how far
// it has come. The Start command makes it once the set-up is answered and
// runs it (the main frame keeps the last one); the trials fill it, and the
// journal and the files write from it.
#pragma once

#include <ctime>
#include <string>

#include "experiment/design/study.h"
#include "experiment/design/trial_list.h"
#include "experiment/design/trial_record.h"
#include "experiment/files/experiment_record.h"
#include "experiment/files/journal.h"

// The record (subject, results base, order, study, trials, stamps, display,
// trials finished) and what the running experiment alone knows.
struct RunningExperiment : ExperimentRecord {
  RunningExperiment() = default;
  // An experiment just set up: no trial run, no stamps, the display not yet
  // measured; its results file's base worked out from `subject` and `pilot`.
  RunningExperiment(const std::string& subject, bool pilot, const TrialOrderSource& order, const Study& study,
                    TrialTable trials);

  bool pilot = false;        // a pilot (its files are "<subject ID>-pilot...")
  std::string practiceFile;  // the full path the practice trials went to; empty when none was written
};

// The journal's state of the experiment as it stands, dated `time`: every
// line still owed.
JournalState JournalStateOf(const RunningExperiment& experiment, std::time_t time);
