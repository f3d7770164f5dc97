// The display check a lab runs once on its machine: the experiment's window
// shows about two seconds of frames, each queued for a refresh (two after
// the one before), and the stamps the device gives back tell the refresh,
// the frames missed and whether the onsets are the screen's.
#pragma once

#include <string>

#include "display/display_stack.h"

class DisplayWindow;

struct DisplayCheck {
  std::string device;  // "OpenGL <renderer>", "X Present" or "raster"
  DisplayStack stack;
  int frames = 0;             // frames whose stamps were told
  double refreshMeanMs = 0;   // first to last stamp, per refresh; 0 with fewer than two stamps
  double refreshSdMs = 0;     // of the per-refresh intervals between consecutive stamps
  long long missed = 0;       // refreshes the frames came later than their targets
  bool countsFrames = false;  // the device tells which refresh showed each frame
};

// Shows frames on the window (its display initialised) for `seconds`: a
// steady dark grey, nothing that flickers. Frames are queued where the
// device can queue, else presented one after another.
DisplayCheck CheckDisplay(DisplayWindow& window, double seconds = 2.0);

// The lines the check prints, the verdict last (display_stack.h);
// `onsetSource` is the word for check.stack.onsets, as the caller names it;
// `markerKeys`, where given, a line of where the marker keys go, printed
// before the verdict.
std::string DisplayCheckReport(const DisplayCheck& check, const std::string& onsetSource,
                               const std::string& markerKeys = {});
