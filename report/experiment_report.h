// Everything the report says of one experiment, worked out once for its
// table, its page and its summary row: the analysis under the options'
// cleaning rule (leaving out the trials whose pictures were up too long,
// with --drop-late), the timing log's summary, and the bias's detail.
#pragma once

#include <optional>
#include <string>

#include "report/report_options.h"
#include "report/report_table.h"

namespace report {

// `log`: the timing log beside the file, where it was there and read whole.
ExperimentReport ReportOf(const std::string& file, const Experiment& experiment,
                          const std::optional<TimingLogContents>& log, bool pilot, const ReportOptions& options);

}  // namespace report
