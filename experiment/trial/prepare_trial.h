// Trial preparation: the trial's pictures, boxes and fixation cross loaded
// and drawn into the experiment window's texture table, and their places on
// the canvas, before the trial's first screen.
#pragma once

#include "experiment/design/trial_record.h"
#include "experiment/trial/feedback_face.h"
#include "experiment/trial/trial_layout.h"

class DisplayWindow;

// The layout of `trial` on `window`, for the RunTrial that follows: its five
// textures made in the window's table, and with AnswerFeedback::Face the two
// faces after them. Expects the table to hold only the canvas. A picture
// that cannot be loaded is replaced by a black stand-in of the usual size
// and named in the layout's standIns; the trial goes on.
TrialLayout PrepareTrial(DisplayWindow& window, const TrialRecord& trial, AnswerFeedback feedback);
