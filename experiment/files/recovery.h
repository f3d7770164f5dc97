// Writing an experiment's files from its journal: at the end of every
// experiment, and for an experiment that never reached its files (a crash,
// a power cut, a lost display, or files that could be saved nowhere), at the
// next start-up or before the next experiment.
#pragma once

#include "experiment/files/csv_append.h"
#include "experiment/files/journal.h"

// What became of an experiment's lines.
struct SavedExperiment {
  LinesWritten results;  // Nowhere also when they were not owed
  LinesWritten timing;
  bool kept = false;     // some lines are still owed, and a journal written now holds them
  bool unsaved = false;  // some lines are still owed, and only this program's memory holds them
};

// Writes the lines the state still owes, dated with its time: the results
// and the timing log, each into its named file or the dated file beside it
// (the experimenter is told of either failure). When nothing is owed any
// more, the journal goes. Otherwise the journal keeps what is still owed and
// the experimenter is told where, and that it will be written at the next
// start. When no journal can take it either, the experimenter is asked to
// make room and write again; declined, the lines stay in memory
// (LinesUnsaved) and RecoverJournal writes them first.
SavedExperiment SaveJournaledExperiment(JournalState state);

// True while lines that no file or journal holds wait in memory.
bool LinesUnsaved();

// The lines waiting in memory, as their files would hold them (results,
// then the timing log), for the terminal when nothing else can take them.
std::string UnsavedLines();

// Names each journal the state folder keeps for another study folder, and
// the folder where a start writes it.
void TellJournalsOfOtherFolders();

// Settles a journal left behind. Its experiment is written as an escape at
// its first unfinished trial would have written it (the trials that never
// ran unanswered, every line dated with the last finished trial), and the
// experimenter is told the subject, the number of finished trials and the
// files. A damaged journal is moved aside, never dropped, and reported.
// Lines waiting in memory are written first, and the state folder's journal
// of the current folder is settled after the folder's own (of two copies of
// one experiment, the newer). True when no journal and no unsaved line is
// left in the way of a new experiment.
bool RecoverJournal();
