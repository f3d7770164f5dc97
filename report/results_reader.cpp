#include "report/results_reader.h"

#include <optional>
#include <utility>

#include "experiment/design/catalogue_file.h"
#include "experiment/files/results_file.h"
#include "platform/cp932.h"
#include "report/csv_cells.h"

namespace report {
namespace {

constexpr std::size_t kColumns = 14;
// The columns after the subject ID; a subject ID with a comma in it spreads
// over more cells, and the rest still stand at the end of the line.
constexpr std::size_t kColumnsAfterSubject = kColumns - 1;

// `flagOne` means something only when `known` is true: an unknown name gives false for both.
struct Category {
  bool known;
  bool flagOne;
};

Category CategoryOf(const std::string& name, const PairCategories& categories) {
  const bool flagOne = name == categories.flagged;
  return {flagOne || name == categories.other, flagOne};
}

std::string Quoted(const std::string& cell) { return "\"" + cell + "\""; }

bool IsBuiltIn(const StudyOutline& study) { return study == BuiltInStudyOutline(); }

// Reads the integer cells of a line; the name of the first bad one, if any.
// The built-in catalogue has 16 pairs of a type at most, a lab's 100 (even
// where the lab's catalogue names its categories as the built-in one does).
std::optional<std::string> ReadIntegers(const std::vector<std::string>& cells, std::size_t at, bool labStudy,
                                        ResultLine& line) {
  // Offsets count from the Trial cell. Those missing from the list (1 and 3 to 6) are the type,
  // category and picture file cells, which ReadTrialCells takes as text.
  struct Field {
    const char* name;
    std::size_t offset;
    int* value;
    int low, high;
  };
  const int mostPairs = labStudy ? kMostCataloguePairs : 16;
  const Field fields[] = {{"Trial", 0, &line.Trial, 1, 1 << 30}, {"TrNo", 2, &line.TrNo, 1, mostPairs},
                          {"TgtSide", 7, &line.TgtSide, 0, 1},   {"Resp", 8, &line.Resp, -1, 1},
                          {"RT", 9, &line.RT, 0, 1 << 30},       {"Error", 10, &line.Error, 0, 1}};
  for (const Field& field : fields) {
    const std::string& cell = cells[at + field.offset];
    // The value is parsed into the line before its range is checked, so after a failure the line
    // is partly filled and must be dropped, as ReadDataLine does.
    if (!ParseInteger(cell, *field.value) || *field.value < field.low || *field.value > field.high) {
      return std::string(field.name) + " is " + Quoted(cell) + ", which the program never writes";
    }
  }
  return std::nullopt;
}

// Why a category name is not one of the trial's: the categories come from
// the timing log's Study cell for a lab's study, and are the built-in ones
// without it.
std::string UnknownCategory(const std::string& name, const char* column, const StudyOutline& study, bool critical) {
  const std::string said = "unknown category name " + Quoted(name) + " in " + column;
  // With the built-in study, an unknown name may simply mean that no lab study was found for this
  // experiment, so the message points to the timing log instead of listing the expected names.
  if (IsBuiltIn(study)) {
    return said + " (a lab study's categories are read from the Study cell of the timing log beside the file)";
  }
  const PairCategories& categories = critical ? study.critical : study.filler;
  return said + ": the timing log's Study cell gives " + Quoted(categories.flagged) + " and " +
         Quoted(categories.other) + " for " + TrialTypeName(critical) + " trials";
}

// The line's cells from Trial on into `line`; what is wrong, if anything.
std::optional<std::string> ReadTrialCells(const std::vector<std::string>& cells, std::size_t at,
                                          const StudyOutline& study, bool labStudy, ResultLine& line) {
  const std::string& type = cells[at + 1];
  line.critical = type == TrialTypeName(true);
  if (!line.critical && type != TrialTypeName(false)) return "unknown trial type " + Quoted(type);
  const PairCategories& categories = line.critical ? study.critical : study.filler;
  const Category left = CategoryOf(cells[at + 3], categories);
  const Category right = CategoryOf(cells[at + 4], categories);
  if (!left.known) return UnknownCategory(cells[at + 3], "LStim", study, line.critical);
  if (!right.known) return UnknownCategory(cells[at + 4], "RStim", study, line.critical);
  if (left.flagOne == right.flagOne) return "LStim and RStim are both " + Quoted(cells[at + 3]);
  line.flagOneLeft = left.flagOne;
  line.LFile = cells[at + 5];
  line.RFile = cells[at + 6];
  // The program writes no picture name with a control character (a NUL, a
  // line end) in it: a catalogue cannot hold one.
  for (const auto& [name, column] : {std::pair{&line.LFile, "LFile"}, std::pair{&line.RFile, "RFile"}}) {
    if (HasControlCharacter(*name))
      return std::string(column) + " holds a control character, which the program never writes";
  }
  return ReadIntegers(cells, at, labStudy, line);
}

// Needs at least 14 cells, which ReadDataLine checks first; with fewer the unsigned subtraction
// would wrap. With 15 cells the first two are joined again, so "A" and "1" give the subject "A,1".
std::string SubjectOf(const std::vector<std::string>& cells) {
  const std::size_t subjectCells = cells.size() - kColumnsAfterSubject;
  std::string subject = cells[0];
  for (std::size_t i = 1; i < subjectCells; ++i) subject += "," + cells[i];
  return subject;
}

// The rising trial number separates two runs that carry the same subject, date and time: trial 1
// after trial 80 starts a new experiment, and so does a repeated number.
bool SameExperiment(const Experiment& experiment, const std::vector<std::string>& cells, std::size_t at,
                    const std::string& subject, int trial) {
  return experiment.subject == subject && experiment.date == cells[at - 2] && experiment.time == cells[at - 1] &&
         !experiment.trials.empty() && experiment.trials.back().Trial < trial;
}

std::optional<std::string> ReadDataLine(const TextLine& text, const StudyOutlines& studies,
                                        std::vector<Experiment>& experiments) {
  const std::vector<std::string> cells = SplitCells(text.text);
  if (cells.size() < kColumns) {
    return "the line holds " + std::to_string(cells.size()) + " of the " + std::to_string(kColumns) +
           " columns: it is cut short";
  }
  // With 14 cells this is 3, after subject, date and time; with 15 it is 4, and the date and time
  // are still the two cells before it.
  const std::size_t at = cells.size() - kColumnsAfterSubject + 2;  // the Trial cell
  const std::string subject = SubjectOf(cells);
  const auto lab = studies.find({subject, cells[at - 2], cells[at - 1]});
  const StudyOutline& study = lab == studies.end() ? BuiltInStudyOutline() : lab->second;
  ResultLine line;
  line.lineNumber = text.number;
  // Returning before `experiments` is touched keeps a bad line from adding a trial or opening an
  // empty experiment.
  if (std::optional<std::string> problem = ReadTrialCells(cells, at, study, lab != studies.end(), line)) return problem;
  if (experiments.empty() || !SameExperiment(experiments.back(), cells, at, subject, line.Trial)) {
    // The study is stored with the experiment when its first line is read; later lines only add
    // trials.
    experiments.push_back({subject, cells[at - 2], cells[at - 1], text.number, {}, study});
  }
  experiments.back().trials.push_back(std::move(line));
  return std::nullopt;
}

int FirstBadLine(std::string_view bytes) {
  for (const TextLine& line : SplitLines(bytes).lines) {
    if (!platform::Utf8FromCp932(line.text)) return line.number;
  }
  return 1;
}

}  // namespace

DecodedText DecodeCp932(std::string_view bytes) {
  if (std::optional<std::string> text = platform::Utf8FromCp932(bytes)) return {std::move(*text), 0};
  return {"", FirstBadLine(bytes)};
}

// Empty input, undecodable text and a wrong header end the reading at once with one problem. Bad
// data lines are collected instead, so all of them can be named in one run; `experiments` then
// still holds the good lines, and a caller must look at `problems` before using them.
ResultsFileContents ReadResults(std::string_view bytes, const StudyOutlines& studies) {
  ResultsFileContents contents;
  if (bytes.empty()) return {{}, {{0, "the file is empty"}}};
  const DecodedText decoded = DecodeCp932(bytes);
  if (decoded.badLine != 0) return {{}, {{decoded.badLine, "the line is not Shift-JIS (code page 932) text"}}};
  const TextLines text = SplitLines(decoded.text);
  if (text.lines.front().text != kResultsHeader) {
    return {{}, {{1, "not a results file: the first line is not the header \"" + std::string(kResultsHeader) + "\""}}};
  }
  // A last line without a line end is not parsed, since its last cell may be incomplete.
  const std::size_t complete = text.lines.size() - (text.cutShort ? 1 : 0);
  for (std::size_t i = 1; i < complete; ++i) {
    if (std::optional<std::string> problem = ReadDataLine(text.lines[i], studies, contents.experiments)) {
      contents.problems.push_back({text.lines[i].number, *problem});
    }
  }
  // When the header itself is the unfinished line, `complete` is 0 and the file is reported below
  // as holding no trials.
  if (text.cutShort && complete > 0)
    contents.problems.push_back({text.lines.back().number, "the last line has no line end: it is cut short"});
  if (contents.experiments.empty() && contents.problems.empty())
    contents.problems.push_back({0, "the file holds no trials"});
  return contents;
}

}  // namespace report
