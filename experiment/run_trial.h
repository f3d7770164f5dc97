// One trial on the experiment window: fixation, pictures, probe, answer,
// blank; marker keystrokes at picture and probe onset.
#pragma once

#include "experiment/study.h"

// Runs the prepared trial at `index` (0..79) of g_trials, with the picture
// and blank intervals given (3000 and 1000 ms by default), and records its
// answer, and its stamps into g_timings. True when it ended with an answer,
// false when escape aborted it (or the program was asked to end, which
// stops a trial the same way), or when the clock could not start (the experimenter has been told; the
// record is untouched and nothing was shown).
bool RunTrial(int index, const TrialIntervals& intervals = {});
