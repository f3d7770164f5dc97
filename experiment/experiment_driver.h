// One whole experiment, from the set-up dialog to the results file.
#pragma once

class CWnd;

// The Start command: an earlier experiment's journal settled, the pictures
// checked, set-up, the journal, the experiment window, the trials (the
// journal written after each), the results file and the timing log, and
// back to the main frame. Does nothing while an experiment is already
// running.
void RunStartCommand(CWnd& mainFrame);

// The start message box, then the trials with the cursor hidden, until the
// last trial or the first one that escape aborted; the journal is written
// after each trial, before the next one begins.
void RunTrialLoop(CWnd& mainFrame);
