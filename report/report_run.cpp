#include "report/report_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/text_file.h"
#include "report/file_kinds.h"
#include "report/report_pages.h"
#include "report/summary_csv.h"

namespace report {
namespace {

// The halves of the experiments whose bias is toward one category: a
// reliability is over experiments of one design.
struct BiasHalves {
  std::string bias;  // "sweet bias", "bias toward threat"
  std::vector<double> oddHalves, evenHalves;
  int pilotsLeftOut = 0;  // pilots with both halves, not counted in the reliability
};

// What the run gathers over all files.
struct RunState {
  const ReportOptions& options;
  std::ostream& out;
  std::ostream& err;
  std::string summary;
  std::vector<BiasHalves> biases;  // in the order they were first met
  bool failed = false;
};

void Tell(RunState& run, const std::string& file, const std::vector<ReadProblem>& problems) {
  for (const ReadProblem& problem : problems) {
    run.err << file;
    if (problem.line > 0) run.err << ", line " << problem.line;
    run.err << ": " << problem.message << "\n";
  }
  if (!problems.empty()) run.failed = true;
}

// The file's bytes, or nothing with what kept them from being read.
std::optional<std::string> BytesOf(const std::string& path, std::vector<ReadProblem>& problems) {
  std::string bytes;
  const platform::ReadStatus status = platform::ReadFileBytes(path, bytes);
  if (status == platform::ReadStatus::Read) return bytes;
  problems.push_back({0, status == platform::ReadStatus::Missing ? "no such file" : "the file cannot be read"});
  return std::nullopt;
}

// The file's bytes, or nothing when it cannot be read (said on err).
std::optional<std::string> Bytes(RunState& run, const std::string& path) {
  std::vector<ReadProblem> problems;
  std::optional<std::string> bytes = BytesOf(path, problems);
  Tell(run, path, problems);
  return bytes;
}

// The timing log beside a results file, as far as it reads: its lines name
// the lab studies the results file's lines are read with.
struct LogBeside {
  std::string path;
  bool there = false;
  TimingLogContents log;
};

LogBeside ReadLogBeside(const std::string& resultsPath) {
  LogBeside beside{TimingLogPathFor(resultsPath), false, {}};
  if (!platform::PathExists(beside.path)) return beside;
  beside.there = true;
  if (const std::optional<std::string> bytes = BytesOf(beside.path, beside.log.problems)) {
    beside.log = ReadTimingLog(*bytes);
  }
  return beside;
}

// The timing log beside the file, when one is there and reads whole; what
// is wrong with it is said.
std::optional<TimingLogContents> WholeLog(RunState& run, const LogBeside& beside) {
  if (!beside.there) return std::nullopt;
  Tell(run, beside.path, beside.log.problems);
  if (!beside.log.problems.empty()) return std::nullopt;
  return beside.log;
}

// "sweet bias" for "Sweet bias", "bias toward threat" for "Bias toward threat".
std::string InASentence(std::string bias) {
  bias[0] = static_cast<char>(bias[0] - 'A' + 'a');
  return bias;
}

BiasHalves& HalvesOf(RunState& run, const ExperimentReport& report) {
  const std::string bias = InASentence(BiasName(report));
  for (BiasHalves& halves : run.biases) {
    if (halves.bias == bias) return halves;
  }
  return run.biases.emplace_back(BiasHalves{bias, {}, {}, 0});
}

// A pilot's halves count only when asked for: the stand-in's answers say
// nothing of how reliable the bias is in children.
void CountHalves(RunState& run, const ExperimentReport& report) {
  BiasHalves& halves = HalvesOf(run, report);
  if (!std::isfinite(report.analysis.bias.oddHalf) || !std::isfinite(report.analysis.bias.evenHalf)) return;
  if (report.pilot && !run.options.includePilots) {
    ++halves.pilotsLeftOut;
    return;
  }
  halves.oddHalves.push_back(report.analysis.bias.oddHalf);
  halves.evenHalves.push_back(report.analysis.bias.evenHalf);
}

void Record(RunState& run, const ExperimentReport& report, std::vector<platform::PdfPage>& pages) {
  CountHalves(run, report);
  if (!run.options.summaryPath.empty()) {
    run.summary += SummaryRow(report);
    return;
  }
  run.out << ReportHeading(report) << "\n";
  for (const std::string& line : ReportTable(report)) run.out << "  " << line << "\n";
  run.out << "\n";
  pages.push_back(PageOf(report));
}

void WritePdf(RunState& run, const std::string& path, const std::vector<platform::PdfPage>& pages) {
  const std::string pdf = PdfPathFor(path);
  if (platform::WritePdf(pdf, pages)) {
    run.out << "Wrote " << pdf << " (" << pages.size() << (pages.size() == 1 ? " page)\n\n" : " pages)\n\n");
  } else {
    Tell(run, pdf, {{0, "the PDF cannot be written"}});
  }
}

void ReportResults(RunState& run, const std::string& path, const std::string& bytes, bool pilot) {
  const LogBeside beside = ReadLogBeside(path);
  const ResultsFileContents contents = ReadResults(bytes, StudiesOf(beside.log));
  Tell(run, path, contents.problems);
  if (!contents.problems.empty()) return;
  const std::optional<TimingLogContents> log = WholeLog(run, beside);
  std::vector<platform::PdfPage> pages;
  for (const Experiment& experiment : contents.experiments) {
    ExperimentReport report{
        path, &experiment, Analyse(experiment, run.options.limits), run.options.limits, log.has_value(), {}, pilot};
    if (log) report.timing = SummariseTiming(experiment, report.analysis, *log);
    Record(run, report, pages);
  }
  if (run.options.summaryPath.empty()) WritePdf(run, path, pages);
}

// A timing log is read with its results file; given without it, it is
// named, since nothing of it is reported.
void TellTimingLogGiven(RunState& run, const std::string& path) {
  const std::string results = ResultsFileOf(path);
  if (std::find(run.options.files.begin(), run.options.files.end(), results) != run.options.files.end()) return;
  Tell(run, path, {{0, "a timing log: it is read with its results file " + results + ", which was not given"}});
}

void ReportFile(RunState& run, const std::string& path) {
  const std::optional<std::string> bytes = Bytes(run, path);
  if (!bytes) return;
  switch (KindOf(path, *bytes)) {
    case FileKind::TimingLog: return TellTimingLogGiven(run, path);
    case FileKind::Practice: run.out << "Skipped " << path << ": practice trials\n\n"; return;
    case FileKind::Summary: run.out << "Skipped " << path << ": a summary of this report\n\n"; return;
    case FileKind::Catalogue:
      run.out << "Skipped " << path << ": the study's catalogue file, which Brenzil reads\n\n";
      return;
    case FileKind::Pilot: return ReportResults(run, path, *bytes, true);
    case FileKind::Results: return ReportResults(run, path, *bytes, false);
  }
}

std::string PilotsLeftOut(const BiasHalves& halves) {
  if (halves.pilotsLeftOut == 0) return "";
  return "; " + std::to_string(halves.pilotsLeftOut) + (halves.pilotsLeftOut == 1 ? " pilot" : " pilots") +
         " left out (--include-pilots counts them)";
}

void TellReliability(RunState& run, const BiasHalves& halves) {
  const std::size_t n = halves.oddHalves.size();
  const double r = Correlation(halves.oddHalves, halves.evenHalves);
  char line[512];
  if (std::isfinite(r)) {
    std::snprintf(line, sizeof line,
                  "Split-half reliability of the %s over %zu experiments: r = %.3f between the odd and "
                  "even halves, Spearman-Brown %.3f",
                  halves.bias.c_str(), n, r, SpearmanBrown(r));
  } else {
    std::snprintf(line, sizeof line,
                  "Split-half reliability of the %s: needs 3 or more experiments whose halves differ "
                  "(%zu counted)",
                  halves.bias.c_str(), n);
  }
  run.out << line << PilotsLeftOut(halves) << "\n";
}

// One reliability for each bias the experiments measured; the sweet bias's
// when none was measured.
void TellReliabilities(RunState& run) {
  if (run.biases.empty()) return TellReliability(run, {"sweet bias", {}, {}, 0});
  for (const BiasHalves& halves : run.biases) TellReliability(run, halves);
}

}  // namespace

std::string PdfPathFor(const std::string& resultsPath) { return PathBeside(resultsPath, "-report.pdf"); }

int RunReport(const ReportOptions& options, std::ostream& out, std::ostream& err) {
  RunState run{options, out, err, SummaryHeader(), {}, false};
  for (const std::string& path : options.files) ReportFile(run, path);
  if (!options.summaryPath.empty()) {
    if (platform::ReplaceTextFile(options.summaryPath, run.summary)) {
      out << "Wrote " << options.summaryPath << "\n";
    } else {
      Tell(run, options.summaryPath, {{0, "the summary cannot be written"}});
    }
  }
  TellReliabilities(run);
  return run.failed ? 1 : 0;
}

}  // namespace report
