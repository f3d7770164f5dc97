// brenzil-report's summary over 1000 results files of 80 trials each, as the
// program writes them (its own writer makes them), from the disk into one
// summary file; once without and once with a timing log beside every file.
// Target: 1000 files in 2 s or less.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "experiment/random_generator.h"
#include "experiment/results_file.h"
#include "experiment/timing_log.h"
#include "experiment/trial_list.h"
#include "report/report_run.h"

namespace {

constexpr int kFiles = 1000;

// An experiment answered throughout, 300 to 900 ms, a few errors.
TrialTable AnsweredTable(std::uint32_t seed) {
  RandomGenerator generator;
  generator.Seed(seed);
  TrialTable table;
  BuildTrialTable(g_catalogue, generator, table);
  for (TrialRecord& record : table) {
    const int draw = generator.Draw();
    record.Error = draw % 20 == 0 ? 1 : 0;
    record.Resp = record.Error != 0 ? 1 - record.TgtSide : record.TgtSide;
    record.RT = 300 + draw % 600;
  }
  return table;
}

TimingTable StampedTrials(const TrialTable& table) {
  TimingTable timings;
  for (std::size_t i = 0; i < timings.size(); ++i) {
    const std::int64_t onset = 1'000'000'000 + static_cast<std::int64_t>(i) * 6'000'000'000LL;
    timings[i] = {onset,
                  onset + 1'000'000,
                  onset + 1'000'000,
                  onset + 3'001'000'000,
                  onset + 3'001'000'000,
                  onset + 3'001'000'000 + table[i].RT * 1'000'000LL,
                  kNoStamp,
                  kNoStamp};
  }
  return timings;
}

// A folder of kFiles subjects' results files (and their timing logs).
class Folder {
 public:
  explicit Folder(bool timingLogs)
      : m_previous(std::filesystem::current_path()),
        m_path(std::filesystem::temp_directory_path() /
               ("brenzil-bench-report-" + std::to_string(::getpid()) + (timingLogs ? "-logs" : ""))) {
    std::filesystem::create_directories(m_path);
    std::filesystem::current_path(m_path);
    const WritingTime time{2026, 12, 16, 10, 0, 0};
    for (int i = 0; i < kFiles; ++i) {
      const std::string subject = std::string("K").append(std::to_string(i));
      const TrialTable table = AnsweredTable(static_cast<std::uint32_t>(i + 1));
      WriteResults(subject, table, time);
      if (timingLogs) WriteTimingLog(subject, table, StampedTrials(table), {"raster", false, 0}, time, subject);
      m_files.push_back(subject + ".csv");
    }
  }
  ~Folder() {
    std::filesystem::current_path(m_previous);
    std::filesystem::remove_all(m_path);
  }
  const std::vector<std::string>& Files() const { return m_files; }

 private:
  std::filesystem::path m_previous, m_path;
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
