// One run of brenzil-report over its files.
//
// Each file is read whole; a file that cannot be read, or that holds
// anything the program never writes, is named with the line and the reason
// on the error stream and left out, and the other files are still reported.
// The timing log beside a file is used when it is there; a log that cannot
// be read is named the same way, and the file is reported without it.
// The program's other files among those given (report/file_kinds.h) are
// not bad: a timing log whose results file is given too is left to it, a
// pilot is reported as one and left out of the reliability (unless
// `includePilots`), practice trials are skipped with a note.
//
// Without a summary path: every experiment's table goes to `out`, and each
// file gets its PDF, "<name>-report.pdf" beside "<name>.csv". With one: only
// the summary file is written (the PDFs of many files take long).
// Either way, `out` ends with the rule the figures were made by and the
// split-half reliability of the sweet bias over all experiments reported
// (report/reliability.h); where a lab's studies are among them, of each
// bias measured (toward each flagged category), over the experiments that
// measured it.
#pragma once

#include <ostream>

#include "report/report_options.h"

namespace report {

// 0 when every file and log was read and every output written, else 1; 2,
// with nothing read or written, when the summary would overwrite an input,
// a companion of one, or any results file or timing log (summary_target.h).
int RunReport(const ReportOptions& options, std::ostream& out, std::ostream& err);

// "<name>-report.pdf" for "<name>.csv".
std::string PdfPathFor(const std::string& resultsPath);

}  // namespace report
