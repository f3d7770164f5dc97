// The running experiment's journal (experiment/files/journal_file.h). The
// practice block keeps a record of its own there while it runs, written as
// each practice trial ends and settled into the practice file when the
// block ends. The experiment's record begins when its first trial begins
// and is written as each trial ends, during the screen that follows the
// answer, so that a crash at any moment loses no answered trial; it is
// settled when the experiment's files are written. It holds the running
// experiment (experiment/session/running_experiment.h) as it stands.
#pragma once

#include <functional>
#include <string>

#include "experiment/design/trial_record.h"
#include "experiment/files/journal.h"
#include "experiment/files/notice.h"
#include "experiment/files/recovery.h"
#include "experiment/session/running_experiment.h"

// Shows what the files tell the experimenter, in order.
void Tell(const Notices& told);

// True when this program holds the current folder (HoldFolder); false,
// with a message naming the folder, while another Brenzil holds it.
bool FolderHeld();

// Settles a journal left behind (RecoverJournal), telling the experimenter
// what it says and asking, while lines can be saved nowhere, whether to
// make room and write again. True when nothing is left in the way of a new
// experiment.
bool SettleJournalLeftBehind();

// Names each journal the state folder keeps for another study folder.
void TellJournalsOfOtherFolders();

// Saves the lines the state owes (SaveJournaledExperiment), telling the
// experimenter what became of them and asking, while they can be saved
// nowhere, whether to make room and write again.
SavedExperiment SaveJournalTelling(JournalState state);

// Before an experiment: the folder held (FolderHeld), and a journal an
// earlier experiment left settled first (SettleJournalLeftBehind). False,
// with a message, while another program holds the folder or a journal is
// still in the way: a new journal would overwrite it.
bool EarlierExperimentSaved();

// Where a line goes, while the experiment window is up, that tells the
// experimenter the journal has moved to the state folder or could be
// written nowhere (the main frame's status line).
void TellJournalTroubleTo(std::function<void(const std::string&)> tell);

// After set-up, before the experiment window opens: whether the folder
// takes a journal (one is written and removed again). False, with a message
// naming the folder, when it does not; the experiment must not start then,
// or a crash would lose it. A pilot's journal names the pilot's files
// ("<subject ID>-pilot"), so that its lines, recovered or not, never reach
// the subject's own files.
bool JournalFolderWritable(const RunningExperiment& experiment);

// The practice block's record, with `practice` as it stands after
// `finished` of its trials have ended; the first call (0 finished) begins it.
void JournalPracticeTrials(const RunningExperiment& experiment, const TrialTable& practice, int finished);

// The practice block has ended: the practice trials answered go from its
// record into "<subject ID>-practice.csv" (a pilot's
// "<subject ID>-pilot-practice.csv"), appended exactly once, and the record
// goes. Nothing is written when no trial was answered. False when the lines
// could be saved nowhere and the record (or this program's memory) keeps
// them (the experimenter has been told): the experiment must not begin then, or its record would take
// their place.
// The file that took them is kept in the experiment's practiceFile.
bool SavePractice(RunningExperiment& experiment, const TrialTable& practice, int finished);

// When the experiment's first trial begins: its record, no trial finished.
// A folder that has stopped taking files by then leaves the experiment to
// run on with its journal in the state folder, or in memory only (told at
// once): its files are still written at the end.
void BeginJournal(RunningExperiment& experiment);

// After each trial that ended (answered, or stopped by escape), before the
// next one begins: `finished` trials are done.
void JournalFinishedTrials(RunningExperiment& experiment, int finished);

// After the trials: the results and the timing log written from the journal
// state (SaveJournalTelling), dated now; where they went.
SavedExperiment SaveExperiment(const RunningExperiment& experiment);
