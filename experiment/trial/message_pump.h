// The trial's own message handling: a trial never returns to the
// application's loop while it runs, so it drains the thread's queue itself
// between its polls of the experiment window's input state.
#pragma once

#include "experiment/trial/trial_world.h"
#include "input/press.h"

// Dispatches every queued message, in arrival order, and returns as soon as
// the queue is empty. Never waits. The request to quit (which the main
// window's destruction posts) is queued again for the application's loop
// and ends the pump.
//
// A release (key-up, button-up) that follows a press (key-down, button-down)
// dispatched by the same pump stays queued for the next pump: a quick tap
// or click whose press and release arrive together is still seen as a press
// by the poll between the two pumps, and presses that arrive together are
// seen together.
//
// A pilot's stand-in (world.standIn) acts first, as a person's input would
// arrive between two pumps. Returns the input as the world's window's
// handlers left it: what the trial's poll after this pump sees.
Press PumpMessages(const TrialWorld& world);
