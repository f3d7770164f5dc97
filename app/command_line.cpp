/*
 * Turns the arguments into a CommandLine in one pass from left to right. The two run flags are
 * collected and the loop goes on, while help, version and errors return at once with exitStatus
 * set. A caller has to look at exitStatus first, since those returns drop the flags collected so
 * far.
 */
#include "app/command_line.h"

#include <string_view>

#include "res/version.h"

namespace {

// The statuses in this text are written by hand: those of the display check have to agree with the
// constants in app/check_display.h, and 2 with the returns below.
constexpr char kUsage[] =
    "usage: brenzil [--pilot | --check-display]\n"
    "Runs the dot-probe experiment in the current folder: Vorlith.ini, stim/ and the\n"
    "results files are read and written there.\n"
    "  --pilot     start straight into a pilot run (its files are <ID>-pilot.csv)\n"
    "  --check-display\n"
    "              show about 2 s of frames and say whether the X server confirms\n"
    "              the onsets; no experiment, no files (exit 0 confirmed, 3 not, 1 error)\n"
    "  -h, --help  show this and exit\n"
    "  --version   show the version and exit\n"
    "Exit status: 0 the main window closed (or --help, --version, onsets confirmed);\n"
    "1 another Brenzil runs an experiment in this folder, or --check-display found\n"
    "no display; 2 a wrong command line; 3 --check-display: onsets not confirmed.\n";

}  // namespace

CommandLine ReadCommandLine(std::span<char* const> arguments, std::ostream& out, std::ostream& err) {
  CommandLine line;
  // The first argument that ends the pass decides: "--pilot --help" gives 0, but "--bogus --help"
  // gives 2, because --help is not reached.
  for (const char* raw : arguments) {
    const std::string_view argument(raw);
    if (argument == "--help" || argument == "-h") {
      out << kUsage;
      return {.exitStatus = 0};
    }
    if (argument == "--version") {
      out << "brenzil " << kBrenzilVersion << "\n";
      return {.exitStatus = 0};
    }
    if (argument == "--pilot") {
      line.pilot = true;
      continue;
    }
    if (argument == "--check-display") {
      line.checkDisplay = true;
      continue;
    }
    // A lone "-" is named as an unknown option, an empty argument as an unexpected one.
    err << "brenzil: " << (argument.starts_with('-') ? "unknown option " : "unexpected argument ") << argument << "\n"
        << kUsage;
    return {.exitStatus = 2};
  }
  // The usage offers them as alternatives: a pilot runs an experiment, the
  // check runs none.
  if (line.pilot && line.checkDisplay) {
    err << "brenzil: --pilot and --check-display cannot be given together\n" << kUsage;
    return {.exitStatus = 2};
  }
  return line;
}
