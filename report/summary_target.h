// Where the summary may go. Given a study folder whole (--summary *.csv),
// the shell puts a results file, its timing log or the summary path itself
// among the inputs: a summary written there would destroy what it was made
// from. The summary file must be none of the inputs, no companion of one
// (its timing log, practice or pilot files) and no results file or timing
// log of any subject.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace report {

// Why the summary may not be written at `summaryPath`, naming both files;
// nothing when it may.
std::optional<std::string> SummaryTargetProblem(const std::string& summaryPath, const std::vector<std::string>& inputs);

}  // namespace report
