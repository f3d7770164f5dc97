/*
 * Defines the one table of trials that the program shares.
 */
#include "experiment/design/trial_record.h"

TrialTable g_trials;
