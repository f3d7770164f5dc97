// A journal is input like any other file: anyone can write one, with a
// right checksum. Before a recovered experiment's lines are written, every
// text the journal gives them passes the checks of the place it first came
// from, so that a crafted journal can neither add lines, shift columns,
// write under another file's header nor date lines outside the calendar.
#pragma once

#include "experiment/files/journal.h"

// True when the journal's texts pass: the subject ID as the set-up dialog
// checks it; the results name the plain one that program made for that
// subject (its own, a pilot's, or a practice block's); each picture and
// category name as a catalogue's are checked; the date and time a calendar
// time of the years 1970 to 9999 that converts to local time.
bool JournalTextsPass(const JournalState& state);
