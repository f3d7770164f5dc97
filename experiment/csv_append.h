// Appending an experiment's lines to one of the subject's comma-separated
// files (the results file, the timing log): a header when the file is new,
// code page 932 text with CR LF line ends, and a dated file beside it when
// the named one cannot take the lines.
#pragma once

#include <ctime>
#include <optional>
#include <string>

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

// The subject ID as a Linux file name: its UTF-8 spelling, or its raw bytes
// when they are not code page 932 text.
std::string FileSystemName(const std::string& subject);

// Appends `lines` to "<base>.csv" (an existing file, one that opens for
// reading) or creates it with `header` first. Never empties or rewrites an
// existing file; a failed write is undone, so that a half line cannot spoil
// the next experiment's first line. False when nothing was written.
bool AppendToCsvFile(const std::string& base, const std::string& header, const std::string& lines);

// Writes `header` and `lines` into a new file "<base>-YYYYMMDD-hhmmss.csv"
// (then "-2", "-3", ... while a name is taken). Its name, or nullopt.
std::optional<std::string> WriteDatedCsvFile(const std::string& base, const WritingTime& time,
                                             const std::string& header, const std::string& lines);

// What the experimenter is told when a file cannot take an experiment's lines.
// Marked for translation where they are written (platform::TrNoop), and
// translated when shown.
struct CsvFileMessages {
  std::string cannotOpen;  // the named file cannot be opened or written
  std::string savedAt;     // followed by the full path of the dated file
  std::string notSaved;    // the dated file could not be written either
};

// Where an experiment's lines went: the named file, the dated file beside
// it, or nowhere.
struct LinesWritten {
  enum class Place { NamedFile, DatedFile, Nowhere };
  Place place = Place::Nowhere;
  std::string path;  // the full path of the file that holds them; empty when nowhere
};

// Appends the lines to "<base>.csv"; when that fails, tells the experimenter
// and keeps them in the dated file beside it (WriteDatedCsvFile), or tells
// that they could be saved nowhere.
LinesWritten WriteExperimentLines(const std::string& base, const std::string& header, const std::string& lines,
                                  const WritingTime& time, const CsvFileMessages& messages);
