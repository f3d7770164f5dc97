/*
 * Works out one experiment's figures in the order they depend on each other: the late pictures
 * feed the analysis, which feeds the timing summary and the bias detail.
 */
#include "report/experiment_report.h"

namespace report {

ExperimentReport ReportOf(const std::string& file, const Experiment& experiment,
                          const std::optional<TimingLogContents>& log, bool pilot, const ReportOptions& options) {
  // The report holds the address of `experiment`, which must outlive it.
  ExperimentReport report{file, &experiment, {}, options.limits, log.has_value(), {}, pilot, options.resampling,
                          {},   {}};
  if (log) report.late = LatePicturesOf(experiment, *log);
  report.analysis = Analyse(experiment, options.limits, report.late.late);
  if (log) report.timing = SummariseTiming(experiment, report.analysis, *log);
  report.detail = DetailOf(experiment, report.analysis, options.resampling);
  return report;
}

}  // namespace report
