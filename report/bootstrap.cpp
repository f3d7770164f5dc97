/*
 * Builds a bootstrap distribution of the bias from one seeded stream of draws and leaves its
 * percentiles to PercentilesOf.
 */
#include "report/bootstrap.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace report {
namespace {

// The mean of as many values drawn with replacement as there are.
double ResampledMean(const std::vector<double>& values, SeededDraws& draws) {
  // Must not be 0: the caller turns empty conditions away first.
  const auto n = static_cast<std::uint32_t>(values.size());
  double sum = 0;
  for (std::uint32_t i = 0; i < n; ++i) sum += values[draws.Below(n)];
  return sum / n;
}

}  // namespace

PercentileInterval BootstrapBiasInterval(const ConditionRts& rts, const Resampling& resampling) {
  if (rts.flagged.empty() || rts.other.empty()) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    return {kNaN, kNaN, kNaN};
  }
  SeededDraws draws(resampling.seed);
  std::vector<double> biases;
  // A negative `splits` would become a huge size in the cast, so it is raised to 0.
  biases.reserve(static_cast<std::size_t>(std::max(resampling.splits, 0)));
  for (int draw = 0; draw < resampling.splits; ++draw) {
    // A statement of its own: within one subtraction C++ leaves open which operand draws first,
    // and the seed would no longer fix the result.
    const double flagged = ResampledMean(rts.flagged, draws);
    biases.push_back(ResampledMean(rts.other, draws) - flagged);
  }
  return PercentilesOf(std::move(biases));
}

}  // namespace report
