// A journal is input like any other file: anyone can write one, with a
// right checksum. Before a recovered experiment's lines are written, every
// text the journal gives them passes the checks of the place it first came
// from, so that a crafted journal can neither add lines, shift columns,
// write under another file's header nor date lines outside the calendar;
// and every number is one the program writes, so that no line is written
// that the report would refuse.
#pragma once

#include "experiment/files/journal.h"

// True when the journal's texts pass: the subject ID as the set-up dialog
// checks it; the results name the plain one that program made for that
// subject (its own, a pilot's, or a practice block's); each picture and
// category name as a catalogue's are checked; the date and time a calendar
// time of the years 1970 to 9999 that converts to local time.
bool JournalTextsPass(const JournalState& state);

// True when the journal's numbers are ones the program writes: each trial
// at its place, of a trial type whose list holds its pair, with that pair's
// pictures on the sides its flags say; the probe side 0 or 1; Resp -1 to 1,
// RT 0 or more, Error 0 or 1; the intervals within the settings' bounds;
// stamps and frame counts taken or "none" (-1); a finite refresh interval.
bool JournalNumbersPass(const JournalState& state);
