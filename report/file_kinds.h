// What a file given to the report is. Beside each results file the program
// writes its timing log ("<name>-timing.csv"); a pilot's results go to
// "<subject ID>-pilot.csv" and practice trials to "<subject ID>-practice.csv"
// (a pilot's to "<subject ID>-pilot-practice.csv"), in the results format.
// Given the program's folder whole (run/*.csv), the report tells them apart
// by their names and first lines: a timing log is read with its results file
// only, a pilot is reported as one, practice trials are not reported. So is
// a summary the report wrote into the folder on an earlier run, and so is the
// study's catalogue file (its header says what it is), which the program
// reads.
#pragma once

#include <string>
#include <string_view>

namespace report {

// Results: anything else, read as a results file (and named when it is not one).
enum class FileKind { Results, Pilot, Practice, TimingLog, Summary, Catalogue };

FileKind KindOf(const std::string& path, std::string_view bytes);

// "<name>.csv" for the timing log "<name>-timing.csv".
std::string ResultsFileOf(const std::string& timingLogPath);

}  // namespace report
