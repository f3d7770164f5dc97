// Appending an experiment's lines to one of the subject's comma-separated
// files (the results file, the timing log): a header when the file is new,
// code page 932 text with CR LF line ends, and a dated file beside it when
// the named one cannot take the lines.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "platform/translation.h"

// The date and time every line of one experiment carries.
struct WritingTime {
  int year, month, day, hour, minute, second;
};

// The local date and time of a calendar time; a time the system cannot
// convert reads 0000/00/00 -1:-1:-1.
WritingTime WritingTimeOf(std::time_t time);
// "YYYY/MM/DD,hh:mm:ss," as the files' Date and Time columns show it.
std::string DateTimeColumns(const WritingTime& time);

// Text as one CSV cell: as it is, or quoted (a quote doubled) when it holds
// a comma, a quote or a line end, as CSV readers expect.
std::string CsvCell(const std::string& text);

// A text of a cell (UTF-8: the subject ID, a picture's or a category's name,
// the Study cell) in the code page 932 the files are written in. The checks
// take only IDs and names that code page 932 can write; another text would go
// as it is.
std::string TextInFile(const std::string& text);

// Stands between a file's path and the system's words for why it failed,
// in the messages that tell of a file that could not be written.
inline constexpr const char* kReasonLabel = platform::TrNoop("\n理由: ");

// What the experimenter is told when a file cannot take an experiment's lines.
// Marked for translation where they are written (platform::TrNoop), and
// translated when shown.
struct CsvFileMessages {
  std::string cannotOpen;  // the named file cannot be opened or written
  std::string savedAt;     // followed by the full path of the dated file
  std::string notSaved;    // the dated file could not be written either
};

// One experiment's lines for one of the subject's files.
struct ExperimentLines {
  std::string base;    // the file is "<base>.csv"
  std::string header;  // its header line, ending in LF: a new file starts with it
  std::string lines;   // the experiment's lines, each ending in LF
  CsvFileMessages messages;
};

// "<base>.csv".
std::string CsvPath(const std::string& base);

// What appending the lines puts into the file, as on disk: the lines, after
// the header when the append makes the file.
std::string AppendedBytes(const ExperimentLines& file, bool fileExisted);

// Appends the lines to "<base>.csv" (an existing file, one that opens for
// reading) or creates it with the header first. Never empties or rewrites an
// existing file; a failed write is undone, so that a half line cannot spoil
// the next experiment's first line. False when nothing was written, with the
// system's words for why in `failure`.
bool AppendToCsvFile(const ExperimentLines& file, std::string& failure);

// Writes the header and the lines into a new file "<base>-YYYYMMDD-hhmmss.csv"
// (then "-2", "-3", ... while a name is taken by another file), whole or not
// at all. A dated file that already holds exactly these bytes is the one
// (written before a crash): the lines are not written twice. Its name, or
// nullopt with the system's words for why in `failure`.
std::optional<std::string> WriteDatedCsvFile(const ExperimentLines& file, const WritingTime& time,
                                             std::string& failure);

// Where an experiment's lines went: the named file, the dated file beside
// it, or nowhere.
struct LinesWritten {
  enum class Place { NamedFile, DatedFile, Nowhere };
  Place place = Place::Nowhere;
  std::string path;  // the full path of the file that holds them; empty when nowhere
  // What the experimenter is to be told (translated) when the named file
  // did not take them: which file and why, then where they are instead or
  // that they could be saved nowhere and why. Empty when the named file
  // took them.
  std::string told;
};

// Whether the named file may take the lines.
enum class NamedFile {
  Append,      // as usual
  LeaveAlone,  // it holds what others wrote after an append to it began
};

// Appends the lines to "<base>.csv"; when that fails, keeps them in the
// dated file beside it (WriteDatedCsvFile), and says in `told` which file
// failed and why, and where they are, or that they could be saved nowhere.
// The lines of a named file to be left alone (the caller has said why) go
// to the dated file at once.
LinesWritten WriteExperimentLines(const ExperimentLines& file, const WritingTime& time,
                                  NamedFile named = NamedFile::Append);
