// The permutation split-half reliability of a bias across experiments.
//
// For each of `splits` splits, the kept RTs of each condition of each
// experiment (the probe where the flagged category was, where the other
// was) are put in an order drawn at random and cut into two halves, the
// first half taking the odd one out; each experiment's bias in each half is
// the mean RT of the other condition minus that of the flagged one; the
// halves' biases are correlated across experiments (Pearson's r) and the r
// corrected by Spearman-Brown, 2r / (1 + r). The figure is the median of
// the corrected values, with their 2.5th and 97.5th percentiles.
//
// The draws (report/resampling.h) are made in this order: split by split;
// within a split, experiment by experiment as given; within an experiment,
// the flagged condition's, then the other's. Each condition starts from the
// order its trials ran, and only its first half is drawn: the first
// ceil(n / 2) steps of a Fisher-Yates shuffle; the rest is the second half.
#pragma once

#include <cstddef>
#include <vector>

#include "report/resampling.h"

namespace report {

// One experiment's kept RTs of each condition, in the order they ran.
struct ConditionRts {
  std::vector<double> flagged, other;
};

struct SplitHalfReliability {
  std::size_t experiments = 0;   // counted: two or more kept RTs in each condition
  int splits = 0;                // splits whose correlation could be computed
  PercentileInterval corrected;  // Spearman-Brown: median, 2.5th and 97.5th percentiles
};

// NaN figures when fewer than 3 experiments can be split or the halves never vary.
SplitHalfReliability PermutationSplitHalf(const std::vector<ConditionRts>& experiments, const Resampling& resampling);

}  // namespace report
