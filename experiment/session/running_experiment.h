// One experiment as it runs: who it is for, its design and trial order,
// its trials and their stamps, the display they were shown on, and how far
// it has come. The Start command makes it once the set-up is answered and
// runs it (the main frame keeps the last one); the trials fill it, and the
// journal and the files write from it.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "display/display_timing.h"
#include "experiment/design/study.h"
#include "experiment/design/trial_list.h"
#include "experiment/design/trial_record.h"
#include "experiment/design/trial_timing.h"
#include "experiment/files/journal.h"

struct RunningExperiment {
  RunningExperiment() = default;
  // An experiment just set up: no trial run, no stamps, the display not yet
  // measured; its results file's base worked out from `subject` and `pilot`.
  RunningExperiment(const std::string& subject, bool pilot, const TrialOrderSource& order, const Study& study,
                    TrialTable trials);

  std::string subject;      // the subject ID (UTF-8)
  bool pilot = false;       // a pilot (its files are "<subject ID>-pilot...")
  std::string resultsBase;  // the results file's name without ".csv"
  TrialOrderSource order;   // what the trial order was drawn from
  Study study;              // the catalogue and intervals the trials come from
  TrialTable trials;
  TimingTable timings;  // as many as trials
  DisplayTiming display;
  std::int32_t finished = 0;  // trials that have ended; the others never ran
  std::string practiceFile;   // the full path the practice trials went to; empty when none was written
};

// The journal's state of the experiment as it stands, dated `time`: every
// line still owed.
JournalState JournalStateOf(const RunningExperiment& experiment, std::time_t time);
