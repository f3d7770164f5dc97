// Each experiment's bias with its uncertainty: a 95 % percentile bootstrap
// interval. Each of `splits` draws resamples the kept RTs of each condition
// with replacement, as many as there are (the flagged condition's first,
// then the other's), and takes the bias of the draw: the other condition's
// mean RT minus the flagged one's. The interval runs from the 2.5th to the
// 97.5th percentile of those biases. Every experiment's draws start from
// the seed afresh, so its interval does not depend on the other files given.
#pragma once

#include "report/resampling.h"
#include "report/split_half.h"

namespace report {

// NaN bounds when a condition has no kept RT.
PercentileInterval BootstrapBiasInterval(const ConditionRts& rts, const Resampling& resampling);

}  // namespace report
