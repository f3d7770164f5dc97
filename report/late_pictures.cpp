/*
 * Looks up each trial's timing row by trial number and flags the critical trials whose pictures
 * stayed up too long.
 */
#include "report/late_pictures.h"

#include <cmath>

#include "report/timing_summary.h"

namespace report {
namespace {

// Whether the row's pictures were up a refresh or more beyond `pictureMs`.
bool UpTooLong(const TimingRow& row, int pictureMs) {
  // Negated so that a NaN refresh period is turned away too.
  if (!(row.refreshMs > 0)) return false;
  // 500 ms at 16.667 ms a refresh rounds to 30 frames, so 31 are too long.
  const double frames = std::round(pictureMs / row.refreshMs);
  return row.picFrames >= frames + 1;
}

}  // namespace

LatePictures LatePicturesOf(const Experiment& experiment, const TimingLogContents& log) {
  const std::map<int, const TimingRow*> rows = TimingRowsOf(experiment, log);
  LatePictures pictures;
  for (const ResultLine& trial : experiment.trials) {
    const auto row = rows.find(trial.Trial);
    const bool counted = row != rows.end() && std::isfinite(row->second->picFrames);
    pictures.counted = pictures.counted || counted;
    const bool late = counted && trial.critical && UpTooLong(*row->second, experiment.study.intervals.pictureMs);
    // Pushed for every trial, so that indices match the experiment's trials.
    pictures.late.push_back(late);
    if (late) pictures.trials.push_back(trial.Trial);
  }
  return pictures;
}

}  // namespace report
