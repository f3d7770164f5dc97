// Trial preparation: the trial's pictures, boxes and fixation cross loaded
// and drawn into the experiment window's texture table, and their places on
// the canvas, before the trial's first screen.
#pragma once

// Fills g_layout for the trial at `index` (0..79) of g_trials. Expects the
// table to hold only the canvas.
void PrepareTrial(int index);
