// The summary over all files: one row per subject and experiment, UTF-8
// comma-separated text with a header of column names, LF line ends, for R or
// pandas. Numbers use a decimal point; a value that cannot be computed (no
// kept trial of a kind, no timing log) is an empty cell.
#pragma once

#include <string>
#include <string_view>

#include "report/report_table.h"

namespace report {

// The header line, with its line end.
std::string SummaryHeader();
// True for the header line (without its line end) of a summary this report
// writes, or wrote before the columns after LateFrames or after Bias were
// added.
bool IsSummaryHeader(std::string_view line);
// The experiment's row, with its line end.
std::string SummaryRow(const ExperimentReport& report);

}  // namespace report
