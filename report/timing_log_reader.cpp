/*
 * Turns the bytes of a timing log into rows, with a problem for each line that can't be read.
 * ReadTimingLog decodes and splits the text, then FindColumns turns the header into a Positions
 * that later lines are read with. Each line goes through ReadRow, ReadFrameCells and
 * ReadStudyCell, which fill one TimingRow between them; they return nullopt on success or the
 * words of the first problem, which drops that line alone. IsTimingLogHeader reuses the header
 * search, so a line it accepts is one ReadTimingLog accepts as a header.
 */
#include "report/timing_log_reader.h"

#include <array>
#include <limits>
#include <optional>

#include "experiment/files/timing_log.h"
#include "report/csv_cells.h"

namespace report {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The columns read, by the names the log's writer gives them.
enum Column { kSubject, kDate, kTime, kTrial, kDevice, kRefreshMs, kWaitsForRefresh, kPicDuration, kRTOnset, kUsed };
// Indexed by Column, so the two lists must keep the same order; a name out of place would read one
// column's cells as another's.
constexpr std::array<std::string_view, kUsed> kNames = {TimingLogColumnName(TimingLogColumn::Subject),
                                                        TimingLogColumnName(TimingLogColumn::Date),
                                                        TimingLogColumnName(TimingLogColumn::Time),
                                                        TimingLogColumnName(TimingLogColumn::Trial),
                                                        TimingLogColumnName(TimingLogColumn::Device),
                                                        TimingLogColumnName(TimingLogColumn::RefreshMs),
                                                        TimingLogColumnName(TimingLogColumn::WaitsForRefresh),
                                                        TimingLogColumnName(TimingLogColumn::PicDuration),
                                                        TimingLogColumnName(TimingLogColumn::RTOnset)};

// Columns that logs of displays that confirm their frames added; a log
// without them reads as before.
enum Optional { kOnsetSource, kPicFrames, kLateFrames, kAimedPicFrames, kOptionalCount };
// Indexed by Optional, in the same order as that enum.
constexpr std::array<std::string_view, kOptionalCount> kOptionalNames = {
    TimingLogColumnName(TimingLogColumn::OnsetSource), TimingLogColumnName(TimingLogColumn::PicFrames),
    TimingLogColumnName(TimingLogColumn::LateFrames), TimingLogColumnName(TimingLogColumn::AimedPicFrames)};
// The largest size_t, so it also passes a test like `position >= cells.size()`; code that must
// tell a missing column from a short line tests for kAbsent first.
constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

// Cell indexes taken from the header. After FindColumns succeeds each entry of `used` is a real
// index, while `optional` and `experimentInRun` may be kAbsent.
struct Positions {
  std::array<std::size_t, kUsed> used;
  std::array<std::size_t, kOptionalCount> optional;
  std::size_t experimentInRun;  // the Study cell follows it
};

// The name must match exactly; when the header repeats a name, the first cell with it counts.
std::size_t PositionOf(const std::vector<std::string>& names, std::string_view name) {
  for (std::size_t at = 0; at < names.size(); ++at)
    if (names[at] == name) return at;
  return kAbsent;
}

// Where each used column is, or the name of the first one missing.
std::optional<std::string> FindColumns(std::string_view header, Positions& positions) {
  const std::vector<std::string> names = SplitCells(header);
  for (std::size_t c = 0; c < kUsed; ++c) {
    positions.used[c] = PositionOf(names, kNames[c]);
    // The search ends here with the later positions not filled in, so they may be used only when
    // FindColumns returns nullopt.
    if (positions.used[c] == kAbsent) return std::string(kNames[c]);
  }
  for (std::size_t c = 0; c < kOptionalCount; ++c) positions.optional[c] = PositionOf(names, kOptionalNames[c]);
  positions.experimentInRun = PositionOf(names, TimingLogColumnName(TimingLogColumn::ExperimentInRun));
  return std::nullopt;
}

// An empty cell is NaN; anything else must be a number.
bool ReadTime(const std::string& cell, double& value) {
  // Set before parsing, so that an empty cell does not leave the caller's old value standing.
  value = kNaN;
  return cell.empty() || ParseDecimal(cell, value);
}

// The Stack, Screen and Study cells after ExperimentInRun, where the line
// has them: a Study cell begins "picture_ms=" and a Screen cell "screen ", a
// Stack cell never does; a Screen cell left empty (a screen not known) is
// one where another cell follows it, as a Study cell is never empty.
std::optional<std::string> ReadStudyCell(const std::vector<std::string>& cells, std::size_t experimentInRun,
                                         TimingRow& row) {
  // Without that column there is nothing to count the unnamed cells from, and the row keeps its
  // empty stack and screen and no study.
  if (experimentInRun == kAbsent) return std::nullopt;
  std::size_t at = experimentInRun + 1;
  // rfind from position 0 tests only the beginning of the cell. If the first cell is already the
  // Study cell, `at` stays on it and both the stack and the screen remain empty.
  if (at < cells.size() && cells[at].rfind(kStudyCellStart, 0) != 0) row.stack = cells[at++];
  // With cells "x", "", "picture_ms=..." the empty one is the screen and the last is the study.
  // With "x", "" nothing follows the empty cell, so it is not taken here and ends the reading
  // below.
  if (at < cells.size() && (IsScreenCell(cells[at]) || (cells[at].empty() && at + 1 < cells.size())))
    row.screen = cells[at++];
  if (at >= cells.size()) return std::nullopt;
  const std::string& cell = cells[at];
  if (cell.empty()) return std::nullopt;
  // The leading :: picks the function of study_cell.h; the plain name would find the one being
  // defined here.
  row.study = ::ReadStudyCell(cell);
  // The line is refused, since a row left without a study would count as one of the built-in
  // study.
  if (!row.study) return std::string(kStudyColumn) + " is \"" + cell + "\", which the program never writes";
  return std::nullopt;
}

// The optional columns that the header names.
std::optional<std::string> ReadFrameCells(const std::vector<std::string>& cells, const Positions& positions,
                                          TimingRow& row) {
  const auto& at = positions.optional;
  // Checked for all the optional columns before any is read, as the code below indexes the cells
  // directly.
  for (const std::size_t position : at) {
    if (position != kAbsent && position >= cells.size()) return "the line is cut short";
  }
  if (at[kOnsetSource] != kAbsent) row.onsetSource = cells[at[kOnsetSource]];
  for (const Optional c : {kPicFrames, kLateFrames, kAimedPicFrames}) {
    if (at[c] == kAbsent) continue;
    double& value = c == kPicFrames ? row.picFrames : c == kLateFrames ? row.lateFrames : row.aimedPicFrames;
    if (!ReadTime(cells[at[c]], value)) return std::string(kOptionalNames[c]) + " is \"" + cells[at[c]] + "\"";
  }
  return ReadStudyCell(cells, positions.experimentInRun, row);
}

std::optional<std::string> ReadRow(std::string_view text, const Positions& positions, TimingRow& row) {
  const std::vector<std::string> cells = SplitCells(text);
  const auto& at = positions.used;
  // FindColumns found each of these columns, so a position past the end means a short line.
  for (const std::size_t position : at) {
    if (position >= cells.size()) return "the line is cut short";
  }
  // The values go in by position, in the order TimingRow declares its members; a member added or
  // moved there must be added or moved here. A waits-for-refresh cell other than "1" reads as
  // false and is no problem.
  row = {cells[at[kSubject]],
         cells[at[kDate]],
         cells[at[kTime]],
         0,
         cells[at[kDevice]],
         kNaN,
         cells[at[kWaitsForRefresh]] == "1",
         kNaN,
         kNaN,
         "",
         kNaN,
         kNaN,
         kNaN,
         "",
         "",
         std::nullopt};
  if (!ParseInteger(cells[at[kTrial]], row.trial)) return "Trial is \"" + cells[at[kTrial]] + "\"";
  for (const Column c : {kRefreshMs, kPicDuration, kRTOnset}) {
    double& value = c == kRefreshMs ? row.refreshMs : c == kPicDuration ? row.picDuration : row.rtOnset;
    if (!ReadTime(cells[at[c]], value)) return std::string(kNames[c]) + " is \"" + cells[at[c]] + "\"";
  }
  return ReadFrameCells(cells, positions, row);
}

}  // namespace

TimingLogContents ReadTimingLog(std::string_view bytes) {
  if (bytes.empty()) return {{}, {{0, "the timing log is empty"}}};
  const DecodedText decoded = DecodeCp932(bytes);
  if (decoded.badLine != 0) return {{}, {{decoded.badLine, "the line is not Shift-JIS (code page 932) text"}}};
  const TextLines text = SplitLines(decoded.text);
  Positions positions{};
  if (std::optional<std::string> missing = FindColumns(text.lines.front().text, positions)) {
    return {{}, {{1, "not a timing log: the header has no column " + *missing}}};
  }
  TimingLogContents contents;
  // An unfinished last line is not parsed: a time cut from 412.5 to 41 would still read as a
  // number. Of five lines with the last cut short, four are complete and the loop reads indexes 1
  // to 3, index 0 being the header.
  const std::size_t complete = text.lines.size() - (text.cutShort ? 1 : 0);
  for (std::size_t i = 1; i < complete; ++i) {
    TimingRow row;
    if (std::optional<std::string> problem = ReadRow(text.lines[i].text, positions, row)) {
      contents.problems.push_back({text.lines[i].number, *problem});
    } else {
      contents.rows.push_back(std::move(row));
    }
  }
  if (text.cutShort && complete > 0) {
    contents.problems.push_back({text.lines.back().number, "the last line has no line end: it is cut short"});
  }
  return contents;
}

StudyOutlines StudiesOf(const TimingLogContents& log) {
  StudyOutlines studies;
  for (const TimingRow& row : log.rows) {
    // try_emplace keeps the study of an experiment's first row that has one; later rows with the
    // same subject, date and time do not replace it.
    if (row.study) studies.try_emplace({row.subject, row.date, row.time}, *row.study);
  }
  return studies;
}

bool IsTimingLogHeader(std::string_view line) {
  Positions positions{};
  return !FindColumns(line, positions).has_value();
}

std::string PathBeside(const std::string& resultsPath, const std::string& ending) {
  constexpr std::string_view kExtension = ".csv";
  // The length is tested first, because the subtraction would wrap round on a name shorter than
  // the extension. The match is case-sensitive: with "-timing.csv", "S1.csv" gives "S1-timing.csv"
  // but "S1.CSV" gives "S1.CSV-timing.csv".
  const bool csv = resultsPath.size() >= kExtension.size() &&
                   resultsPath.compare(resultsPath.size() - kExtension.size(), kExtension.size(), kExtension) == 0;
  return (csv ? resultsPath.substr(0, resultsPath.size() - kExtension.size()) : resultsPath) + ending;
}

std::string TimingLogPathFor(const std::string& resultsPath) {
  return PathBeside(resultsPath, std::string(kTimingLogSuffix) + ".csv");
}

}  // namespace report
