// The results file: the current experiment's 80 trials appended, one
// comma-separated line each, to "<subject ID>.csv" in the current folder.
// A new file starts with a header line. Code page 932 text, CR LF line ends.
#pragma once

#include <string>
#include <string_view>

#include "experiment/design/study_catalogue.h"
#include "experiment/design/trial_record.h"
#include "experiment/files/csv_append.h"
#include "experiment/files/subject_files.h"

// The header line of every results file, without its line end.
inline constexpr std::string_view kResultsHeader =
    "Subject,Date,Time,Trial,TrType,TrNo,LStim,RStim,LFile,RFile,TgtSide,Resp,RT,Error";

// The names the file gives a trial's type (TrType) and a picture's category
// (LStim, RStim) with the built-in catalogue: a critical trial shows a sweet
// (flag 1) and an animal (flag 0), a filler trial shoes (flag 1) and
// furniture (flag 0). A lab's catalogue names its own categories. Practice
// trials, only ever in the practice file, are "Practice", their categories
// those of the pairs they were drawn from.
constexpr const char* TrialTypeName(bool critical) { return critical ? "Critical" : "Filler"; }
inline constexpr char kPracticeTypeName[] = "Practice";

// The base of a subject's results file: "<subject ID>" as a file name, and
// "-pilot" after it for a pilot.
std::string ResultsFileBase(const std::string& subject, bool pilot);

// Appends the lines of a subject's trial table, all dated `time` (the
// timing log is written with the same date, and a recovered experiment
// keeps its own), to "<subject ID>.csv"; tells where the lines went.
//
// When that file cannot be opened or written, the file is left as it was,
// and the lines (with a header) go into a new file beside it whose name adds
// the date and time of writing, e.g. "K01-20261215-143005.csv"; the message
// for the experimenter (LinesWritten::told) says so
// ("データファイルを開くことができません"), then where they are, or that they
// could not be saved at all.
LinesWritten WriteResults(const std::string& subject, const TrialTable& table, const WritingTime& time);
// The same into "<base>.csv" (a pilot's "<subject ID>-pilot", say), the
// categories named as `catalogue` names them.
LinesWritten WriteResults(const std::string& subject, const TrialTable& table, const WritingTime& time,
                          const std::string& base, const StudyCatalogue& catalogue = BuiltInStudyCatalogue());
// What WriteResults appends to "<base>.csv", and how it tells of a failure
// (as the practice file's when the table holds practice trials).
ExperimentLines ResultsFileLines(const std::string& subject, const TrialTable& table, const WritingTime& time,
                                 const std::string& base, const StudyCatalogue& catalogue = BuiltInStudyCatalogue());
