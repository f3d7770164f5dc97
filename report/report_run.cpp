#include "report/report_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "experiment/files/subject_files.h"
#include "platform/durable_file.h"
#include "platform/text_file.h"
#include "report/experiment_report.h"
#include "report/file_kinds.h"
#include "report/method_lines.h"
#include "report/reliability.h"
#include "report/report_pages.h"
#include "report/summary_csv.h"
#include "report/summary_target.h"

namespace report {
namespace {

// What the run gathers over all files.
struct RunState {
  // References to what RunReport was given, so the state must not outlive that call.
  const ReportOptions& options;
  std::ostream& out;
  std::ostream& err;
  std::string summary;
  Reliabilities reliabilities;
  bool failed = false;
};

// A line number of 0 means the problem is with the file as a whole, and no line is named. Any
// problem told here makes the run end with exit code 1.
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

// Problems are kept with the log and not told yet, because the results file is read first and may
// end the matter.
LogBeside ReadLogBeside(const std::string& resultsPath) {
  LogBeside beside{TimingLogPathFor(resultsPath), false, {}};
  if (!platform::PathExists(beside.path)) return beside;
  beside.there = true;
  if (const std::optional<std::string> bytes = BytesOf(beside.path, beside.log.problems)) {
    // Replaces the log as a whole, problems included; nothing is lost, since a file that could be
    // read has added none.
    beside.log = ReadTimingLog(*bytes);
  }
  return beside;
}

// The timing log beside the file, when one is there and reads whole; what
// is wrong with it is said.
std::optional<TimingLogContents> WholeLog(RunState& run, const LogBeside& beside) {
  // A log that is not there is no problem: the report is then made without timing, and the run
  // does not count as failed.
  if (!beside.there) return std::nullopt;
  Tell(run, beside.path, beside.log.problems);
  if (!beside.log.problems.empty()) return std::nullopt;
  return beside.log;
}

void Record(RunState& run, const ExperimentReport& report, std::vector<platform::PdfPage>& pages) {
  // Comes before the choice of output, so the reliabilities cover the experiments in both modes.
  run.reliabilities.Count(report);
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
  // Even a log with problems gives its studies here; WholeLog decides later whether its timing is
  // used.
  const ResultsFileContents contents = ReadResults(bytes, StudiesOf(beside.log));
  Tell(run, path, contents.problems);
  // One problem is enough to leave out the whole results file, its sound experiments too. The
  // log's own problems then go untold.
  if (!contents.problems.empty()) return;
  const std::optional<TimingLogContents> log = WholeLog(run, beside);
  std::vector<platform::PdfPage> pages;
  // The reports point into `contents`, which lives until the loop is done; the pages are built
  // within it.
  for (const Experiment& experiment : contents.experiments) {
    Record(run, ReportOf(path, experiment, log, pilot, run.options), pages);
  }
  // One PDF for each results file, with a page for each of its experiments.
  if (run.options.summaryPath.empty()) WritePdf(run, path, pages);
}

// A timing log is read with its results file; given without it, it is
// named, since nothing of it is reported.
void TellTimingLogGiven(RunState& run, const std::string& path) {
  const std::string results = ResultsFileOf(path);
  // Nothing to say when the results file is on the command line too, since its own turn reads this
  // log. Otherwise the message makes the run fail.
  if (std::find(run.options.files.begin(), run.options.files.end(), results) != run.options.files.end()) return;
  Tell(run, path, {{0, "a timing log: it is read with its results file " + results + ", which was not given"}});
}

void ReportFile(RunState& run, const std::string& path) {
  const std::optional<std::string> bytes = Bytes(run, path);
  // Bytes has already told why the file could not be read.
  if (!bytes) return;
  switch (KindOf(path, *bytes)) {
    case FileKind::TimingLog: return TellTimingLogGiven(run, path);
    case FileKind::Practice: run.out << "Skipped " << path << ": practice trials\n\n"; return;
    case FileKind::Summary: run.out << "Skipped " << path << ": a summary of this report\n\n"; return;
    case FileKind::Catalogue:
      run.out << "Skipped " << path << ": the study's catalogue file, which Brenzil reads\n\n";
      return;
    // Pilots take the same path as other results; the flag marks the report and lets the
    // reliabilities leave it out.
    case FileKind::Pilot: return ReportResults(run, path, *bytes, true);
    case FileKind::Results: return ReportResults(run, path, *bytes, false);
  }
}

}  // namespace

std::string PdfPathFor(const std::string& resultsPath) {
  return PathBeside(resultsPath, std::string(kReportSuffix) + ".pdf");
}

int RunReport(const ReportOptions& options, std::ostream& out, std::ostream& err) {
  if (!options.summaryPath.empty()) {
    if (const std::optional<std::string> problem = SummaryTargetProblem(options.summaryPath, options.files)) {
      err << "brenzil-report: " << *problem << "; nothing was written (choose another --summary file)\n";
      return 2;
    }
  }
  RunState run{options, out, err, SummaryHeader(), {options.resampling, options.includePilots}, false};
  for (const std::string& path : options.files) ReportFile(run, path);
  if (!options.summaryPath.empty()) {
    // Through a temporary file and a rename: a link at the path is
    // replaced, never followed.
    if (platform::ReplaceFileDurably(options.summaryPath, platform::TextToDisk(run.summary))) {
      out << "Wrote " << options.summaryPath << "\n";
    } else {
      Tell(run, options.summaryPath, {{0, "the summary cannot be written"}});
    }
  }
  for (const std::string& line : RuleLines(options.limits, options.resampling)) out << line << "\n";
  run.reliabilities.Tell(out);
  return run.failed ? 1 : 0;
}

}  // namespace report
