// What the timing log tells of one experiment: how long the pictures were
// really up, the attention bias from the probe's real onset, and the display
// the experiment ran on.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "report/experiment_analysis.h"
#include "report/timing_log_reader.h"

namespace report {

// A picture interval counts as long beyond the study's picture interval
// (3000 ms unless a lab's study says otherwise) and one refresh; where the
// refresh was not measured (the raster device), one refresh of a 60 Hz
// screen.
inline constexpr double kUnmeasuredRefreshMs = 1000.0 / 60;

struct TimingSummary {
  bool found = false;  // the log holds lines of this experiment
  double picMin, picMedian, picMax;
  int picCount = 0;  // trials with a picture duration
  int picLong = 0;   // of them, beyond the limit
  double picLimitMs;
  int pictureMs = 0;    // the study's picture interval
  SweetBias onsetBias;  // from RTOnset, over the trials the cleaning kept
  std::string display;  // the device, its refresh and the onsets' clock, in words
  // Whether the onsets are the screen's ("confirmed" only for `present` and
  // `oml`), with the stack and its verdict where the log names them; empty
  // for a log older than the onsets' clock.
  std::string onsets;
  // How large the pictures were on the screen: the log's Screen cell, empty
  // for a log older than it.
  std::string screen;
  // Where the display counted its refreshes: the pictures in refreshes
  // (over the trials counted) and the refreshes the screens came late, over
  // the experiment; framesCount 0 where nothing was counted.
  int framesCount = 0;
  double picFramesMin, picFramesMax;
  double lateFrames;
};

// The rows of `log` with the experiment's subject, date and time, by trial
// number.
std::map<int, const TimingRow*> TimingRowsOf(const Experiment& experiment, const TimingLogContents& log);

// The rows of `log` with the experiment's subject, date and time, matched
// to its trials by trial number.
TimingSummary SummariseTiming(const Experiment& experiment, const Analysis& analysis, const TimingLogContents& log);

}  // namespace report
