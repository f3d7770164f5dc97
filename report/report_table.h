// One experiment's findings as a plain text table: printed on standard
// output, and set on the experiment's page of the PDF as it is.
#pragma once

#include <string>
#include <vector>

#include "report/bias_detail.h"
#include "report/experiment_analysis.h"
#include "report/late_pictures.h"
#include "report/resampling.h"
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
  Resampling resampling;
  LatePictures late;  // from the timing log, where it counted refreshes
  BiasDetail detail;
};

// Whether the experiment's critical trials set sweets against animals, as
// the built-in catalogue's do: its table, page and summary row then speak of
// the sweet bias as they always have; a lab's study names its own categories.
bool SweetsAgainstAnimals(const ExperimentReport& report);
// The flagged critical category, as the results file names it ("Sweet" for
// the built-in catalogue): what the bias is toward.
const std::string& Toward(const ExperimentReport& report);
// The flagged category in the words the page's text uses for it: "the
// sweets" for the built-in catalogue, "the threat" for a lab's study; the
// sign line and the chart's legend say it alike.
std::string FlaggedInWords(const ExperimentReport& report);
// Where the probe was on a critical trial, after "probe ": "where the sweet
// was", "where the animal was"; for a lab's study "at threat", "at neutral".
std::string ProbeWhere(const ExperimentReport& report, bool flagged);
// "Sweet bias", or for a lab's study "Bias toward threat".
std::string BiasName(const ExperimentReport& report);

// "Pilot" or "Session": the summary's Kind, and the mark on a pilot's page.
const char* KindName(const ExperimentReport& report);

// The heading: subject, date and time, file and line; "Pilot" after a pilot's.
std::string ReportHeading(const ExperimentReport& report);
// The table's lines, without the heading.
std::vector<std::string> ReportTable(const ExperimentReport& report);

// A number for a table or a CSV cell: "" for NaN, else with the decimals;
// never "-0.0": what rounds to zero is written as zero.
std::string Number(double value, int decimals);
// "+12.5 ms", "-3.0 ms", "0.0 ms", or "-" for NaN.
std::string SignedMs(double value);

}  // namespace report
