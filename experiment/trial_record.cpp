/*
 * Defines the single trial table that the program's code shares.
 */
#include "experiment/trial_record.h"

TrialTable g_trials;
