// brenzil-report FILE.csv ...: what each experiment of each results file
// found, checked, as a table on standard output and a PDF page per
// experiment beside the file; or, with --summary OUT.csv, one row per
// subject and experiment for R or pandas; --help for the options,
// --version for the version. See
// report/report_run.h.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "report/report_options.h"
#include "report/report_run.h"
#include "res/version.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  report::ReportOptions options;
  if (const std::optional<std::string> problem = report::ParseOptions(arguments, options)) {
    std::cerr << "brenzil-report: " << *problem << "\n" << report::kUsage;
    return 2;
  }
  if (options.help) {
    std::cout << report::kUsage;
    return 0;
  }
  if (options.version) {
    std::cout << "brenzil-report " << kBrenzilVersion << "\n";
    return 0;
  }
  return report::RunReport(options, std::cout, std::cerr);
}
