/*
 * Saves an experiment's lines to a named CSV file, or to a new dated one if that fails.
 * WriteExperimentLines runs the two attempts in order and tells the experimenter when the first
 * has failed. Both attempts write through WriteAndClose and undo a failed write, by cutting the
 * old file back to its former size or by removing the file just created.
 */
#include "experiment/csv_append.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/calendar.h"
#include "platform/cp932.h"
#include "platform/message_box.h"
#include "platform/text_file.h"
#include "platform/translation.h"

namespace {

// How many differently numbered dated files to try when the name is taken
// already (two failures within one second).
constexpr int kDatedAttempts = 20;

// Three ints of at most 11 characters each, with their separators, fit easily into 64 bytes.
std::string Formatted(const char* format, int a, int b, int c) {
  char piece[64];
  std::snprintf(piece, sizeof piece, format, a, b, c);
  return piece;
}

bool WriteAndClose(platform::TextFile& file, const std::string& text) {
  file.Write(text);
  bool synced = file.SyncToDisk();
  // Close stands first so that it runs even when the sync has failed; the file must be closed
  // before a caller cuts it back or removes it.
  return file.Close() && synced;
}

// Base "S01" at 09:07:02 on 5 March 2024 gives "S01-20240305-090702.csv", and attempt 2 gives
// "S01-20240305-090702-2.csv".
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
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 become 2024 and 3.
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec};
}

std::string DateTimeColumns(const WritingTime& time) {
  return Formatted("%04d/%02d/%02d,", time.year, time.month, time.day) +
         Formatted("%02d:%02d:%02d,", time.hour, time.minute, time.second);
}

std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  // The text a"b becomes "a""b" with its outer quotes.
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string FileSystemName(const std::string& subject) { return platform::Utf8FromCp932(subject).value_or(subject); }

bool AppendToCsvFile(const std::string& base, const std::string& header, const std::string& lines) {
  const std::string path = base + ".csv";
  platform::TextFile file;
  // Opening for reading tells an existing, readable file from a new one, and so decides whether
  // the header is written.
  if (file.Open(path, platform::TextFile::Mode::Read)) {
    file.Close();
    std::error_code error;
    // Taken before anything is appended, as this is the length to return to.
    const std::uintmax_t oldSize = std::filesystem::file_size(path, error);
    if (error || !file.Open(path, platform::TextFile::Mode::Append)) return false;
    if (WriteAndClose(file, lines)) return true;
    std::filesystem::resize_file(path, oldSize, error);
    return false;
  }
  // A file that exists but cannot be read is another program's or broken:
  // leave it alone.
  if (platform::PathExists(path) || !file.Open(path, platform::TextFile::Mode::CreateNew)) return false;
  if (WriteAndClose(file, header + lines)) return true;
  // Removes only what this call created, since CreateNew does not open an existing file. Left
  // behind, the file would pass for an existing one next time and might lack its header.
  std::remove(path.c_str());
  return false;
}

std::optional<std::string> WriteDatedCsvFile(const std::string& base, const WritingTime& time,
                                             const std::string& header, const std::string& lines) {
  for (int attempt = 1; attempt <= kDatedAttempts; ++attempt) {
    const std::string path = DatedPath(base, time, attempt);
    platform::TextFile file;
    if (!file.Open(path, platform::TextFile::Mode::CreateNew)) {
      // Only a taken name is worth another number; any other failure, such as a folder that cannot
      // be written, would meet the next name too.
      if (platform::PathExists(path)) continue;
      return std::nullopt;
    }
    if (WriteAndClose(file, header + lines)) return path;
    std::remove(path.c_str());
    return std::nullopt;
  }
  return std::nullopt;
}

// The first message appears before the dated file is tried, so a failure of both shows two boxes:
// cannotOpen, then notSaved.
LinesWritten WriteExperimentLines(const std::string& base, const std::string& header, const std::string& lines,
                                  const WritingTime& time, const CsvFileMessages& messages) {
  if (AppendToCsvFile(base, header, lines)) return {LinesWritten::Place::NamedFile, platform::FullPath(base + ".csv")};
  AfxMessageBox(platform::Tr(messages.cannotOpen), MB_OK);
  if (std::optional<std::string> dated = WriteDatedCsvFile(base, time, header, lines)) {
    const std::string path = platform::FullPath(*dated);
    AfxMessageBox(platform::Tr(messages.savedAt) + path, MB_OK);
    return {LinesWritten::Place::DatedFile, path};
  }
  AfxMessageBox(platform::Tr(messages.notSaved), MB_OK);
  // The defaults mean Nowhere and an empty path.
  return {};
}
