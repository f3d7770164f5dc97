// One trial on the experiment window: fixation, pictures, probe, answer,
// blank; marker keystrokes at picture and probe onset.
#pragma once

#include <functional>

#include "experiment/design/study.h"
#include "experiment/design/trial_record.h"
#include "experiment/design/trial_timing.h"
#include "experiment/trial/feedback_face.h"
#include "experiment/trial/trial_layout.h"
#include "experiment/trial/trial_world.h"

// Runs the trial `record` in `world` (its window, clock and, in a pilot, the
// stand-in who answers), prepared as `layout` (PrepareTrial), with the
// picture and blank intervals given, and records its answer into it and its stamps into `timing`. With
// AnswerFeedback::Face an answer is followed by the face that says how it
// went (experiment/trial/feedback_face.h), for kFaceMs, before the blank. True
// when it ended with an answer, false when escape aborted it (or the
// program was asked to end, which stops a trial the same way).
//
// `ended` runs once the trial's outcome is in `record` and `timing`: for an
// answer or an escape in the response wait, right after the screen that
// follows it (the face, or the blank) has been shown, so that the outcome
// can be kept on the disk during that screen, off the timed path; for an
// escape at the fixation, before RunTrial returns.
bool RunTrial(
    const TrialWorld& world, const TrialLayout& layout, TrialRecord& record, TrialTiming& timing,
    const TrialIntervals& intervals, AnswerFeedback feedback, const std::function<void()>& ended = [] {});
