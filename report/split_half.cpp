/*
 * Estimates how reliable the bias is by splitting each experiment's trials at random into halves
 * many times. Each split gives every usable experiment two biases, one per half; these are
 * correlated across the experiments and corrected with Spearman-Brown, and the median and
 * percentiles of the results are returned. One generator runs through all splits, so the order of
 * the draws is part of the result: reordering the experiments or the two shuffles changes the
 * figures for the same seed.
 */
#include "report/split_half.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "report/statistics.h"

namespace report {
namespace {

// The range must not be empty, or this divides zero by zero; SplittableOf sees to that.
double MeanOf(const double* begin, const double* end) {
  double sum = 0;
  for (const double* v = begin; v != end; ++v) sum += *v;
  return sum / static_cast<double>(end - begin);
}

// One condition of one experiment: its RTs as they ran, and the buffer they
// are shuffled in.
struct Condition {
  // Shuffle must run before HalfMean, as `shuffled` starts empty. It is refilled from `asRun` each
  // time, so a split does not depend on the order left by the one before.
  std::vector<double> asRun, shuffled;

  // Only the first half needs drawing: the rest is the second half.
  void Shuffle(SeededDraws& draws) {
    shuffled = asRun;
    draws.ShuffleFirst(shuffled, FirstHalfSize());
  }
  // Five RTs split into three and two.
  std::size_t FirstHalfSize() const { return (asRun.size() + 1) / 2; }
  // The mean of the first half (which takes the odd one out) or the second.
  double HalfMean(bool first) const {
    const double* begin = shuffled.data();
    const double* middle = begin + FirstHalfSize();
    return first ? MeanOf(begin, middle) : MeanOf(middle, begin + shuffled.size());
  }
};

struct Splittable {
  Condition flagged, other;
};

std::vector<Splittable> SplittableOf(const std::vector<ConditionRts>& experiments) {
  std::vector<Splittable> splittable;
  for (const ConditionRts& rts : experiments) {
    // With fewer than two RTs in a condition the second half would be empty and its mean NaN,
    // which would spoil the correlation for every experiment.
    if (rts.flagged.size() < 2 || rts.other.size() < 2) continue;
    splittable.push_back({{rts.flagged, {}}, {rts.other, {}}});
  }
  return splittable;
}

}  // namespace

SplitHalfReliability PermutationSplitHalf(const std::vector<ConditionRts>& experiments, const Resampling& resampling) {
  std::vector<Splittable> splittable = SplittableOf(experiments);
  SplitHalfReliability reliability;
  reliability.experiments = splittable.size();
  SeededDraws draws(resampling.seed);
  std::vector<double> firstHalves(splittable.size()), secondHalves(splittable.size()), corrected;
  corrected.reserve(static_cast<std::size_t>(std::max(resampling.splits, 0)));
  // Two points always correlate at 1 or -1 if at all, so below three experiments no split is made:
  // `splits` is then 0 and the percentiles are NaN.
  for (int split = 0; split < resampling.splits && splittable.size() >= 3; ++split) {
    for (std::size_t e = 0; e < splittable.size(); ++e) {
      Splittable& experiment = splittable[e];
      experiment.flagged.Shuffle(draws);
      experiment.other.Shuffle(draws);
      firstHalves[e] = experiment.other.HalfMean(true) - experiment.flagged.HalfMean(true);
      secondHalves[e] = experiment.other.HalfMean(false) - experiment.flagged.HalfMean(false);
    }
    const double r = Correlation(firstHalves, secondHalves);
    // A split has no finite correlation when, for example, all its first-half biases are equal. It
    // is skipped, so `splits` may be lower than the number asked for.
    if (std::isfinite(r)) corrected.push_back(SpearmanBrown(r));
  }
  reliability.splits = static_cast<int>(corrected.size());
  reliability.corrected = PercentilesOf(std::move(corrected));
  return reliability;
}

}  // namespace report
