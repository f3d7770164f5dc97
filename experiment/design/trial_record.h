// One trial, from the shuffled list through presentation to its line in the
// results file, and the trials of the current experiment (80 with the
// built-in catalogue, four per pair of a lab's own).
#pragma once

#include <cstdint>
#include <string>

#include "experiment/design/experiment_table.h"

// The fields are named after the results file's columns. Copying copies the
// names by value, so records never share a name.
struct TrialRecord {
  std::int32_t Trial = 0;    // position in the presentation order, 1..trials
  std::int32_t TrType = 0;   // 1 critical (sweet/animal), 0 filler (shoes/furniture), kPracticeTrial
  std::int32_t TrNo = 0;     // pair number within the type: 1..16 or 1..4 built in
  std::int32_t LStim = 0;    // category flag of the left picture: 1 the flagged one (sweet/shoes)
  std::int32_t RStim = 0;    // category flag of the right picture, 1 - LStim
  std::string LFile;         // picture name on the left (UTF-8)
  std::string RFile;         // picture name on the right (UTF-8)
  std::int32_t TgtSide = 0;  // probe side: 0 left, 1 right
  std::int32_t Resp = 0;     // answered side: 0 left, 1 right, -1 no answer
  std::int32_t RT = 0;       // reaction time in ms from probe onset; 0 no answer
  std::int32_t Error = 0;    // 1 when the answer was opposite the probe
};

// The TrType of a practice trial (experiment/session/practice_block.h). Practice
// trials live in a table of their own, kept in a journal record of their
// own, and never in the experiment's trial list or the timing log.
inline constexpr std::int32_t kPracticeTrial = 2;

// Entry p is the trial presented at position p + 1.
using TrialTable = ExperimentTable<TrialRecord>;
