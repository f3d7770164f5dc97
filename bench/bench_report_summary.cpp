// brenzil-report's summary over 1000 results files of 80 trials each, as the
// program writes them (its own writer makes them), from the disk into one
// summary file; once without and once with a timing log beside every file.
// Target: 1000 files in 2 s or less.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "experiment/files/results_file.h"
#include "experiment/files/timing_log.h"
#include "report/report_run.h"
#include "tests/unit/answered_table.h"
#include "tests/unit/temp_dir.h"

namespace {

constexpr int kFiles = 1000;

// A folder of kFiles subjects' results files (and their timing logs).
class Folder {
 public:
  explicit Folder(bool timingLogs) : m_folder(std::filesystem::temp_directory_path(), "brenzil-bench-report-") {
    const WritingTime time{2026, 12, 16, 10, 0, 0};
    for (int i = 0; i < kFiles; ++i) {
      const std::string subject = std::string("K").append(std::to_string(i));
      const TrialTable table = AnsweredTable(static_cast<std::uint32_t>(i + 1));
      WriteResults(subject, table, time);
      if (timingLogs) WriteTimingLog(subject, table, StampedTrials(table), {"raster", false, 0}, {1, 1}, time, subject);
      m_files.push_back(subject + ".csv");
    }
  }
  const std::vector<std::string>& Files() const { return m_files; }

 private:
  TempWorkingDir m_folder;
  std::vector<std::string> m_files;
};

void SummaryOfAllFiles(benchmark::State& state, bool timingLogs) {
  const Folder folder(timingLogs);
  report::ReportOptions options;
  options.summaryPath = "summary.csv";
  options.files = folder.Files();
  for (auto _ : state) {
    std::ostringstream out, err;
    if (report::RunReport(options, out, err) != 0) state.SkipWithError(err.str().c_str());
  }
  state.counters["files"] = kFiles;
  state.counters["summary_bytes"] =
      static_cast<double>(std::filesystem::file_size(std::filesystem::current_path() / "summary.csv"));
}

void BM_ReportSummary1000Files(benchmark::State& state) { SummaryOfAllFiles(state, false); }
BENCHMARK(BM_ReportSummary1000Files)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReportSummary1000FilesWithTimingLogs(benchmark::State& state) { SummaryOfAllFiles(state, true); }
BENCHMARK(BM_ReportSummary1000FilesWithTimingLogs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
