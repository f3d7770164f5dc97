// The main frame: the black window the experimenter sees between
// experiments, with the menu, the centred text and the Start click.
#pragma once

#include <cstdint>
#include <string>

#include "experiment/session/running_experiment.h"
#include "experiment/session/set_up_values.h"
#include "input/experiment_window.h"
#include "platform/frame_window.h"

class MainFrame : public platform::FrameWindow {
 public:
  // Reads the screen size and creates the frame window over the whole
  // screen. The Start and Pilot commands set up from `setUp` (the
  // application's) and keep what the set-up dialog was given there.
  explicit MainFrame(SetUpValues& setUp);
  ~MainFrame() override;

  // Half the side of the central square in which a click starts an
  // experiment (the bounds are strict: the square is 511 pixels across).
  static constexpr int kStartSquareHalf = 256;
  // The status line's band at the bottom of the client area, in pixels.
  static constexpr int kStatusLineHeight = 48;

  // The line at the bottom of the window that says how the last experiment
  // ended (UTF-8); empty until one has run. It stays until the next one
  // ends, so that the experimenter can read it whenever there is time.
  const std::string& StatusLine() const { return m_statusLine; }

  // The line under the window's text (UTF-8): how to start, and which study
  // will run (the built-in catalogue, or the catalogue file the settings
  // name), so that the first screen says what to do.
  std::string StartHint() const;
  // Its band, just under the centred text, in pixels.
  static constexpr int kStartHintHeight = 32;

  // The experiment the last Start or Pilot command set up, as it ended (or
  // as it stands while it runs).
  const RunningExperiment& LastExperiment() const { return m_experiment; }

  // The window the experiments run on: the frame keeps it, and each Start
  // or Pilot command lends it to the experiment, which makes its window and
  // destroys it again.
  ExperimentWindow& ExperimentScreen() { return m_experimentWindow; }

 protected:
  // The centred text, the start hint and the status line.
  void OnPaint() override;
  // Exit, About, Start and Pilot.
  void OnCommand(platform::CommandId id) override;
  // Escape brings the frame back over the whole screen.
  void OnKey(platform::Key key, std::int64_t arrivedNs) override;
  // A click in the central square is the Start command.
  void OnPress(platform::PointerButton button, platform::Point at, std::int64_t arrivedNs) override;
  // While an experiment runs, the keys belong to the window that records
  // the responses.
  void OnFocus() override;

 private:
  // Shows how an experiment ended, and writes it on standard output too, so
  // that a terminal keeps the day's sessions; an empty line changes nothing.
  void ShowOutcome(const std::string& line);

  SetUpValues& m_setUp;
  RunningExperiment m_experiment;
  ExperimentWindow m_experimentWindow;
  // The screen, in physical pixels, as it was when the frame was made.
  int m_screenWidth = 0;
  int m_screenHeight = 0;
  std::string m_statusLine;
};
