// What `brenzil`'s command line asks for. The program takes options only:
//   --pilot     start straight into a pilot run
//   --check-display  the display check alone: no experiment, no files
//   --help, -h  the usage on standard output
//   --version   the version on standard output
// --help and --version answer and end the program before anything is read,
// written or shown; an unknown option or an argument is named on standard
// error with the usage, and the program ends with status 2.
#pragma once

#include <optional>
#include <ostream>
#include <span>

struct CommandLine {
  bool pilot = false;
  bool checkDisplay = false;
  // Set when the program has answered on the command line and must end
  // with this status, without a window.
  std::optional<int> exitStatus;
};

CommandLine ReadCommandLine(std::span<char* const> arguments, std::ostream& out, std::ostream& err);
