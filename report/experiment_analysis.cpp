/*
 * Gives each trial one fate, then computes every figure from the trials still marked Kept. Analyse
 * first applies the rules that judge a trial alone, then the SD rule, which needs the RTs left by
 * them, and only then counts removals and describes the conditions. Trials, fates and RTs are
 * parallel lists matched by index.
 */
#include "report/experiment_analysis.h"

#include <cmath>

namespace report {
namespace {

// Counts answers before any cleaning, so `correct` includes trials that the RT limits remove
// later.
Counts CountsOf(const std::vector<ResultLine>& trials) {
  Counts counts;
  counts.trials = static_cast<int>(trials.size());
  for (const ResultLine& trial : trials) {
    if (trial.Resp == -1) {
      ++counts.unanswered;
      continue;
    }
    ++counts.answered;
    ++(trial.Error != 0 ? counts.errors : counts.correct);
  }
  return counts;
}

// The first rule that applies decides, so a trial is counted under one reason: a late trial of 150
// ms is PicturesLate, not TooFast, when dropLate is set. RTs equal to a limit stay.
TrialFate FateBeforeSd(const ResultLine& trial, const CleaningLimits& limits, bool late) {
  if (trial.Resp == -1) return TrialFate::Unanswered;
  if (trial.Error != 0) return TrialFate::Wrong;
  if (late && limits.dropLate) return TrialFate::PicturesLate;
  if (trial.RT < limits.minRt) return TrialFate::TooFast;
  if (trial.RT > limits.maxRt) return TrialFate::TooSlow;
  return TrialFate::Kept;
}

// The kept trials' RTs of one kind, in the experiment's order.
std::vector<double> KeptRts(const std::vector<ResultLine>& trials, const std::vector<TrialFate>& fates,
                            const std::vector<double>& rts, bool (*wanted)(const ResultLine&)) {
  std::vector<double> values;
  for (std::size_t i = 0; i < trials.size(); ++i) {
    // The finite check leaves out trials without a time in a caller's own list, whose NaN would
    // spoil the mean.
    if (fates[i] == TrialFate::Kept && wanted(trials[i]) && std::isfinite(rts[i])) values.push_back(rts[i]);
  }
  return values;
}

void RemoveBeyondSd(const std::vector<ResultLine>& trials, double sdLimit, std::vector<TrialFate>& fates) {
  std::vector<double> rts;
  for (const ResultLine& trial : trials) rts.push_back(trial.RT);
  const std::vector<double> kept = KeptRts(trials, fates, rts, [](const ResultLine&) { return true; });
  // Mean and SD are taken once, before any fate changes, so removing one trial does not shift the
  // limits for the next. With mean 600, SD 100 and limit 3, an RT of 901 goes and 900 stays.
  const double mean = Mean(kept);
  const double sd = SampleSd(kept);
  // Without a usable SD there is no limit to apply, and the fates stay as they are.
  if (!std::isfinite(sd)) return;
  for (std::size_t i = 0; i < trials.size(); ++i) {
    if (fates[i] == TrialFate::Kept && std::fabs(trials[i].RT - mean) > sdLimit * sd) fates[i] = TrialFate::BeyondSd;
  }
}

// Unanswered and wrong trials are not counted here; they are already in Counts.
Removed RemovedBy(const std::vector<TrialFate>& fates) {
  Removed removed;
  for (const TrialFate fate : fates) {
    if (fate == TrialFate::TooFast) ++removed.tooFast;
    if (fate == TrialFate::TooSlow) ++removed.tooSlow;
    if (fate == TrialFate::BeyondSd) ++removed.beyondSd;
    if (fate == TrialFate::PicturesLate) ++removed.picturesLate;
  }
  return removed;
}

bool AtSweet(const ResultLine& trial) { return ProbeOf(trial) == Probe::AtSweet; }
bool AtAnimal(const ResultLine& trial) { return ProbeOf(trial) == Probe::AtAnimal; }
bool IsFiller(const ResultLine& trial) { return ProbeOf(trial) == Probe::Filler; }
bool AtSweetLeft(const ResultLine& trial) { return AtSweet(trial) && trial.TgtSide == 0; }
bool AtSweetRight(const ResultLine& trial) { return AtSweet(trial) && trial.TgtSide == 1; }
bool AtAnimalLeft(const ResultLine& trial) { return AtAnimal(trial) && trial.TgtSide == 0; }
bool AtAnimalRight(const ResultLine& trial) { return AtAnimal(trial) && trial.TgtSide == 1; }

// Takes every second value from `first`: 0 gives the 1st, 3rd, 5th and 1 the 2nd, 4th, 6th.
std::vector<double> Half(const std::vector<double>& values, std::size_t first) {
  std::vector<double> half;
  for (std::size_t i = first; i < values.size(); i += 2) half.push_back(values[i]);
  return half;
}

}  // namespace

Probe ProbeOf(const ResultLine& trial) {
  if (!trial.critical) return Probe::Filler;
  const bool probeLeft = trial.TgtSide == 0;
  // Equal sides mean the sweet's place: a probe on the right with flagOneLeft false is AtSweet,
  // and on the left it is AtAnimal.
  return probeLeft == trial.flagOneLeft ? Probe::AtSweet : Probe::AtAnimal;
}

SweetBias SweetBiasOf(const std::vector<ResultLine>& trials, const std::vector<TrialFate>& fates,
                      const std::vector<double>& rts) {
  const std::vector<double> sweet = KeptRts(trials, fates, rts, AtSweet);
  const std::vector<double> animal = KeptRts(trials, fates, rts, AtAnimal);
  // The halves are split after the selection, so a trial without a time moves the later ones of
  // its condition to the other half.
  return {Mean(animal) - Mean(sweet), Mean(Half(animal, 0)) - Mean(Half(sweet, 0)),
          Mean(Half(animal, 1)) - Mean(Half(sweet, 1))};
}

Analysis Analyse(const Experiment& experiment, const CleaningLimits& limits, const std::vector<bool>& late) {
  const std::vector<ResultLine>& trials = experiment.trials;
  Analysis analysis;
  analysis.counts = CountsOf(trials);
  for (std::size_t i = 0; i < trials.size(); ++i) {
    // A `late` list shorter than the trials, or empty, marks the rest as not late.
    analysis.fates.push_back(FateBeforeSd(trials[i], limits, i < late.size() && late[i]));
  }
  RemoveBeyondSd(trials, limits.sdLimit, analysis.fates);
  analysis.removed = RemovedBy(analysis.fates);
  std::vector<double> rts;
  for (const ResultLine& trial : trials) rts.push_back(trial.RT);
  const auto describe = [&](bool (*wanted)(const ResultLine&)) {
    return Describe(KeptRts(trials, analysis.fates, rts, wanted));
  };
  analysis.atSweet = describe(AtSweet);
  analysis.atAnimal = describe(AtAnimal);
  analysis.filler = describe(IsFiller);
  analysis.cells[0][0] = describe(AtSweetLeft);
  analysis.cells[0][1] = describe(AtSweetRight);
  analysis.cells[1][0] = describe(AtAnimalLeft);
  analysis.cells[1][1] = describe(AtAnimalRight);
  analysis.bias = SweetBiasOf(trials, analysis.fates, rts);
  return analysis;
}

}  // namespace report
