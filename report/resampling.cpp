#include "report/resampling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace report {
namespace {

double QuantileOfSorted(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return std::numeric_limits<double>::quiet_NaN();
  const double at = static_cast<double>(sorted.size() - 1) * p;
  const std::size_t below = static_cast<std::size_t>(std::floor(at));
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (at - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}

}  // namespace

PercentileInterval PercentilesOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {QuantileOfSorted(values, 0.5), QuantileOfSorted(values, 0.025), QuantileOfSorted(values, 0.975)};
}

}  // namespace report
