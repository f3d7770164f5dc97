// What the field asks of one experiment's bias beside the bias itself: its
// uncertainty (report/bootstrap.h), the trial-level bias scores
// (report/trial_level_bias.h), and the child's general RT variability that
// those scores follow.
#pragma once

#include <vector>

#include "report/experiment_analysis.h"
#include "report/resampling.h"
#include "report/split_half.h"
#include "report/trial_level_bias.h"

namespace report {

struct BiasDetail {
  PercentileInterval interval;      // bootstrap: low and high bound the 95 % interval
  std::vector<SeriesTrial> series;  // the critical trials in the order they ran
  TrialLevelBias trialLevel;        // scores one per trial of `series`
  double rtSd, rtCv;                // over all kept RTs, critical and filler: SD (n - 1) and SD / mean
};

// The kept RTs of each critical condition, in the order they ran.
ConditionRts KeptConditionRts(const Experiment& experiment, const Analysis& analysis);

BiasDetail DetailOf(const Experiment& experiment, const Analysis& analysis, const Resampling& resampling);

}  // namespace report
