// One whole experiment, from the set-up dialog to the results file.
#pragma once

class CWnd;

// The Start command: set-up, the experiment window, the trials, the results
// file, and back to the main frame.
void RunStartCommand(CWnd& mainFrame);
