/*
 * Turns one experiment's finished analysis into the words and lines of its report; the statistics
 * arrive computed, and only rounding and formatting happen here. ReportTable builds the text from
 * top to bottom in one vector, which its helpers take by reference and append to, so the order of
 * the calls is the order on the page. The wording for a category or a bias goes through
 * SweetsAgainstAnimals, which chooses between the built-in phrases and the names a lab's study
 * gives. The experiment is reached through a plain pointer that is dereferenced unchecked, so it
 * must be set and must outlive the report.
 */
#include "report/report_table.h"

#include <cmath>
#include <cstdio>

#include "report/method_lines.h"

namespace report {
namespace {

template <typename... Args>
std::string Printed(const char* format, Args... args) {
  // snprintf stops at 511 bytes and a terminator, so longer text is cut, not overrun. The
  // arguments pass through C varargs: a std::string has to go in as c_str(), and each type must
  // match its format.
  char text[512];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// The value, or zero where it would be written as zero (never "-0.0").
double Rounded(double value, int decimals) { return std::fabs(value) < 0.5 * std::pow(10.0, -decimals) ? 0.0 : value; }

// NaN and infinity become "-" here, where Number gives an empty string. A mean of -0.04 is below
// half of 0.1 in size, so it prints as "0.0".
std::string Cell(double value) { return std::isfinite(value) ? Printed("%.1f", Rounded(value, 1)) : "-"; }

// The widths 28, 4, 9, 9, 9 repeat those of the heading line in AddRtRows; change both together or
// the columns no longer line up. They are minimum widths, so a longer label pushes its row to the
// right.
std::string RtRow(const char* label, const Description& d) {
  return Printed("%-28s %4zu %9s %9s %9s", label, d.n, Cell(d.mean).c_str(), Cell(d.median).c_str(),
                 Cell(d.sd).c_str());
}

// The first index of cells is the category (0 flagged, 1 other), the second the probe's side (0
// left, 1 right). For a lab's study atSweet and atAnimal hold its flagged and other category, as
// the labels from ProbeWhere show.
void AddRtRows(const ExperimentReport& report, std::vector<std::string>& lines) {
  const Analysis& a = report.analysis;
  lines.push_back(Printed("%-28s %4s %9s %9s %9s", "RT of correct answers (ms)", "n", "mean", "median", "SD"));
  lines.push_back(RtRow(("Probe " + ProbeWhere(report, true)).c_str(), a.atSweet));
  lines.push_back(RtRow("  probe left", a.cells[0][0]));
  lines.push_back(RtRow("  probe right", a.cells[0][1]));
  lines.push_back(RtRow(("Probe " + ProbeWhere(report, false)).c_str(), a.atAnimal));
  lines.push_back(RtRow("  probe left", a.cells[1][0]));
  lines.push_back(RtRow("  probe right", a.cells[1][1]));
  lines.push_back(RtRow("Filler trials", a.filler));
}

// The log's Screen cell, "screen <size>; scale ...; viewing distance ...;
// pictures ...; ...": the screen on one line, each size of picture on a
// line of its own under it.
void AddScreenRows(const std::string& screen, std::vector<std::string>& lines) {
  if (screen.empty()) return;
  std::vector<std::string> pieces;
  // The last piece has no separator after it: find gives npos, substr takes the rest, and the
  // condition then ends the loop before the wrapped start is used. At least one piece is therefore
  // stored, which front() below relies on.
  for (std::size_t start = 0, end = 0; end != std::string::npos; start = end + 2) {
    end = screen.find("; ", start);
    pieces.push_back(screen.substr(start, end == std::string::npos ? end : end - start));
  }
  // Drops the first word, as "Screen: " replaces it. Without a space, npos + 1 wraps to 0 and the
  // piece is kept whole.
  std::string head = "Screen: " + pieces.front().substr(pieces.front().find(' ') + 1);
  std::vector<std::string> pictures;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const bool picture = pieces[i].starts_with("pictures ") || pieces[i].ends_with(" more sizes");
    if (picture) pictures.push_back("  " + pieces[i]);
    if (!picture) head += "; " + pieces[i];
  }
  // Added only after the loop, because a piece that belongs on the screen's line may follow the
  // pictures. "screen A; pictures B; C" gives "Screen: A; C", then "  pictures B".
  lines.push_back(head);
  lines.insert(lines.end(), pictures.begin(), pictures.end());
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
  lines.push_back(
      Printed("  %d of %d beyond %.1f ms (%d ms and one refresh)", t.picLong, t.picCount, t.picLimitMs, t.pictureMs));
  // Without trials whose refreshes were counted there is no minimum or maximum to show, so the
  // line is left out.
  if (t.framesCount > 0) {
    lines.push_back(Printed("Pictures in refreshes: min %s, max %s (%d trials); refreshes missed: %s",
                            Number(t.picFramesMin, 0).c_str(), Number(t.picFramesMax, 0).c_str(), t.framesCount,
                            Number(t.lateFrames, 0).c_str()));
  }
  for (const std::string& line : LatePictureLines(report)) lines.push_back(line);
  lines.push_back(BiasName(report) + " from the probe's real onset (RTOnset): " + SignedMs(t.onsetBias.whole));
  lines.push_back("Display: " + t.display);
  if (!t.onsets.empty()) lines.push_back("Onsets: " + t.onsets);
  AddScreenRows(t.screen, lines);
}

// The bias as a difference: "(animal - sweet)", "(neutral - threat)".
std::string BiasDifference(const ExperimentReport& report) {
  // Other minus flagged, so a positive bias means faster answers at the flagged category: 520 ms
  // against 500 ms gives "+20.0 ms".
  if (SweetsAgainstAnimals(report)) return "(animal - sweet)";
  const PairCategories& critical = report.experiment->study.critical;
  return "(" + critical.other + " - " + critical.flagged + ")";
}

std::string Categories(const char* type, const PairCategories& categories) {
  return std::string(type) + " " + categories.flagged + " against " + categories.other;
}

// A lab's study in one line: its categories (flagged first) and intervals.
std::string StudyLine(const StudyOutline& study) {
  std::string line = "Study: " + Categories("Critical", study.critical);
  if (!study.filler.flagged.empty()) line += ", " + Categories("Filler", study.filler);
  if (!study.practice.flagged.empty()) line += ", " + Categories("Practice", study.practice);
  return line + Printed("; pictures %d ms, blank %d ms", study.intervals.pictureMs, study.intervals.blankMs);
}

}  // namespace

std::string FlaggedInWords(const ExperimentReport& report) {
  return SweetsAgainstAnimals(report) ? std::string("the sweets") : "the " + Toward(report);
}

bool SweetsAgainstAnimals(const ExperimentReport& report) {
  // Only the critical categories are compared. A study that differs from the built-in one just in
  // fillers or intervals keeps the sweet wording, yet still gets its Study line in ReportTable,
  // which compares the whole outline.
  return report.experiment->study.critical == BuiltInStudyOutline().critical;
}

const std::string& Toward(const ExperimentReport& report) { return report.experiment->study.critical.flagged; }

std::string ProbeWhere(const ExperimentReport& report, bool flagged) {
  if (SweetsAgainstAnimals(report)) return flagged ? "where the sweet was" : "where the animal was";
  const PairCategories& critical = report.experiment->study.critical;
  return "at " + (flagged ? critical.flagged : critical.other);
}

std::string BiasName(const ExperimentReport& report) {
  return SweetsAgainstAnimals(report) ? "Sweet bias" : "Bias toward " + Toward(report);
}

std::string Number(double value, int decimals) {
  return std::isfinite(value) ? Printed("%.*f", decimals, Rounded(value, decimals)) : "";
}

std::string SignedMs(double value) {
  if (!std::isfinite(value)) return "-";
  const double rounded = Rounded(value, 1);
  // Zero is handled apart because "%+.1f" would print it as "+0.0".
  return rounded == 0 ? "0.0 ms" : Printed("%+.1f ms", rounded);
}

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
                          a.removed.beyondSd, report.limits.sdLimit) +
                  (report.limits.dropLate ? Printed(", %d with late pictures", a.removed.picturesLate) : ""));
  // The built-in study needs no line of its own.
  if (report.experiment->study != BuiltInStudyOutline()) lines.push_back(StudyLine(report.experiment->study));
  lines.push_back("");
  AddRtRows(report, lines);
  lines.push_back("");
  lines.push_back(BiasName(report) + " " + BiasDifference(report) + ": " + SignedMs(a.bias.whole) + "  (odd half " +
                  SignedMs(a.bias.oddHalf) + ", even half " + SignedMs(a.bias.evenHalf) + ")");
  for (const std::string& line : BiasDetailLines(report)) lines.push_back(line);
  AddTimingRows(report, lines);
  for (const std::string& line : RuleLines(report.limits, report.resampling)) lines.push_back(line);
  return lines;
}

}  // namespace report
