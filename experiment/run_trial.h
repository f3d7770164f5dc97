// One trial on the experiment window: fixation, pictures, probe, answer,
// blank; marker keystrokes at picture and probe onset.
#pragma once

// Runs the prepared trial at `index` (0..79) of g_trials and records its
// answer. True when it ended with an answer, false when escape aborted it.
bool RunTrial(int index);
