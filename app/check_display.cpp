/*
 * Runs the display check without an experiment: it puts up a window over the whole screen,
 * measures on it, takes it down and turns the result into a printed report and an exit status.
 */
#include "app/check_display.h"

#include <cstdio>

#include "display/display_check.h"
#include "display/display_window.h"
#include "experiment/files/timing_log.h"
#include "experiment/trial/marker_keys.h"
#include "platform/system.h"

int RunDisplayCheck(const std::string& windowClassName) {
  DisplayWindow window;
  // As large as the screen, given explicitly: without a window manager
  // nothing would make a pop-up full-screen.
  const platform::Rect screen = platform::ScreenRect();
  if (!window.CreateSurface(windowClassName, "Experiment Window", screen)) {
    std::fprintf(stderr, "brenzil: the experiment window cannot be created.\n");
    return kDisplayError;
  }
  window.ShowFullScreen();
  window.PaintNow();
  // Unlike the failure above, this one leaves a window that has to be taken down before returning.
  if (!window.InitDisplay()) {
    window.Destroy();
    std::fprintf(stderr, "brenzil: the experiment screen cannot be shown (the graphics could not be initialised).\n");
    return kDisplayError;
  }
  const DisplayCheck check = CheckDisplay(window);
  // The result is held by value, so the report can wait until the window no longer covers the
  // screen.
  window.Destroy();
  std::fputs(DisplayCheckReport(check, OnsetSourceName(check.stack.onsets), MarkerKeysLine()).c_str(), stdout);
  std::fflush(stdout);
  return check.stack.Confirmed() ? kDisplayConfirmed : kDisplayNotConfirmed;
}
