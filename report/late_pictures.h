// The critical trials whose pictures missed their refresh: where the timing
// log counted the refreshes the pictures were up (PicFrames), a critical
// trial whose pictures were up a refresh or more beyond the study's picture
// interval, in the display's refreshes (the interval over the refresh
// period, rounded, as the trial queued its probe).
#pragma once

#include <vector>

#include "report/timing_log_reader.h"

namespace report {

struct LatePictures {
  bool counted = false;     // the log counted the refreshes of this experiment's pictures
  std::vector<bool> late;   // one per trial of the experiment
  std::vector<int> trials;  // the late trials' numbers
};

LatePictures LatePicturesOf(const Experiment& experiment, const TimingLogContents& log);

}  // namespace report
