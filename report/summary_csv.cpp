/*
 * Writes an experiment's report as one comma-separated line by walking kColumns, a table that
 * pairs a header name with a function giving the cell's text. SummaryHeader and SummaryRow walk
 * the same table in the same order, which keeps a cell under its name. The small functions above
 * the table turn member pointers into such cell functions, so a plain figure needs just one line
 * in the table. IsSummaryHeader cuts the earlier headers out of the current one, so it relies on
 * the table's order too.
 */
#include "report/summary_csv.h"

#include <cstdio>
#include <functional>
#include <vector>

#include "experiment/files/csv_append.h"

namespace report {
namespace {

using Cell = std::function<std::string(const ExperimentReport&)>;

// The name goes into the header as it stands, without CsvCell, so it must hold no comma, quote or
// line break.
struct Column {
  const char* name;
  Cell cell;
};

// The member pointer fixes the counter when the table is built; the report comes in only when a
// row is written. `field` is captured by value because the lambda outlives this call.
Cell Int(int Counts::*field) {
  return [field](const ExperimentReport& r) { return std::to_string(r.analysis.counts.*field); };
}
Cell RemovedBy(int Removed::*field) {
  return [field](const ExperimentReport& r) { return std::to_string(r.analysis.removed.*field); };
}
// The pointers are applied one after the other: &Analysis::filler with &Description::sd reads
// r.analysis.filler.sd. RTs get two decimals.
Cell Rt(Description Analysis::*kind, double Description::*value) {
  return [kind, value](const ExperimentReport& r) { return Number(r.analysis.*kind.*value, 2); };
}
Cell RtN(Description Analysis::*kind) {
  return [kind](const ExperimentReport& r) { return std::to_string((r.analysis.*kind).n); };
}
// As the table uses the indexes, probe 0 is the sweet and 1 the animal, side 0 the left and 1 the
// right.
Cell CellMean(int probe, int side) {
  return [probe, side](const ExperimentReport& r) { return Number(r.analysis.cells[probe][side].mean, 2); };
}
Cell Bias(double SweetBias::*half) {
  return [half](const ExperimentReport& r) { return Number(r.analysis.bias.*half, 2); };
}
Cell TrialLevel(double TrialLevelBias::*summary) {
  return [summary](const ExperimentReport& r) { return Number(r.detail.trialLevel.*summary, 2); };
}
// A limit as given on the command line: 200, 2.5.
std::string Decimal(double value) {
  char text[32];
  // %g keeps six significant digits and drops trailing zeros: 2.50 gives 2.5, and 1234567 gives
  // 1.23457e+06.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
// A timing log value, empty when the log has no lines of the experiment.
Cell Timing(std::function<std::string(const TimingSummary&)> cell) {
  // `found` is tested before `cell` runs because TimingSummary gives figures such as picMin no
  // starting value: without a log line there is nothing to read.
  return [cell](const ExperimentReport& r) { return r.timing.found ? cell(r.timing) : std::string(); };
}

// The order is the file's format. New columns belong at the end: one put in before Bias would
// change the text IsSummaryHeader cuts out for the earlier headers, and summaries already written
// would no longer be known.
const std::vector<Column> kColumns = {
    {"File", [](const ExperimentReport& r) { return CsvCell(r.file); }},
    {"Kind", [](const ExperimentReport& r) { return std::string(KindName(r)); }},
    {"Subject", [](const ExperimentReport& r) { return CsvCell(r.experiment->subject); }},
    {"Date", [](const ExperimentReport& r) { return CsvCell(r.experiment->date); }},
    {"Time", [](const ExperimentReport& r) { return CsvCell(r.experiment->time); }},
    {"FirstLine", [](const ExperimentReport& r) { return std::to_string(r.experiment->firstLine); }},
    {"Trials", Int(&Counts::trials)},
    {"Answered", Int(&Counts::answered)},
    {"Correct", Int(&Counts::correct)},
    {"Errors", Int(&Counts::errors)},
    {"Unanswered", Int(&Counts::unanswered)},
    {"RemovedFast", RemovedBy(&Removed::tooFast)},
    {"RemovedSlow", RemovedBy(&Removed::tooSlow)},
    {"RemovedSd", RemovedBy(&Removed::beyondSd)},
    {"ProbeSweetN", RtN(&Analysis::atSweet)},
    {"ProbeSweetMeanRT", Rt(&Analysis::atSweet, &Description::mean)},
    {"ProbeSweetMedianRT", Rt(&Analysis::atSweet, &Description::median)},
    {"ProbeSweetSdRT", Rt(&Analysis::atSweet, &Description::sd)},
    {"ProbeSweetLeftMeanRT", CellMean(0, 0)},
    {"ProbeSweetRightMeanRT", CellMean(0, 1)},
    {"ProbeAnimalN", RtN(&Analysis::atAnimal)},
    {"ProbeAnimalMeanRT", Rt(&Analysis::atAnimal, &Description::mean)},
    {"ProbeAnimalMedianRT", Rt(&Analysis::atAnimal, &Description::median)},
    {"ProbeAnimalSdRT", Rt(&Analysis::atAnimal, &Description::sd)},
    {"ProbeAnimalLeftMeanRT", CellMean(1, 0)},
    {"ProbeAnimalRightMeanRT", CellMean(1, 1)},
    {"FillerN", RtN(&Analysis::filler)},
    {"FillerMeanRT", Rt(&Analysis::filler, &Description::mean)},
    {"FillerMedianRT", Rt(&Analysis::filler, &Description::median)},
    {"FillerSdRT", Rt(&Analysis::filler, &Description::sd)},
    // A lab's bias is in Bias: a script that reads SweetBias never takes it for a sweet bias.
    {"SweetBias",
     [](const ExperimentReport& r) { return SweetsAgainstAnimals(r) ? Number(r.analysis.bias.whole, 2) : ""; }},
    {"SweetBiasOdd", Bias(&SweetBias::oddHalf)},
    {"SweetBiasEven", Bias(&SweetBias::evenHalf)},
    {"PicDurationMin", Timing([](const TimingSummary& t) { return Number(t.picMin, 3); })},
    {"PicDurationMedian", Timing([](const TimingSummary& t) { return Number(t.picMedian, 3); })},
    {"PicDurationMax", Timing([](const TimingSummary& t) { return Number(t.picMax, 3); })},
    {"PicDurationLong", Timing([](const TimingSummary& t) { return std::to_string(t.picLong); })},
    {"SweetBiasOnset", Timing([](const TimingSummary& t) { return Number(t.onsetBias.whole, 2); })},
    {"Display", Timing([](const TimingSummary& t) { return CsvCell(t.display); })},
    {"PicFramesMin", Timing([](const TimingSummary& t) { return Number(t.picFramesMin, 0); })},
    {"PicFramesMax", Timing([](const TimingSummary& t) { return Number(t.picFramesMax, 0); })},
    {"LateFrames", Timing([](const TimingSummary& t) { return Number(t.lateFrames, 0); })},
    // Last, so that scripts that read the columns by their place keep working.
    {"Toward", [](const ExperimentReport& r) { return CsvCell(Toward(r)); }},
    {"Bias", Bias(&SweetBias::whole)},
    // The bias in detail, after the columns above for the same reason.
    {"TlbsMeanToward", TrialLevel(&TrialLevelBias::meanToward)},
    {"TlbsMeanAway", TrialLevel(&TrialLevelBias::meanAway)},
    {"TlbsPeakToward", TrialLevel(&TrialLevelBias::peakToward)},
    {"TlbsPeakAway", TrialLevel(&TrialLevelBias::peakAway)},
    {"TlbsVariability", TrialLevel(&TrialLevelBias::variability)},
    {"TlbsToward", [](const ExperimentReport& r) { return std::to_string(r.detail.trialLevel.toward); }},
    {"TlbsAway", [](const ExperimentReport& r) { return std::to_string(r.detail.trialLevel.away); }},
    {"TlbsUnscored", [](const ExperimentReport& r) { return std::to_string(r.detail.trialLevel.unscored); }},
    {"RtSd", [](const ExperimentReport& r) { return Number(r.detail.rtSd, 2); }},
    {"RtCv", [](const ExperimentReport& r) { return Number(r.detail.rtCv, 4); }},
    {"BiasLow", [](const ExperimentReport& r) { return Number(r.detail.interval.low, 2); }},
    {"BiasHigh", [](const ExperimentReport& r) { return Number(r.detail.interval.high, 2); }},
    {"PicLateTrials",
     [](const ExperimentReport& r) { return r.late.counted ? std::to_string(r.late.trials.size()) : ""; }},
    {"DropLate", [](const ExperimentReport& r) { return std::string(r.limits.dropLate ? "1" : "0"); }},
    // The rule the row was made by, last: pooled summaries made by different rules can be told apart.
    {"MinRt", [](const ExperimentReport& r) { return Decimal(r.limits.minRt); }},
    {"MaxRt", [](const ExperimentReport& r) { return Decimal(r.limits.maxRt); }},
    {"SdLimit", [](const ExperimentReport& r) { return Decimal(r.limits.sdLimit); }},
    {"Splits", [](const ExperimentReport& r) { return std::to_string(r.resampling.splits); }},
    {"Seed", [](const ExperimentReport& r) { return std::to_string(r.resampling.seed); }},
};

// The columns that ended the header of earlier reports: their summaries in
// a folder are still known as summaries.
constexpr const char* kEarlierLastColumns[] = {"LateFrames", "Bias"};

}  // namespace

std::string SummaryHeader() {
  std::string line;
  for (const Column& column : kColumns) line += std::string(line.empty() ? "" : ",") + column.name;
  return line + "\n";
}

bool IsSummaryHeader(std::string_view line) {
  const std::string header = SummaryHeader();
  // The view points into `header`, which therefore has to be a named string that lives to the end
  // of the function.
  const std::string_view current = std::string_view(header).substr(0, header.size() - 1);
  if (line == current) return true;
  for (const char* last : kEarlierLastColumns) {
    const std::string ending = std::string(",") + last + ",";
    // The commas on both sides make the whole name match: ",Bias," passes over SweetBias and
    // BiasLow. Each name must therefore be in kColumns with another column after it, or find has
    // no match.
    const std::size_t at = current.find(ending);
    // Taking 1 off leaves out the closing comma. In "File,Bias,Next", at is 4 and the ending 6
    // long, so the first 9 characters are kept: "File,Bias".
    if (line == current.substr(0, at + ending.size() - 1)) return true;
  }
  return false;
}

std::string SummaryRow(const ExperimentReport& report) {
  std::string line;
  // A flag, not line.empty() as in SummaryHeader: the names are never empty but a cell may be, and
  // an empty first cell would cost the row a comma and shift its later cells to the left.
  bool first = true;
  for (const Column& column : kColumns) {
    if (!first) line += ',';
    line += column.cell(report);
    first = false;
  }
  return line + "\n";
}

}  // namespace report
