// brenzil-report run in the test's process, as its command line would run
// it, and its summary read back by column name.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "report/csv_cells.h"
#include "report/report_run.h"

struct RunResult {
  int status;
  std::string out, err;
};

inline RunResult RunWith(const std::vector<std::string>& arguments) {
  report::ReportOptions options;
  EXPECT_FALSE(report::ParseOptions(arguments, options).has_value());
  std::ostringstream out, err;
  const int status = report::RunReport(options, out, err);
  return {status, out.str(), err.str()};
}

// The summary's cells of the row `row` (from 1) under their column names.
inline std::map<std::string, std::string> SummaryCells(const std::string& summary, std::size_t row) {
  std::istringstream lines(summary);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(lines, line);)
    rows.push_back(report::SplitCells(line.substr(0, line.find('\r'))));
  std::map<std::string, std::string> cells;
  for (std::size_t c = 0; c < rows.at(0).size(); ++c) cells[rows[0][c]] = rows.at(row).at(c);
  return cells;
}
