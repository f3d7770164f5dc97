// Reading the timing log the program keeps beside a results file
// ("<name>-timing.csv" beside "<name>.csv"): code page 932 text, CR LF line
// ends, a header naming the columns. Columns are found by their names, so a
// log with columns added at the end (or in another order) reads the same.
// After ExperimentInRun a line may have the Stack cell (logs since the
// display stack was named), the Screen cell (it begins "screen ") and, for a
// lab's study
// (experiment/files/study_cell.h), the Study cell, whether the header names
// the columns or not (lines appended to a log begun by an older program or
// by the built-in study); the Study cell is told by its beginning
// ("picture_ms="), so a line without it is of the built-in study, whatever
// the header says.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/files/study_cell.h"
#include "report/results_reader.h"

namespace report {

// The cells of one line that the report uses; NaN for an empty cell.
struct TimingRow {
  std::string subject, date, time;
  int trial = 0;
  std::string device;
  double refreshMs;
  bool waitsForRefresh = false;
  double picDuration;  // ms the pictures were really up
  double rtOnset;      // ms from the probe's real onset to the press
  // Where the log has them (a display that confirms its frames; older logs
  // lack the columns): which clock the onsets are on ("" without the
  // column), the refreshes the pictures were up and the refreshes the
  // trial's screens came late.
  std::string onsetSource;
  double picFrames = std::numeric_limits<double>::quiet_NaN();
  double lateFrames = std::numeric_limits<double>::quiet_NaN();
  // The refreshes the probe was queued for after the picture's (logs since
  // the column; empty where the probe was not queued): how many refreshes
  // the pictures should have been up.
  double aimedPicFrames = std::numeric_limits<double>::quiet_NaN();
  // The display stack and, where onsets were not confirmed, the verdict;
  // empty in logs written before the stack was named.
  std::string stack;
  // How large the pictures were on the screen (display/picture_size.h);
  // empty in logs written before the Screen cell.
  std::string screen;
  // A lab's study, from the Study cell; nullopt: the built-in study.
  std::optional<StudyOutline> study;
};

struct TimingLogContents {
  std::vector<TimingRow> rows;
  std::vector<ReadProblem> problems;  // empty when the whole log was read
};

TimingLogContents ReadTimingLog(std::string_view bytes);

// The lab studies the log's lines name, by subject, date and time: what the
// results file's lines of those experiments are read with.
StudyOutlines StudiesOf(const TimingLogContents& log);

// True when the line names every column the report reads from a timing log.
bool IsTimingLogHeader(std::string_view line);

// A file beside the results file: "<name>" + `ending` for "<name>.csv" (any
// other name: the name followed by `ending`).
std::string PathBeside(const std::string& resultsPath, const std::string& ending);
// "<name>-timing.csv" for "<name>.csv", where the program writes the timing log.
std::string TimingLogPathFor(const std::string& resultsPath);

}  // namespace report
