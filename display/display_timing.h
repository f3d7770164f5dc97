// What the experiment's display is and whether its presents are paced by the
// screen's refresh, measured once when the display comes up.
#pragma once

#include <string>

class CDXWnd;

struct DisplayTiming {
  std::string Device;            // "OpenGL <renderer>" or "raster"
  bool WaitsForRefresh = false;  // each present waits for the screen's refresh
  double RefreshMs = 0.0;        // the measured refresh interval; 0 when WaitsForRefresh is false
};

// Presents the canvas a few times (about 20 frames; well under a second) and
// tells from their completion times whether the presents wait for a
// refresh. A raster device never does, and is not measured.
DisplayTiming MeasureDisplayTiming(CDXWnd& window);
