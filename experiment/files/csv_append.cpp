/*
 * Turns an experiment's lines into disk bytes and puts them into the named CSV file or, failing
 * that, into a new file with a dated name. WriteExperimentLines drives this: it tries
 * AppendToCsvFile unless told to leave the named file alone, then WriteDatedCsvFile, and gathers
 * the message from both results. Both writers take their bytes from AppendedBytes, so header and
 * line ends are the same either way.
 */
#include "experiment/files/csv_append.h"

#include <cstdio>

#include "experiment/files/append_note.h"
#include "platform/calendar.h"
#include "platform/cp932.h"
#include "platform/durable_file.h"
#include "platform/text_file.h"
#include "platform/translation.h"

namespace {

// How many differently numbered dated files to try when the name is taken
// already (two failures within one second).
constexpr int kDatedAttempts = 20;

constexpr const char* kEveryDatedNameTaken = platform::TrNoop("日付の付いたファイル名が、すべて使われています");
std::string Formatted(const char* format, int a, int b, int c) {
  char piece[64];
  std::snprintf(piece, sizeof piece, format, a, b, c);
  return piece;
}

// The first attempt has no number: base "r" at 2024-03-05 09:07:02 gives "r-20240305-090702.csv",
// and attempt 2 gives "r-20240305-090702-2.csv".
std::string DatedPath(const std::string& base, const WritingTime& time, int attempt) {
  std::string path = base + Formatted("-%04d%02d%02d", time.year, time.month, time.day) +
                     Formatted("-%02d%02d%02d", time.hour, time.minute, time.second);
  if (attempt > 1) {
    path += '-';
    path += std::to_string(attempt);
  }
  path += ".csv";
  return path;
}

}  // namespace

WritingTime WritingTimeOf(std::time_t time) {
  std::optional<std::tm> local = platform::LocalTime(time);
  if (!local) return {0, 0, 0, -1, -1, -1};
  // std::tm counts years from 1900 and months from 0.
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec};
}

std::string DateTimeColumns(const WritingTime& time) {
  return Formatted("%04d/%02d/%02d,", time.year, time.month, time.day) +
         Formatted("%02d:%02d:%02d,", time.hour, time.minute, time.second);
}

std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  // Only quotes change inside the cell: a"b becomes "a""b".
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string TextInFile(const std::string& text) { return platform::Cp932FromUtf8OrAsIs(text); }

std::string CsvPath(const std::string& base) { return base + ".csv"; }

std::string AppendedBytes(const ExperimentLines& file, bool fileExisted) {
  return platform::TextToDisk(fileExisted ? file.lines : file.header + file.lines);
}

bool AppendToCsvFile(const ExperimentLines& file, std::string& failure) {
  const std::string path = CsvPath(file.base);
  std::string bytes;
  const platform::ReadStatus status = platform::ReadFileBytes(path, bytes, &failure);
  // A file that exists but cannot be read is another program's or broken:
  // leave it alone.
  if (status == platform::ReadStatus::Unreadable) return false;
  // Only a missing file gets here with existed false, and that alone decides whether the header is
  // written.
  const bool existed = status == platform::ReadStatus::Read;
  const std::string appended = AppendedBytes(file, existed);
  AppendCheckpoint(AppendStep::Appending, path, appended);
  if (!platform::AppendDurably(path, appended, !existed, failure)) return false;
  AppendCheckpoint(AppendStep::Appended, path);
  return true;
}

std::optional<std::string> WriteDatedCsvFile(const ExperimentLines& file, const WritingTime& time,
                                             std::string& failure) {
  const std::string bytes = AppendedBytes(file, false);
  for (int attempt = 1; attempt <= kDatedAttempts; ++attempt) {
    const std::string path = DatedPath(file.base, time, attempt);
    std::string there;
    // This comparison must come before the check for a taken name; otherwise a file already
    // holding these lines would be passed over and they would be written again under the next
    // number.
    if (platform::ReadFileBytes(path, there) == platform::ReadStatus::Read && there == bytes) return path;
    if (platform::PathExists(path)) continue;
    if (platform::CreateFileDurably(path, bytes, failure)) return path;
    // If the name is still free, creating failed for a reason another number would not cure, and
    // `failure` keeps it. If the name now exists, it was taken since the check above, so the next
    // number is tried.
    if (!platform::PathExists(path)) return std::nullopt;
  }
  failure = platform::Tr(kEveryDatedNameTaken);
  return std::nullopt;
}

LinesWritten WriteExperimentLines(const ExperimentLines& file, const WritingTime& time, NamedFile named) {
  const std::string path = platform::FullPath(CsvPath(file.base));
  const std::string reasonLabel = platform::Tr(kReasonLabel);
  std::string failure;
  // What became of the file's lines is told in one message: the named
  // file's failure, then where the lines went instead, or that they went
  // nowhere.
  std::string told;
  if (named == NamedFile::Append) {
    if (AppendToCsvFile(file, failure)) return {LinesWritten::Place::NamedFile, path, ""};
    // The reason is copied into `told` now because WriteDatedCsvFile reuses `failure`.
    told = platform::Tr(file.messages.cannotOpen) + "\n" + path + reasonLabel + failure + "\n\n";
  }
  if (std::optional<std::string> dated = WriteDatedCsvFile(file, time, failure)) {
    const std::string datedPath = platform::FullPath(*dated);
    return {LinesWritten::Place::DatedFile, datedPath, told + platform::Tr(file.messages.savedAt) + datedPath};
  }
  // The message names the unnumbered dated path, even when a later attempt was the one that
  // failed.
  return {LinesWritten::Place::Nowhere, "",
          told + platform::Tr(file.messages.notSaved) + "\n" + platform::FullPath(DatedPath(file.base, time, 1)) +
              reasonLabel + failure};
}
