// What the experiment's display is and whether its presents are paced by the
// screen's refresh, measured once when the display comes up.
#pragma once

#include <cstdint>
#include <string>

#include "display/display_stack.h"
#include "display/picture_size.h"
#include "platform/gfx_device.h"

class DisplayWindow;

struct DisplayTiming {
  std::string Device;            // "OpenGL <renderer>", "X Present" or "raster"
  bool WaitsForRefresh = false;  // each present waits for the screen's refresh
  double RefreshMs = 0.0;        // the measured refresh interval; 0 when WaitsForRefresh is false
  // Which clock the onsets are on: the screen's (Present, Oml), a
  // compositor's or Xwayland's (Composited, Xwayland), or the program's
  // (HandedOver); see display/display_stack.h.
  platform::OnsetSource Onsets = platform::OnsetSource::HandedOver;
  // The timing log's Stack cell (StackCell): the server, the compositor and
  // the completion mode, and the verdict where onsets are not confirmed.
  std::string Stack{};
  // The timing log's Screen cell (display/picture_size.h): the screen, the
  // letter-box scale and the pictures' size on it; empty where not known
  // (a journal of an older program).
  std::string Screen{};
};

// Presents the canvas a few times and tells whether the presents wait for a
// refresh. Where the display confirms its frames, 8 presents' UST/MSC pairs
// give the refresh. Elsewhere the completion times of 72 presents (about two
// seconds) must agree in three runs (display_timing.cpp); a display they do
// not convince is not claimed to wait. A raster device never waits, and is
// not measured.
DisplayTiming MeasureDisplayTiming(DisplayWindow& window);

// The screen the window covers: its pixels, the letter-box scale and the
// physical size the display server reports (none without a server), with
// the study's viewing distance (0: not given).
ScreenGeometry ScreenGeometryOf(const DisplayWindow& window, std::int32_t viewingDistanceCm);

// The stack the window's device shows through, from the X server's facts
// and the device's last completion mode (after a few presents).
DisplayStack FindDisplayStack(const DisplayWindow& window);
