/*
 * Turns the arguments into a CommandLine in one pass from left to right. The two run options only
 * set flags and may be repeated or combined; the first argument that asks for an answer, or is not
 * known, ends the pass with an exit status.
 */
#include "app/command_line.h"

#include <string_view>

#include "res/version.h"

namespace {

constexpr char kUsage[] =
    "usage: brenzil [--pilot | --check-display]\n"
    "Runs the dot-probe experiment in the current folder: Vorlith.ini, stim/ and the\n"
    "results files are read and written there.\n"
    "  --pilot     start straight into a pilot run (its files are <ID>-pilot.csv)\n"
    "  --check-display\n"
    "              show about 2 s of frames and say whether the X server confirms\n"
    "              the onsets; no experiment, no files (exit 0 confirmed, 3 not, 1 error)\n"
    "  -h, --help  show this and exit\n"
    "  --version   show the version and exit\n";

}  // namespace

CommandLine ReadCommandLine(std::span<char* const> arguments, std::ostream& out, std::ostream& err) {
  CommandLine line;
  for (const char* raw : arguments) {
    const std::string_view argument(raw);
    if (argument == "--help" || argument == "-h") {
      out << kUsage;
      // A fresh result is returned, so flags read earlier are dropped: "--pilot --help" gives
      // status 0 with pilot false.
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
    // Only the first character picks the wording: "-x" is an unknown option, "x" an unexpected
    // argument.
    err << "brenzil: " << (argument.starts_with('-') ? "unknown option " : "unexpected argument ") << argument << "\n"
        << kUsage;
    return {.exitStatus = 2};
  }
  return line;
}
