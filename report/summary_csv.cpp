#include "report/summary_csv.h"

#include <functional>
#include <vector>

#include "experiment/files/csv_append.h"

namespace report {
namespace {

using Cell = std::function<std::string(const ExperimentReport&)>;

struct Column {
  const char* name;
  Cell cell;
};

Cell Int(int Counts::*field) {
  return [field](const ExperimentReport& r) { return std::to_string(r.analysis.counts.*field); };
}
Cell RemovedBy(int Removed::*field) {
  return [field](const ExperimentReport& r) { return std::to_string(r.analysis.removed.*field); };
}
Cell Rt(Description Analysis::*kind, double Description::*value) {
  return [kind, value](const ExperimentReport& r) { return Number(r.analysis.*kind.*value, 2); };
}
Cell RtN(Description Analysis::*kind) {
  return [kind](const ExperimentReport& r) { return std::to_string((r.analysis.*kind).n); };
}
Cell CellMean(int probe, int side) {
  return [probe, side](const ExperimentReport& r) { return Number(r.analysis.cells[probe][side].mean, 2); };
}
Cell Bias(double SweetBias::*half) {
  return [half](const ExperimentReport& r) { return Number(r.analysis.bias.*half, 2); };
}
// A timing log value, empty when the log has no lines of the experiment.
Cell Timing(std::function<std::string(const TimingSummary&)> cell) {
  return [cell](const ExperimentReport& r) { return r.timing.found ? cell(r.timing) : std::string(); };
}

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
};

}  // namespace

std::string SummaryHeader() {
  std::string line;
  for (const Column& column : kColumns) line += std::string(line.empty() ? "" : ",") + column.name;
  return line + "\n";
}

bool IsSummaryHeader(std::string_view line) {
  const std::string header = SummaryHeader();
  const std::string_view current = std::string_view(header).substr(0, header.size() - 1);
  return line == current || line == current.substr(0, current.find(",Toward,"));
}

std::string SummaryRow(const ExperimentReport& report) {
  std::string line;
  bool first = true;
  for (const Column& column : kColumns) {
    if (!first) line += ',';
    line += column.cell(report);
    first = false;
  }
  return line + "\n";
}

}  // namespace report
