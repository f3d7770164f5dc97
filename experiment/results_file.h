// The results file: the current experiment's 80 trials appended, one
// comma-separated line each, to "<subject ID>.csv" in the current folder.
// A new file starts with a header line. Code page 932 text, CR LF line ends.
#pragma once

#include <string>

#include "experiment/csv_append.h"
#include "experiment/trial_record.h"

// Writes the lines of the current trial table, all dated with the moment
// the call starts. True when they went into the subject's file.
//
// When that file cannot be opened or written, the experimenter is told
// ("データファイルを開くことができません"), the file is left as it was, and
// the lines (with a header) go into a new file beside it whose name adds the
// date and time of writing, e.g. "K01-20261215-143005.csv"; a second
// message says where they are, or that they could not be saved at all.
// The result is false in all these cases.
bool WriteResults();
// The same for a given subject, table and date (the timing log is written
// with the same date, and a recovered experiment keeps its own), telling
// where the lines went.
LinesWritten WriteResults(const std::string& subject, const TrialTable& table, const WritingTime& time);
// The same into "<base>.csv" (a pilot's "<subject ID>-pilot", say).
LinesWritten WriteResults(const std::string& subject, const TrialTable& table, const WritingTime& time,
                          const std::string& base);
