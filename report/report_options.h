// The command line of brenzil-report:
//   brenzil-report [--min-rt MS] [--max-rt MS] [--sd N] [--drop-late] [--splits N] [--seed S]
//                  [--summary OUT.csv] [--include-pilots] FILE.csv ...
//   brenzil-report --help
//   brenzil-report --version
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/experiment_analysis.h"
#include "report/resampling.h"

namespace report {

struct ReportOptions {
  CleaningLimits limits;
  Resampling resampling;
  std::string summaryPath;     // empty: a PDF per file and the tables on standard output
  bool includePilots = false;  // pilots count in the split-half reliability too
  bool help = false;           // --help or -h: the usage, and nothing else
  bool version = false;        // --version: the version, and nothing else
  std::vector<std::string> files;
};

inline constexpr char kUsage[] =
    "usage: brenzil-report [--min-rt MS] [--max-rt MS] [--sd N] [--drop-late] [--splits N] [--seed S]\n"
    "                      [--summary OUT.csv] [--include-pilots] FILE.csv ...\n"
    "  --min-rt MS       drop correct answers faster than MS (default 200)\n"
    "  --max-rt MS       drop correct answers slower than MS (default 2000)\n"
    "  --sd N            then drop those beyond N SD of the subject's mean (default 3)\n"
    "  --drop-late       first drop critical trials whose pictures were up a refresh\n"
    "                    or more too long (where the timing log counted refreshes)\n"
    "  --splits N        random splits of the split-half reliability and bootstrap draws\n"
    "                    of each bias's interval (default 5000)\n"
    "  --seed S          the seed of those draws, 0 to 4294967295 (default 1)\n"
    "  --summary OUT.csv write one row per subject and experiment to OUT.csv (UTF-8),\n"
    "                    instead of the PDFs and the tables; never over an input, a\n"
    "                    companion of one, or any results file or timing log (exit 2)\n"
    "  --include-pilots  count pilots (<ID>-pilot.csv) in the split-half reliability\n"
    "  -h, --help        show this and exit\n"
    "  --version         show the version and exit\n"
    "A whole folder (run/*.csv) may be given: timing logs (<name>-timing.csv) are read\n"
    "with their results files, pilots are reported and marked, practice files skipped.\n"
    "Exit status: 0 every file read and every output written; 1 a file that could not\n"
    "be read or was not a results file, or an output that could not be written;\n"
    "2 a wrong command line.\n";

// The options, or what is wrong with the command line. With --help or -h
// anywhere, only `help` is set; else with --version anywhere, only `version`.
std::optional<std::string> ParseOptions(const std::vector<std::string>& arguments, ReportOptions& options);

}  // namespace report
