// The few statistics a report needs. A value that cannot be computed (the
// mean of nothing, the SD of one value) is NaN, which the report prints as
// an empty cell or "-".
#pragma once

#include <cstddef>
#include <vector>

namespace report {

struct Description {
  std::size_t n = 0;
  double mean, median, sd;  // sd: the sample SD (n - 1)
};
Description Describe(const std::vector<double>& values);

double Mean(const std::vector<double>& values);
double SampleSd(const std::vector<double>& values);
double Median(std::vector<double> values);

// Pearson's correlation of paired values; NaN for fewer than 3 pairs or
// when either side does not vary.
double Correlation(const std::vector<double>& x, const std::vector<double>& y);

// The reliability of the whole from the correlation r of its two halves:
// 2r / (1 + r).
double SpearmanBrown(double r);

}  // namespace report
