// The critical trials whose pictures missed their refresh: where the timing
// log counted the refreshes the pictures were up (PicFrames), a critical
// trial whose pictures were up a refresh or more beyond the refreshes the
// program queued its probe for (AimedPicFrames). A log without that count
// (written before it, or a probe not queued) is judged as before: the study's
// picture interval over the log's RefreshMs, rounded; the page says so,
// since RefreshMs is measured once at the start and can round to another
// count than the one the probe was queued by.
#pragma once

#include <vector>

#include "report/timing_log_reader.h"

namespace report {

struct LatePictures {
  bool counted = false;      // the log counted the refreshes of this experiment's pictures
  bool byRefreshMs = false;  // some counted trial had no AimedPicFrames: judged by RefreshMs
  std::vector<bool> late;    // one per trial of the experiment
  std::vector<int> trials;   // the late trials' numbers
};

LatePictures LatePicturesOf(const Experiment& experiment, const TimingLogContents& log);

}  // namespace report
