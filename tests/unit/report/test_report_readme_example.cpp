// The pandas example of the results file's page (docs/results-file.md), exactly
// as the page shows it, run by Debian's Python on a results file the program's
// own writer made: the sweet bias it prints for each experiment is the report's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "answered_table.h"
#include "command_output.h"
#include "experiment/files/results_file.h"
#include "report/csv_cells.h"
#include "report/report_run.h"
#include "temp_dir.h"

namespace {

// The first block of `language` on the documentation page `page` (docs/).
std::string DocsBlock(const std::string& page, const std::string& language) {
  const std::string text =
      ReadBytes(std::filesystem::path(std::getenv("BRENZIL_TEST_DATA")) / ".." / ".." / ".." / "docs" / page);
  const std::size_t start = text.find("```" + language + "\n");
  if (start == std::string::npos) return "";
  const std::size_t code = start + 4 + language.size();
  return text.substr(code, text.find("```", code) - code);
}

// The summary's SweetBias by experiment ("<subject> <date> <time>"), and the
// answers the SD rule removed in all.
struct Reported {
  std::map<std::string, double> bias;
  int removedBySd = 0;
};

Reported ReportedBias(const std::string& summary) {
  std::istringstream lines(summary);
  std::string line;
  std::getline(lines, line);
  const std::vector<std::string> names = report::SplitCells(line);
  const auto at = [&names](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
  Reported reported;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> cells = report::SplitCells(line);
    if (cells.size() != names.size()) continue;
    reported.bias[cells[at("Subject")] + " " + cells[at("Date")] + " " + cells[at("Time")]] =
        std::stod(cells[at("SweetBias")]);
    reported.removedBySd += std::stoi(cells[at("RemovedSd")]);
  }
  return reported;
}

// pandas prints a table: "0  SBJ0000  2026/12/16  10:00:00  12.345678".
std::map<std::string, double> PrintedBias(const std::string& printed) {
  std::map<std::string, double> bias;
  std::istringstream lines(printed);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream cells(line);
    std::string row, subject, date, time;
    double value;
    if (cells >> row >> subject >> date >> time >> value && subject == "SBJ0000") {
      bias[subject + " " + date + " " + time] = value;
    }
  }
  return bias;
}

TEST(ReadmeExample, PandasGivesTheReportsSweetBias) {
  TempWorkingDir folder;
  std::filesystem::create_directory("run");
  WriteResults("SBJ0000", AnsweredTable(5), {2026, 12, 16, 10, 0, 0}, "run/SBJ0000");
  WriteResults("SBJ0000", AnsweredTable(6), {2026, 12, 16, 11, 30, 0}, "run/SBJ0000");
  const std::string example = DocsBlock("results-file.md", "python");
  ASSERT_NE(example.find("run/SBJ0000.csv"), std::string::npos) << "the documented example is not where it was:\n"
                                                                << example;
  WriteBytes("example.py", example);

  report::ReportOptions options;
  ASSERT_FALSE(report::ParseOptions({"--summary", "all.csv", "run/SBJ0000.csv"}, options));
  std::ostringstream out, err;
  ASSERT_EQ(report::RunReport(options, out, err), 0) << err.str();
  const Reported reported = ReportedBias(ReadBytes("all.csv"));
  ASSERT_EQ(reported.bias.size(), 2u);
  ASSERT_EQ(reported.removedBySd, 0) << "the example has no SD rule: a file it agrees on needs none removed";

  const std::string printed = CommandOutput("/usr/bin/python3 example.py 2>&1");
  const std::map<std::string, double> bias = PrintedBias(printed);
  ASSERT_EQ(bias.size(), 2u) << printed;
  for (const auto& [experiment, value] : reported.bias) {
    ASSERT_EQ(bias.count(experiment), 1u) << experiment << " missing from:\n" << printed;
    EXPECT_NEAR(bias.at(experiment), value, 0.005 + 1e-9) << experiment;
  }
}

}  // namespace
