#include "app/command_line.h"

#include <string_view>

#include "res/version.h"

namespace {

constexpr char kUsage[] =
    "usage: brenzil [--pilot]\n"
    "Runs the dot-probe experiment in the current folder: Vorlith.ini, stim/ and the\n"
    "results files are read and written there.\n"
    "  --pilot     start straight into a pilot run (its files are <ID>-pilot.csv)\n"
    "  -h, --help  show this and exit\n"
    "  --version   show the version and exit\n";

}  // namespace

CommandLine ReadCommandLine(std::span<char* const> arguments, std::ostream& out, std::ostream& err) {
  CommandLine line;
  for (const char* raw : arguments) {
    const std::string_view argument(raw);
    if (argument == "--help" || argument == "-h") {
      out << kUsage;
      return {false, 0};
    }
    if (argument == "--version") {
      out << "brenzil " << kBrenzilVersion << "\n";
      return {false, 0};
    }
    if (argument == "--pilot") {
      line.pilot = true;
      continue;
    }
    err << "brenzil: " << (argument.starts_with('-') ? "unknown option " : "unexpected argument ") << argument << "\n"
        << kUsage;
    return {false, 2};
  }
  return line;
}
