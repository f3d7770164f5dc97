// The first step of every experiment: the set-up dialog and the trial list.
#pragma once

// Asks for the subject ID and the random seed. On OK keeps both as the
// current values, switches the input method off and builds the 80 trials in
// a new order with 160 draws from the program's generator: 1. On cancel
// changes nothing and draws nothing: 0.
//
// The seed given here is not used until the next start-up: the generator is
// seeded only then, so each experiment of a run gets a new order.
int SetupExperiment();
