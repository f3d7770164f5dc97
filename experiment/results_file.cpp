#include "experiment/results_file.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/program_values.h"
#include "experiment/trial_record.h"
#include "platform/calendar.h"
#include "platform/cp932.h"
#include "platform/message_box.h"
#include "platform/text_file.h"

namespace {

constexpr char kHeader[] = "Subject,Date,Time,Trial,TrType,TrNo,LStim,RStim,LFile,RFile,TgtSide,Resp,RT,Error\n";
constexpr char kCannotOpen[] = "データファイルを開くことができません";
// How many differently numbered fallback files to try when the dated name is
// taken already (two failures within one second).
constexpr int kFallbackAttempts = 20;

struct WritingTime {
  int year, month, day, hour, minute, second;
};

// A time the system cannot convert is written as 0000/00/00 -1:-1:-1.
WritingTime TimeOfWriting() {
  std::optional<std::tm> local = platform::LocalTime(platform::CurrentCalendarTime());
  if (!local) return {0, 0, 0, -1, -1, -1};
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec};
}

const char* CategoryName(const TrialRecord& record, std::int32_t flag) {
  if (record.TrType != 0) return flag != 0 ? "Sweet" : "Animal";
  return flag != 0 ? "Shoes" : "Furniture";
}

std::string Formatted(const char* format, int a, int b, int c) {
  char piece[64];
  std::snprintf(piece, sizeof piece, format, a, b, c);
  return piece;
}

std::string DataLine(const std::string& subject, const WritingTime& time, const TrialRecord& r) {
  return subject + "," + Formatted("%04d/%02d/%02d,", time.year, time.month, time.day) +
         Formatted("%02d:%02d:%02d,", time.hour, time.minute, time.second) + std::to_string(r.Trial) + "," +
         (r.TrType != 0 ? "Critical, " : "Filler, ") + std::to_string(r.TrNo) + ", " + CategoryName(r, r.LStim) +
         "," + CategoryName(r, r.RStim) + "," + r.LFile + "," + r.RFile + "," + std::to_string(r.TgtSide) + "," +
         std::to_string(r.Resp) + "," + std::to_string(r.RT) + "," + std::to_string(r.Error) + "\n";
}

std::string DataLines(const std::string& subject, const WritingTime& time, const TrialTable& table) {
  std::string lines;
  for (const TrialRecord& record : table) lines += DataLine(subject, time, record);
  return lines;
}

// The subject ID as a Linux file name: its UTF-8 spelling, or its raw bytes
// when they are not code page 932 text.
std::string FileSystemName(const std::string& subject) {
  return platform::Utf8FromCp932(subject).value_or(subject);
}

bool WriteAndClose(platform::TextFile& file, const std::string& text) {
  file.Write(text);
  bool synced = file.SyncToDisk();
  return file.Close() && synced;
}

// Appends to an existing file (one that opens for reading), or creates the
// file with a header. Never empties an existing file; a failed write is
// undone, so that a half line cannot spoil the next experiment's first line.
bool AppendToResultsFile(const std::string& path, const std::string& lines) {
  platform::TextFile file;
  if (file.Open(path, platform::TextFile::Mode::Read)) {
    file.Close();
    std::error_code error;
    const std::uintmax_t oldSize = std::filesystem::file_size(path, error);
    if (error || !file.Open(path, platform::TextFile::Mode::Append)) return false;
    if (WriteAndClose(file, lines)) return true;
    std::filesystem::resize_file(path, oldSize, error);
    return false;
  }
  // A file that exists but cannot be read is another program's or broken:
  // leave it alone.
  if (platform::PathExists(path) || !file.Open(path, platform::TextFile::Mode::CreateNew)) return false;
  if (WriteAndClose(file, kHeader + lines)) return true;
  std::remove(path.c_str());
  return false;
}

// "<base>-YYYYMMDD-hhmmss.csv" for the first attempt, then with "-2",
// "-3", ... before the ".csv".
std::string FallbackPath(const std::string& base, const WritingTime& time, int attempt) {
  std::string path = base + Formatted("-%04d%02d%02d", time.year, time.month, time.day) +
                     Formatted("-%02d%02d%02d", time.hour, time.minute, time.second);
  if (attempt > 1) {
    path += '-';
    path += std::to_string(attempt);
  }
  path += ".csv";
  return path;
}

// Writes header and lines into a new file named by FallbackPath, taking the
// next number while a name is taken. Returns its name, or nullopt.
std::optional<std::string> WriteFallbackFile(const std::string& base, const WritingTime& time,
                                             const std::string& lines) {
  for (int attempt = 1; attempt <= kFallbackAttempts; ++attempt) {
    const std::string path = FallbackPath(base, time, attempt);
    platform::TextFile file;
    if (!file.Open(path, platform::TextFile::Mode::CreateNew)) {
      if (platform::PathExists(path)) continue;
      return std::nullopt;
    }
    if (WriteAndClose(file, kHeader + lines)) return path;
    std::remove(path.c_str());
    return std::nullopt;
  }
  return std::nullopt;
}

// The full path, so that the experimenter can find the file.
std::string ShownPath(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

}  // namespace

bool WriteResults() {
  const WritingTime time = TimeOfWriting();
  const std::string lines = DataLines(g_values.m_strSubjectId, time, g_trials);
  const std::string base = FileSystemName(g_values.m_strSubjectId);
  if (AppendToResultsFile(base + ".csv", lines)) return true;

  AfxMessageBox(kCannotOpen, MB_OK);
  if (std::optional<std::string> fallback = WriteFallbackFile(base, time, lines)) {
    AfxMessageBox("この実験の結果は、次のファイルに保存しました:\n" + ShownPath(*fallback), MB_OK);
  } else {
    AfxMessageBox("この実験の結果は、どのファイルにも保存できませんでした。", MB_OK);
  }
  return false;
}
