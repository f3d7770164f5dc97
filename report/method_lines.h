// The lines of an experiment's table that go beyond the bias itself: what
// its sign means, its bootstrap interval, the trial-level bias scores beside
// the child's general RT variability, the trials whose pictures were up too
// long, and the rule the figures were made by, which closes every table and
// page.
#pragma once

#include <string>
#include <vector>

#include "report/report_table.h"

namespace report {

// Under the bias: its sign, its interval, the trial-level scores.
std::vector<std::string> BiasDetailLines(const ExperimentReport& report);

// Where the timing log counted refreshes: the critical trials whose pictures
// were up a refresh or more too long; nothing otherwise.
std::vector<std::string> LatePictureLines(const ExperimentReport& report);

// The cleaning rule, the splits and the seed, in words.
std::vector<std::string> RuleLines(const CleaningLimits& limits, const Resampling& resampling);

}  // namespace report
