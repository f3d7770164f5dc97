#include "report/report_table.h"

#include <cmath>
#include <cstdio>

namespace report {
namespace {

template <typename... Args>
std::string Printed(const char* format, Args... args) {
  char text[512];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

std::string Signed(double value) { return std::isfinite(value) ? Printed("%+.1f ms", value) : "-"; }

std::string Cell(double value) { return std::isfinite(value) ? Printed("%.1f", value) : "-"; }

std::string RtRow(const char* label, const Description& d) {
  return Printed("%-28s %4zu %9s %9s %9s", label, d.n, Cell(d.mean).c_str(), Cell(d.median).c_str(),
                 Cell(d.sd).c_str());
}

void AddRtRows(const Analysis& a, std::vector<std::string>& lines) {
  lines.push_back(Printed("%-28s %4s %9s %9s %9s", "RT of correct answers (ms)", "n", "mean", "median", "SD"));
  lines.push_back(RtRow("Probe where the sweet was", a.atSweet));
  lines.push_back(RtRow("  probe left", a.cells[0][0]));
  lines.push_back(RtRow("  probe right", a.cells[0][1]));
  lines.push_back(RtRow("Probe where the animal was", a.atAnimal));
  lines.push_back(RtRow("  probe left", a.cells[1][0]));
  lines.push_back(RtRow("  probe right", a.cells[1][1]));
  lines.push_back(RtRow("Filler trials", a.filler));
}

void AddTimingRows(const ExperimentReport& report, std::vector<std::string>& lines) {
  if (!report.timingLogRead) {
    lines.push_back("Timing log: none beside the file");
    return;
  }
  const TimingSummary& t = report.timing;
  if (!t.found) {
    lines.push_back("Timing log: holds no lines of this experiment");
    return;
  }
  lines.push_back(Printed("Picture durations (ms): min %s, median %s, max %s", Cell(t.picMin).c_str(),
                          Cell(t.picMedian).c_str(), Cell(t.picMax).c_str()));
  lines.push_back(Printed("  %d of %d beyond %.1f ms (3000 ms and one refresh)", t.picLong, t.picCount, t.picLimitMs));
  if (t.framesCount > 0) {
    lines.push_back(Printed("Pictures in refreshes: min %s, max %s (%d trials); refreshes missed: %s",
                            Number(t.picFramesMin, 0).c_str(), Number(t.picFramesMax, 0).c_str(), t.framesCount,
                            Number(t.lateFrames, 0).c_str()));
  }
  lines.push_back("Sweet bias from the probe's real onset (RTOnset): " + Signed(t.onsetBias.whole));
  lines.push_back("Display: " + t.display);
}

}  // namespace

std::string Number(double value, int decimals) { return std::isfinite(value) ? Printed("%.*f", decimals, value) : ""; }

const char* KindName(const ExperimentReport& report) { return report.pilot ? "Pilot" : "Session"; }

std::string ReportHeading(const ExperimentReport& report) {
  const Experiment& e = *report.experiment;
  return Printed("%s  %s %s  (%s, from line %d)%s", e.subject.c_str(), e.date.c_str(), e.time.c_str(),
                 report.file.c_str(), e.firstLine, report.pilot ? "  Pilot" : "");
}

std::vector<std::string> ReportTable(const ExperimentReport& report) {
  const Analysis& a = report.analysis;
  const Counts& c = a.counts;
  std::vector<std::string> lines;
  if (report.pilot) lines.push_back("Pilot: the stand-in participant answered, not a child");
  lines.push_back(Printed("Trials %d: answered %d (correct %d, errors %d), unanswered %d", c.trials, c.answered,
                          c.correct, c.errors, c.unanswered));
  lines.push_back(Printed("Removed: %d faster than %g ms, %d slower than %g ms, %d beyond %g SD of the mean",
                          a.removed.tooFast, report.limits.minRt, a.removed.tooSlow, report.limits.maxRt,
                          a.removed.beyondSd, report.limits.sdLimit));
  lines.push_back("");
  AddRtRows(a, lines);
  lines.push_back("");
  lines.push_back("Sweet bias (animal - sweet): " + Signed(a.bias.whole) + "  (odd half " + Signed(a.bias.oddHalf) +
                  ", even half " + Signed(a.bias.evenHalf) + ")");
  AddTimingRows(report, lines);
  return lines;
}

}  // namespace report
