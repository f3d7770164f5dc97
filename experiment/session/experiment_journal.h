// The running experiment's journal (experiment/files/journal_file.h): written when
// the experiment starts and after every trial, between trials, so that a
// crash at any moment loses no finished trial; settled when the experiment's
// files are written. It holds the current subject ID, g_trials, g_timings
// and g_displayTiming.
#pragma once

#include "experiment/files/recovery.h"

// Before an experiment: the folder held (HoldFolder), and a journal an
// earlier experiment left settled first (RecoverJournal). False, with a
// message, while another program holds the folder or a journal is still in
// the way: a new journal would overwrite it.
bool EarlierExperimentSaved();

// After set-up: the journal with no trial finished. False, with a message
// naming the folder, when the folder cannot take it; the experiment must
// not start then, or a crash would lose it. A pilot's journal names the
// pilot's files ("<subject ID>-pilot"), so that its lines, recovered or
// not, never reach the subject's own files.
bool StartJournal(bool pilot);

// After each trial that ended (answered, or stopped by escape), before the
// next one begins: `finished` trials are done.
void JournalFinishedTrials(int finished);

// The experiment did not begin after all: its journal goes.
void DiscardJournal();

// After the trials: the results and the timing log written from the journal
// state (SaveJournaledExperiment), dated now; where they went.
SavedExperiment SaveExperiment();
