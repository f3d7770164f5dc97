// The application object: start-up and exit.
#pragma once

#include "experiment/session/set_up_values.h"
#include "platform/application.h"

class BrenzilApp : public platform::Application {
 public:
  // Shows the main frame maximised, checks the
  // millisecond clock, loads the settings, seeds the random generator and
  // writes the files of an experiment that a journal left behind. While
  // another program's experiment window is up in the same folder, it shows
  // no window: it says why on standard error and returns false.
  bool Start() override;
  // Stops the clock and writes the subject ID and the seed to the settings;
  // 1, with nothing written, after Start ended at once.
  int Finish() override;

  // Started as "brenzil --pilot": once the main frame is up, the Pilot
  // command runs as if chosen from the menu.
  bool m_pilotAtStart = false;
  // Started as "brenzil --check-display": only the display check runs
  // (app/check_display.h); no settings are read or written, and its result
  // is the exit status.
  bool m_checkDisplayOnly = false;
  // The subject ID and seed of the settings file, as the set-up dialog
  // leaves them, and the run's trial-order source.
  SetUpValues m_setUp;

 private:
  int m_displayCheckStatus = 0;
  bool m_endedAtOnce = false;
};
