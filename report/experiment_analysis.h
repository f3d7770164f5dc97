// What one experiment found: counts of answers, the reaction times of
// correct answers after the usual dot-probe cleaning, and the attention
// bias for sweets. In a lab's study the flagged critical category plays the
// sweet's part and the other one the animal's: the same numbers are its
// bias toward the flagged category.
//
// Cleaning, in this order, over the correct answers of all 80 trials:
// answers faster than `minRt` or slower than `maxRt` go; then those further
// than `sdLimit` SDs from the mean of the rest (the subject's own mean and
// SD of that experiment) go. What is left is kept. With `dropLate`, the
// critical trials whose pictures were up a refresh or more too long (as the
// timing log counted them) go first, before the other rules.
#pragma once

#include <vector>

#include "report/results_reader.h"
#include "report/statistics.h"

namespace report {

struct CleaningLimits {
  double minRt = 200;     // ms
  double maxRt = 2000;    // ms
  double sdLimit = 3;     // SDs from the subject's own mean
  bool dropLate = false;  // leave out the trials whose pictures were up too long
};

enum class TrialFate { Kept, Unanswered, Wrong, TooFast, TooSlow, BeyondSd, PicturesLate };

// Where the probe was: where the sweet was or where the animal was on a
// critical trial, or on a filler trial.
enum class Probe { AtSweet, AtAnimal, Filler };
Probe ProbeOf(const ResultLine& trial);

struct Counts {
  int trials = 0, answered = 0, correct = 0, errors = 0, unanswered = 0;
};

struct Removed {
  int tooFast = 0, tooSlow = 0, beyondSd = 0;
  int picturesLate = 0;  // only with dropLate
};

// The attention bias for sweets: mean RT with the probe where the animal was
// minus mean RT with the probe where the sweet was (positive: attention drawn
// to sweets), over the kept trials; and the same over each half of them: the
// 1st, 3rd, 5th, ... kept trial of each condition form the odd half, the
// others the even half.
struct SweetBias {
  double whole, oddHalf, evenHalf;
};

struct Analysis {
  Counts counts;
  Removed removed;
  std::vector<TrialFate> fates;  // one per trial, in the experiment's order
  Description atSweet, atAnimal, filler;
  Description cells[2][2];  // [probe at sweet, at animal][probe left, right]
  SweetBias bias;
};

// `late`: one mark per trial, its pictures up too long; empty for none.
Analysis Analyse(const Experiment& experiment, const CleaningLimits& limits, const std::vector<bool>& late = {});

// The bias from other times of the same trials (the timing log's RTOnset),
// one per trial, NaN where there is none; over the trials kept by `fates`.
SweetBias SweetBiasOf(const std::vector<ResultLine>& trials, const std::vector<TrialFate>& fates,
                      const std::vector<double>& rts);

}  // namespace report
