/*
 * Gathers the bias figures of one analysed experiment by walking its trials beside
 * `analysis.fates`. The two are matched by index, so the analysis must come from this same
 * experiment, with one fate per trial. DetailOf hands the selected RTs to the bootstrap, the
 * trial-level scores and the general description.
 */
#include "report/bias_detail.h"

#include "report/bootstrap.h"
#include "report/statistics.h"

namespace report {
namespace {

// Critical trials that were not kept stay in the series, marked false, so it still shows where
// they ran.
std::vector<SeriesTrial> CriticalSeries(const Experiment& experiment, const Analysis& analysis) {
  std::vector<SeriesTrial> series;
  for (std::size_t i = 0; i < experiment.trials.size(); ++i) {
    const ResultLine& trial = experiment.trials[i];
    if (!trial.critical) continue;
    series.push_back({trial.Trial, ProbeOf(trial) == Probe::AtSweet, analysis.fates[i] == TrialFate::Kept,
                      static_cast<double>(trial.RT)});
  }
  return series;
}

std::vector<double> AllKeptRts(const Experiment& experiment, const Analysis& analysis) {
  std::vector<double> rts;
  for (std::size_t i = 0; i < experiment.trials.size(); ++i) {
    if (analysis.fates[i] == TrialFate::Kept) rts.push_back(experiment.trials[i].RT);
  }
  return rts;
}

}  // namespace

// Fillers match neither probe and are left out; `flagged` takes the trials with the probe at the
// sweet.
ConditionRts KeptConditionRts(const Experiment& experiment, const Analysis& analysis) {
  ConditionRts rts;
  for (std::size_t i = 0; i < experiment.trials.size(); ++i) {
    if (analysis.fates[i] != TrialFate::Kept) continue;
    const Probe probe = ProbeOf(experiment.trials[i]);
    if (probe == Probe::AtSweet) rts.flagged.push_back(experiment.trials[i].RT);
    if (probe == Probe::AtAnimal) rts.other.push_back(experiment.trials[i].RT);
  }
  return rts;
}

BiasDetail DetailOf(const Experiment& experiment, const Analysis& analysis, const Resampling& resampling) {
  BiasDetail detail;
  detail.interval = BootstrapBiasInterval(KeptConditionRts(experiment, analysis), resampling);
  detail.series = CriticalSeries(experiment, analysis);
  detail.trialLevel = TrialLevelBiasOf(detail.series);
  const Description all = Describe(AllKeptRts(experiment, analysis));
  detail.rtSd = all.sd;
  // Spread relative to speed: an SD of 90 ms around a mean of 600 ms gives 0.15.
  detail.rtCv = all.sd / all.mean;
  return detail;
}

}  // namespace report
