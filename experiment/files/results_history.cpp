/*
 * Counts experiments by walking a results file's bytes once and noting each change of date and
 * time between data lines.
 */
#include "experiment/files/results_history.h"

#include "experiment/files/csv_append.h"
#include "experiment/files/results_file.h"
#include "platform/text_file.h"

namespace {

// The Date and Time cells of a data line ("Subject,Date,Time,..."): the
// subject ID holds no comma. Empty where the line has too few cells.
std::string_view DateAndTime(std::string_view line) {
  const std::size_t date = line.find(',');
  if (date == std::string_view::npos) return {};
  const std::size_t time = line.find(',', date + 1);
  if (time == std::string_view::npos) return {};
  const std::size_t end = line.find(',', time + 1);
  if (end == std::string_view::npos) return {};
  // For "K01,2026/12/15,14:30:05,1" the commas at 3, 14 and 23 give 19 characters from 4:
  // "2026/12/15,14:30:05".
  return line.substr(date + 1, end - date - 1);
}

}  // namespace

ResultsHistory ResultsHistoryOfBytes(std::string_view bytes) {
  ResultsHistory history;
  std::string_view last;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    // Without a line end, `end` is npos and the whole rest is taken, so an unterminated last line
    // still counts.
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::string_view stamp = DateAndTime(line);
    // The header must be skipped by name, since its own "Date,Time" would pass as a stamp. Only
    // the previous stamp is compared: A, A, B, A makes 3.
    if (line == kResultsHeader || stamp.empty() || stamp == last) continue;
    last = stamp;
    ++history.experiments;
  }
  if (history.experiments > 0) {
    const std::size_t comma = last.find(',');
    history.lastDate = last.substr(0, comma);
    history.lastTime = last.substr(comma + 1);
  }
  return history;
}

std::optional<ResultsHistory> ResultsHistoryOf(const std::string& base) {
  std::string bytes;
  switch (platform::ReadFileBytes(CsvPath(base), bytes)) {
    case platform::ReadStatus::Missing: return std::nullopt;
    case platform::ReadStatus::Unreadable: return ResultsHistory{};
    case platform::ReadStatus::Read: break;
  }
  // An empty file also gives 0 experiments, like an unreadable one.
  return ResultsHistoryOfBytes(bytes);
}
