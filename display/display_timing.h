// What the experiment's display is and whether its presents are paced by the
// screen's refresh, measured once when the display comes up.
#pragma once

#include <string>

#include "platform/gfx_device.h"

class CDXWnd;

struct DisplayTiming {
  std::string Device;            // "OpenGL <renderer>", "X Present" or "raster"
  bool WaitsForRefresh = false;  // each present waits for the screen's refresh
  double RefreshMs = 0.0;        // the measured refresh interval; 0 when WaitsForRefresh is false
  // Which clock the onsets are on: the display's own (Present, Oml) or the
  // program's (HandedOver).
  platform::OnsetSource Onsets = platform::OnsetSource::HandedOver;
};

// "present", "oml" or "handed-over", as the timing log names the clocks.
const char* OnsetSourceName(platform::OnsetSource source);

// Presents the canvas a few times (about 20 frames; well under a second) and
// tells from their completion times whether the presents wait for a
// refresh. A raster device never does, and is not measured.
DisplayTiming MeasureDisplayTiming(CDXWnd& window);
