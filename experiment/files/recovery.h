// Writing an experiment's files from its journal: at the end of every
// experiment, and for an experiment that never reached its files (a crash,
// a power cut, a lost display, or files that could be saved nowhere), at the
// next start-up or before the next experiment.
#pragma once

#include <string>

#include "experiment/files/csv_append.h"
#include "experiment/files/journal.h"
#include "experiment/files/notice.h"

// What became of an experiment's lines, and what the experimenter is to be
// told of it.
struct SavedExperiment {
  LinesWritten results;  // Nowhere also when they were not owed
  LinesWritten timing;
  bool kept = false;     // some lines are still owed, and a journal written now holds them
  bool unsaved = false;  // some lines are still owed, and only this program's memory holds them
  Notices told;          // in order: each file that failed, where lines went, what a journal keeps
  // While unsaved: the question (Retry or Cancel, shown as an error) whether
  // the experimenter has made room, so that the lines are written again.
  std::string writeAgain;
};

// Writes the lines the state still owes, dated with its time: the results
// and the timing log, each into its named file or the dated file beside it
// (either failure is told). When nothing is owed any more, the journal goes.
// Otherwise the journal keeps what is still owed, and the experimenter is to
// be told where, and that it will be written at the next start. When no
// journal can take it either, the lines stay in memory (LinesUnsaved) and
// `writeAgain` asks the experimenter to make room: WriteUnsavedAgain then,
// or else RecoverJournal writes them first.
SavedExperiment SaveJournaledExperiment(JournalState state);

// The experimenter has made room: the lines waiting in memory are written
// again. What became of them, files named on an earlier try (`before`)
// staying named.
SavedExperiment WriteUnsavedAgain(const SavedExperiment& before);

// True while lines that no file or journal holds wait in memory.
bool LinesUnsaved();

// The lines waiting in memory, as their files would hold them (results,
// then the timing log), for the terminal when nothing else can take them.
std::string UnsavedLines();

// Names each journal the state folder keeps for another study folder, and
// the folder where a start writes it: one note for each.
Notices JournalsOfOtherFolders();

// Where a recovery stands: done (`clear` when no journal and no unsaved line
// is left in the way of a new experiment), or stopped at a question.
struct JournalRecovery {
  bool clear = true;
  Notices told;  // to be shown in order, before the question
  // When not empty: lines that nothing could take wait in memory, and the
  // experimenter is asked (Retry or Cancel, shown as an error) to make room.
  // Retry: RecoverJournalAgain goes on. Cancel: the recovery ends, not clear.
  std::string writeAgain;
};

// Settles a journal left behind. Its experiment is written as an escape at
// its first unfinished trial would have written it (the trials that never
// ran unanswered, every line dated with the last finished trial), and the
// experimenter is to be told the subject, the number of finished trials and
// the files. A damaged journal is moved aside, never dropped, and reported.
// Lines waiting in memory are written first, and the state folder's journal
// of the current folder is settled after the folder's own (of two copies of
// one experiment, the newer).
JournalRecovery RecoverJournal();

// After RecoverJournal stopped at its question and the experimenter made
// room: the lines waiting are written again, and the recovery goes on.
JournalRecovery RecoverJournalAgain();
