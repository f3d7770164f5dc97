// One experiment as its files need it: who it is for, the file its results
// go into, its design and trial order, its trials and their stamps, the
// display they were shown on, and how far it has come. The running
// experiment is one, and the journal's state holds one
// (experiment/files/journal.h), so that each of these has one owner.
#pragma once

#include <cstdint>
#include <string>

#include "display/display_timing.h"
#include "experiment/design/study.h"
#include "experiment/design/trial_list.h"
#include "experiment/design/trial_record.h"
#include "experiment/design/trial_timing.h"

struct ExperimentRecord {
  std::string subject;      // the subject ID, UTF-8 (code page 932 in the files)
  std::string resultsBase;  // the results file's name without ".csv"
  TrialOrderSource order;   // what the trial order was drawn from
  Study study;              // the catalogue and intervals the trials come from
  TrialTable trials;
  TimingTable timings;  // as many as trials
  DisplayTiming display;
  std::int32_t finished = 0;  // trials that have ended, 0..trials; the others never ran
};
