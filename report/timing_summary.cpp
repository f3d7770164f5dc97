#include "report/timing_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

namespace report {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The log's rows of the experiment's trials, by trial number. A row of the
// same subject, date and time for a trial the results file lacks tells
// nothing of this experiment: its display is not taken from it.
std::map<int, const TimingRow*> RowsOf(const Experiment& experiment, const TimingLogContents& log) {
  std::set<int> trials;
  for (const ResultLine& trial : experiment.trials) trials.insert(trial.Trial);
  std::map<int, const TimingRow*> rows;
  for (const TimingRow& row : log.rows) {
    if (row.subject == experiment.subject && row.date == experiment.date && row.time == experiment.time &&
        trials.contains(row.trial)) {
      // A later line for the same trial replaces the earlier one. The pointers lead into log.rows,
      // so the log must outlive the map and stay unchanged.
      rows[row.trial] = &row;
    }
  }
  return rows;
}

std::string DisplayLine(const TimingRow& row) {
  char refresh[64] = "refresh not measured";
  if (std::isfinite(row.refreshMs)) std::snprintf(refresh, sizeof refresh, "refresh %.3f ms", row.refreshMs);
  return row.device + ", " + refresh +
         (row.waitsForRefresh ? ", presents wait for the refresh" : ", presents do not wait for the refresh") +
         (row.onsetSource.empty() ? "" : ", onsets " + row.onsetSource);
}

// Only the screen's own stamps confirm an onset (an X server's without a
// compositor, or a Wayland compositor's with the hardware flags): an X
// compositor's or Xwayland's completions, a Wayland compositor's own clock,
// or the program's hand-over, do not.
std::string OnsetsLine(const TimingRow& row) {
  if (row.onsetSource.empty()) return "";
  const bool confirmed = row.onsetSource == "present" || row.onsetSource == "oml" || row.onsetSource == "wayland";
  return std::string(confirmed ? "confirmed" : "NOT confirmed") + " (" + row.onsetSource + ")" +
         (row.stack.empty() ? "" : ", " + row.stack);
}

// Over the trials whose refreshes the display counted.
void SummariseFrames(const std::vector<const TimingRow*>& rows, TimingSummary& summary) {
  summary.picFramesMin = summary.picFramesMax = summary.lateFrames = kNaN;
  for (const TimingRow* row : rows) {
    // The sum stays NaN until a first count arrives, which keeps "not counted" apart from 0 late.
    // It comes before the `continue` so that a row without picFrames still adds to it.
    if (std::isfinite(row->lateFrames))
      summary.lateFrames = (std::isfinite(summary.lateFrames) ? summary.lateFrames : 0) + row->lateFrames;
    if (!std::isfinite(row->picFrames)) continue;
    // The first counted trial sets both ends, because std::min and std::max would keep the
    // starting NaN. framesCount may go up only after both lines.
    summary.picFramesMin = summary.framesCount == 0 ? row->picFrames : std::min(summary.picFramesMin, row->picFrames);
    summary.picFramesMax = summary.framesCount == 0 ? row->picFrames : std::max(summary.picFramesMax, row->picFrames);
    ++summary.framesCount;
  }
}

void SummarisePictures(const std::vector<double>& durations, TimingSummary& summary) {
  std::vector<double> known;
  for (const double d : durations) {
    // NaN has no order, so it must be out before the minimum, the maximum and the sort in Median.
    if (std::isfinite(d)) known.push_back(d);
  }
  summary.picCount = static_cast<int>(known.size());
  summary.picMin = known.empty() ? kNaN : *std::min_element(known.begin(), known.end());
  summary.picMax = known.empty() ? kNaN : *std::max_element(known.begin(), known.end());
  summary.picMedian = Median(known);
  summary.picLong =
      static_cast<int>(std::count_if(known.begin(), known.end(), [&](double d) { return d > summary.picLimitMs; }));
}

}  // namespace

std::map<int, const TimingRow*> TimingRowsOf(const Experiment& experiment, const TimingLogContents& log) {
  return RowsOf(experiment, log);
}

TimingSummary SummariseTiming(const Experiment& experiment, const Analysis& analysis, const TimingLogContents& log) {
  const std::map<int, const TimingRow*> rows = RowsOf(experiment, log);
  TimingSummary summary;
  if (rows.empty()) return summary;
  const TimingRow& first = *rows.begin()->second;
  summary.found = true;
  summary.display = DisplayLine(first);
  summary.onsets = OnsetsLine(first);
  summary.screen = first.screen;
  summary.pictureMs = experiment.study.intervals.pictureMs;
  summary.picLimitMs = summary.pictureMs + (std::isfinite(first.refreshMs) ? first.refreshMs : kUnmeasuredRefreshMs);
  std::vector<double> durations, onsets;
  std::vector<const TimingRow*> found;
  for (const ResultLine& trial : experiment.trials) {
    const auto row = rows.find(trial.Trial);
    durations.push_back(row == rows.end() ? kNaN : row->second->picDuration);
    onsets.push_back(row == rows.end() ? kNaN : row->second->rtOnset);
    if (row != rows.end()) found.push_back(row->second);
  }
  SummarisePictures(durations, summary);
  SummariseFrames(found, summary);
  summary.onsetBias = SweetBiasOf(experiment.trials, analysis.fates, onsets);
  return summary;
}

}  // namespace report
