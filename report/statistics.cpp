/*
 * Computes the report's means, medians, SDs and correlations from plain vectors, with no state
 * kept between calls. Input too short for a figure gives NaN instead of an error, so a caller may
 * pass an empty vector. Describe, SampleSd and Correlation all build on Mean.
 */
#include "report/statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace report {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

Description Describe(const std::vector<double>& values) {
  return {values.size(), Mean(values), Median(values), SampleSd(values)};
}

double Mean(const std::vector<double>& values) {
  if (values.empty()) return kNaN;
  double sum = 0;
  for (const double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

double SampleSd(const std::vector<double>& values) {
  if (values.size() < 2) return kNaN;
  const double mean = Mean(values);
  double squares = 0;
  for (const double v : values) squares += (v - mean) * (v - mean);
  return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

double Median(std::vector<double> values) {
  if (values.empty()) return kNaN;
  std::sort(values.begin(), values.end());
  const std::size_t half = values.size() / 2;
  // With {1, 2, 3, 4}, half is 2 and the median is (2 + 3) / 2 = 2.5.
  return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

double Correlation(const std::vector<double>& x, const std::vector<double>& y) {
  if (x.size() != y.size() || x.size() < 3) return kNaN;
  const double mx = Mean(x);
  const double my = Mean(y);
  double sxy = 0, sxx = 0, syy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  // A side that does not vary would make the division below 0 / 0.
  if (sxx == 0 || syy == 0) return kNaN;
  return sxy / std::sqrt(sxx * syy);
}

double SpearmanBrown(double r) { return 2 * r / (1 + r); }

}  // namespace report
