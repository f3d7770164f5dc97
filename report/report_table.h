// One experiment's findings as a plain text table: printed on standard
// output, and set on the experiment's page of the PDF as it is.
#pragma once

#include <string>
#include <vector>

#include "report/experiment_analysis.h"
#include "report/timing_summary.h"

namespace report {

// Everything the report says of one experiment of one file.
struct ExperimentReport {
  std::string file;
  const Experiment* experiment;
  Analysis analysis;
  CleaningLimits limits;
  bool timingLogRead = false;  // a timing log was beside the file and read
  TimingSummary timing;
  bool pilot = false;  // from a pilot's file: the stand-in participant answered
};

// "Pilot" or "Session": the summary's Kind, and the mark on a pilot's page.
const char* KindName(const ExperimentReport& report);

// The heading: subject, date and time, file and line; "Pilot" after a pilot's.
std::string ReportHeading(const ExperimentReport& report);
// The table's lines, without the heading.
std::vector<std::string> ReportTable(const ExperimentReport& report);

// A number for a table or a CSV cell: "" for NaN, else with the decimals.
std::string Number(double value, int decimals);

}  // namespace report
