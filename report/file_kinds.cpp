/*
 * Sorts a file by the ending of its name and by its header, and leads from a timing log's path
 * back to its results file. The first check that fits decides; what fits none is Results.
 */
#include "report/file_kinds.h"

#include "experiment/design/catalogue_file.h"
#include "experiment/files/results_file.h"
#include "experiment/files/subject_files.h"
#include "experiment/files/timing_log.h"
#include "report/summary_csv.h"
#include "report/timing_log_reader.h"

namespace report {
namespace {

constexpr std::string_view kExtension = ".csv";

// With the suffix "-pilot", "a-pilot.csv" fits: the extension is cut off before the ending is
// compared.
bool NameEndsWith(std::string_view path, std::string_view suffix) {
  return path.ends_with(kExtension) && path.substr(0, path.size() - kExtension.size()).ends_with(suffix);
}

// The first line without its line end; the headers are ASCII, the same in
// code page 932 and UTF-8.
std::string_view FirstLine(std::string_view bytes) {
  std::string_view line = bytes.substr(0, bytes.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

FileKind KindOf(const std::string& path, std::string_view bytes) {
  const std::string_view header = FirstLine(bytes);
  // A log's name over another header goes straight to Results, without trying the other kinds.
  if (NameEndsWith(path, kTimingLogSuffix)) return IsTimingLogHeader(header) ? FileKind::TimingLog : FileKind::Results;
  if (IsSummaryHeader(header)) return FileKind::Summary;
  if (HasCatalogueHeader(bytes)) return FileKind::Catalogue;
  if (header != kResultsHeader) return FileKind::Results;
  if (NameEndsWith(path, kPracticeSuffix)) return FileKind::Practice;
  if (NameEndsWith(path, kPilotSuffix)) return FileKind::Pilot;
  return FileKind::Results;
}

// Cuts by length alone, so the path must already end as a timing log's does, which KindOf has
// checked: "a-timing.csv" gives "a.csv".
std::string ResultsFileOf(const std::string& timingLogPath) {
  const std::size_t ending = std::string(kTimingLogSuffix).size() + kExtension.size();
  return timingLogPath.substr(0, timingLogPath.size() - ending) + std::string(kExtension);
}

}  // namespace report
