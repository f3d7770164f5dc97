// One whole experiment, from the set-up dialog to the results file.
#pragma once

class CWnd;

// The Start command: the pictures checked, set-up, the experiment window,
// the trials, the results file, and back to the main frame. Does nothing
// while an experiment is already running.
void RunStartCommand(CWnd& mainFrame);

// The start message box, then the trials with the cursor hidden, until the
// last trial or the first one that escape aborted.
void RunTrialLoop(CWnd& mainFrame);
