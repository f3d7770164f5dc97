#include "report/summary_target.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "experiment/files/results_file.h"
#include "experiment/files/subject_files.h"
#include "platform/text_file.h"
#include "report/timing_log_reader.h"

namespace report {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kExtension = ".csv";

// The path as the file system resolves it, links and ".." followed, for
// telling two spellings of one file apart.
fs::path Resolved(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  fs::path resolved = fs::weakly_canonical(absolute, error);
  return error ? absolute : resolved;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return fs::equivalent(a, b, error) || Resolved(a) == Resolved(b);
}

// True when `summary` is a file the program writes beside the results or
// timing file `input`: "<base>-timing.csv", "<base>-practice.csv",
// "<base>-pilot....csv" in the same folder.
bool IsCompanionOf(const std::string& summary, const std::string& input) {
  const fs::path s = Resolved(summary), i = Resolved(input);
  if (s.parent_path() != i.parent_path() || i.extension() != kExtension || s.extension() != kExtension) return false;
  const std::string base = i.stem().string();
  const std::string name = s.stem().string();
  for (const std::string_view suffix : {kTimingLogSuffix, kPracticeSuffix, kPilotSuffix}) {
    if (name.starts_with(base + std::string(suffix))) return true;
  }
  return false;
}

// The first line of the file there, without its line end.
std::string FirstLineAt(const std::string& path) {
  std::string bytes;
  if (platform::ReadFileBytes(path, bytes) != platform::ReadStatus::Read) return {};
  std::string line = bytes.substr(0, bytes.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

std::optional<std::string> SummaryTargetProblem(const std::string& summaryPath,
                                                const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    if (SameFile(summaryPath, input)) return "the summary " + summaryPath + " is also an input file: " + input;
    if (IsCompanionOf(summaryPath, input)) {
      return "the summary " + summaryPath + " would overwrite a file that belongs with the input " + input;
    }
  }
  const std::string header = FirstLineAt(summaryPath);
  if (header == kResultsHeader || IsTimingLogHeader(header)) {
    return "the summary " + summaryPath + " would overwrite a results file or timing log of its own";
  }
  return std::nullopt;
}

}  // namespace report
