#include "report/late_pictures.h"

#include <cmath>

#include "report/timing_summary.h"

namespace report {
namespace {

// The refreshes the row's pictures should have been up: the count the probe
// was queued for, else `pictureMs` over the log's refresh, rounded; NaN
// where neither is known.
double WantedFrames(const TimingRow& row, int pictureMs) {
  if (std::isfinite(row.aimedPicFrames)) return row.aimedPicFrames;
  if (!(row.refreshMs > 0)) return std::nan("");
  return std::round(pictureMs / row.refreshMs);
}

}  // namespace

LatePictures LatePicturesOf(const Experiment& experiment, const TimingLogContents& log) {
  const std::map<int, const TimingRow*> rows = TimingRowsOf(experiment, log);
  LatePictures pictures;
  for (const ResultLine& trial : experiment.trials) {
    const auto row = rows.find(trial.Trial);
    const bool counted = row != rows.end() && std::isfinite(row->second->picFrames);
    pictures.counted = pictures.counted || counted;
    pictures.byRefreshMs = pictures.byRefreshMs || (counted && !std::isfinite(row->second->aimedPicFrames));
    // A NaN wanted count compares false: not late.
    const bool late = counted && trial.critical &&
                      row->second->picFrames >= WantedFrames(*row->second, experiment.study.intervals.pictureMs) + 1;
    pictures.late.push_back(late);
    if (late) pictures.trials.push_back(trial.Trial);
  }
  return pictures;
}

}  // namespace report
