// Reading a results file exactly as the program writes it: code page 932
// text, CR LF line ends, the header line, then 80 lines per experiment, the
// experiments of one subject appended one after the other. An experiment is
// the run of lines that share the subject, the date and the time of writing
// (and whose trial numbers rise).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "experiment/files/study_cell.h"

namespace report {

// One trial, as its line reads. Names are UTF-8.
struct ResultLine {
  int lineNumber = 0;
  int Trial = 0;
  bool critical = false;  // Critical (sweet against animal), else Filler
  int TrNo = 0;
  bool flagOneLeft = false;  // the flagged picture (the sweet, the shoes) was on the left
  std::string LFile, RFile;
  int TgtSide = 0;  // probe side: 0 left, 1 right
  int Resp = -1;    // answered side, -1 no answer
  int RT = 0;       // ms from the end of the picture interval
  int Error = 0;    // 1 when the answer was opposite the probe
};

struct Experiment {
  std::string subject, date, time;  // as the lines show them, UTF-8
  int firstLine = 0;
  std::vector<ResultLine> trials;
  StudyOutline study = BuiltInStudyOutline();  // its categories and intervals (UTF-8)
};

// The lab studies of a file's experiments, by subject, date and time, as
// their timing log names them; an experiment not among them ran the
// built-in study.
using StudyOutlines = std::map<std::tuple<std::string, std::string, std::string>, StudyOutline>;

// Something that keeps a file from being read; line 0 is the whole file.
struct ReadProblem {
  int line = 0;
  std::string message;
};

struct ResultsFileContents {
  std::vector<Experiment> experiments;
  std::vector<ReadProblem> problems;  // empty when the whole file was read
};

// The file's experiments, or what is wrong with it: not a results file, an
// empty file, text that is not code page 932, a line cut short or with a
// cell that the program never writes (a category name that is not its
// study's, a side that is neither 0 nor 1, ...). Each problem names its
// line. The categories of each experiment are its study's in `studies`, or
// the built-in ones.
ResultsFileContents ReadResults(std::string_view bytes, const StudyOutlines& studies = {});

// The bytes as UTF-8, or the number of the first line that is not code
// page 932 text (the results file and the timing log share it).
struct DecodedText {
  std::string text;
  int badLine = 0;  // 0 when every line decoded
};
DecodedText DecodeCp932(std::string_view bytes);

}  // namespace report
