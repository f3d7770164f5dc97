// Trial preparation: the trial's pictures, boxes and fixation cross loaded
// and drawn into the experiment window's texture table, and their places on
// the canvas, before the trial's first screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "experiment/design/trial_record.h"
#include "experiment/trial/feedback_face.h"
#include "experiment/trial/trial_layout.h"

// The layout of `trial`, for the RunTrial that follows: its five textures
// made, and with AnswerFeedback::Face the two faces after them. Expects the
// table to hold only the canvas. A picture that cannot be loaded is
// replaced by a black stand-in of the usual size and remembered (see
// TakeStandInPictures); the trial goes on.
TrialLayout PrepareTrial(const TrialRecord& trial, AnswerFeedback feedback);

// A picture that a trial showed as a black stand-in.
struct StandInPicture {
  std::int32_t trial = 0;  // the trial's number, as in the results file's Trial column
  std::string name;        // the picture's name (UTF-8), as in the catalogue
  bool practice = false;   // a practice trial: its number is in the practice file
};

// The stand-ins of the trials prepared since the last call, in the order
// they were prepared; the list is emptied.
std::vector<StandInPicture> TakeStandInPictures();
