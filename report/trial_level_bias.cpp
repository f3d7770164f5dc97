/*
 * Scores each kept trial against the nearest kept trial of the other condition within kMatchWindow
 * places, then sums the scores up. TrialLevelBiasOf fills bias.scores for the whole series first,
 * because Summarise reads them by the same index as the series. A trial that is not kept, or has
 * no match, scores NaN.
 */
#include "report/trial_level_bias.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "report/statistics.h"

namespace report {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The position of trial at's match, or -1 for none. Looking at the earlier
// position first at each distance takes the earlier one on a tie.
int MatchOf(const std::vector<SeriesTrial>& series, int at) {
  // A signed size, because at - distance goes below 0 near the start.
  const int size = static_cast<int>(series.size());
  for (int distance = 1; distance <= kMatchWindow; ++distance) {
    for (const int candidate : {at - distance, at + distance}) {
      if (candidate < 0 || candidate >= size) continue;
      const SeriesTrial& other = series[static_cast<std::size_t>(candidate)];
      if (other.kept && other.atFlagged != series[static_cast<std::size_t>(at)].atFlagged) return candidate;
    }
  }
  return -1;
}

double ScoreOf(const std::vector<SeriesTrial>& series, std::size_t at) {
  const SeriesTrial& trial = series[at];
  if (!trial.kept) return kNaN;
  const int match = MatchOf(series, static_cast<int>(at));
  if (match < 0) return kNaN;
  const double matchRt = series[static_cast<std::size_t>(match)].rt;
  // Either way it is the other condition's RT minus the flagged one's: 480 at the flagged place
  // against 500 gives 20, seen from both trials.
  return trial.atFlagged ? matchRt - trial.rt : trial.rt - matchRt;
}

double Largest(const std::vector<double>& values) {
  return values.empty() ? kNaN : *std::max_element(values.begin(), values.end());
}

void Summarise(const std::vector<SeriesTrial>& series, TrialLevelBias& bias) {
  std::vector<double> toward, away, changes;
  for (std::size_t i = 0; i < series.size(); ++i) {
    const double score = bias.scores[i];
    if (series[i].kept && !std::isfinite(score)) ++bias.unscored;
    // Comparisons with NaN are false, so an unscored trial joins neither list; nor does a score of
    // exactly 0.
    if (score > 0) toward.push_back(score);
    if (score < 0) away.push_back(-score);
    // Only neighbours in the series make a change: scores 10, NaN, 30 give none.
    if (i > 0 && std::isfinite(score) && std::isfinite(bias.scores[i - 1])) {
      changes.push_back(std::fabs(score - bias.scores[i - 1]));
    }
  }
  bias.toward = static_cast<int>(toward.size());
  bias.away = static_cast<int>(away.size());
  bias.meanToward = Mean(toward);
  bias.meanAway = Mean(away);
  bias.peakToward = Largest(toward);
  bias.peakAway = Largest(away);
  bias.variability = Mean(changes);
}

}  // namespace

TrialLevelBias TrialLevelBiasOf(const std::vector<SeriesTrial>& series) {
  TrialLevelBias bias;
  for (std::size_t i = 0; i < series.size(); ++i) bias.scores.push_back(ScoreOf(series, i));
  Summarise(series, bias);
  return bias;
}

}  // namespace report
