// What a results file already holds, told before the next experiment is
// appended to it: how many experiments, and when the last was written. A
// tired experimenter who keeps the last child's ID sees that the next child
// would join that child's file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct ResultsHistory {
  int experiments = 0;   // runs of data lines, each of one date and time
  std::string lastDate;  // "YYYY/MM/DD" of the last experiment's lines
  std::string lastTime;  // "hh:mm:ss"
};

// The experiments of a results file's bytes (code page 932, CR LF): every
// line but the header is a trial, and an experiment's lines share their
// Date and Time, which the next experiment's differ from.
ResultsHistory ResultsHistoryOfBytes(std::string_view bytes);

// The history of "<base>.csv", or nullopt when nothing is there. A file that
// is there but cannot be read counts as holding what the program cannot
// tell: an empty history (0 experiments).
std::optional<ResultsHistory> ResultsHistoryOf(const std::string& base);
