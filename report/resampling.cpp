#include "report/resampling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace report {
namespace {

// The p-th quantile, by selection rather than a whole sort: the value at
// (n - 1) p and its right neighbour are all it needs. Reorders the values.
double QuantileOf(std::vector<double>& values, double p) {
  if (values.empty()) return std::numeric_limits<double>::quiet_NaN();
  const double at = static_cast<double>(values.size() - 1) * p;
  const auto below = static_cast<std::ptrdiff_t>(std::floor(at));
  std::nth_element(values.begin(), values.begin() + below, values.end());
  const double low = values[static_cast<std::size_t>(below)];
  if (below + 1 >= static_cast<std::ptrdiff_t>(values.size())) return low;
  const double high = *std::min_element(values.begin() + below + 1, values.end());
  return low + (at - static_cast<double>(below)) * (high - low);
}

}  // namespace

PercentileInterval PercentilesOf(std::vector<double> values) {
  const double median = QuantileOf(values, 0.5);
  const double low = QuantileOf(values, 0.025);
  return {median, low, QuantileOf(values, 0.975)};
}

}  // namespace report
