/*
 * Reads the command line into ReportOptions, or returns the first problem as a message. Help and
 * version are looked for over all arguments before anything else is parsed, so they work even
 * beside a faulty option. Otherwise one pass goes from left to right: ReadOption takes an option
 * together with its value and moves the index on, and what is not an option is a file. Checks that
 * need the whole line come last.
 */
#include "report/report_options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "report/csv_cells.h"

namespace report {
namespace {

// More would take minutes over a large folder and say nothing more.
constexpr double kMostSplits = 1000000;

// Pairs an option with the limit it sets through a pointer to member, so another plain number
// option needs just one more row in the table.
struct NumberOption {
  const char* name;
  double CleaningLimits::*value;
};
constexpr NumberOption kNumberOptions[] = {
    {"--min-rt", &CleaningLimits::minRt}, {"--max-rt", &CleaningLimits::maxRt}, {"--sd", &CleaningLimits::sdLimit}};

std::optional<std::string> ReadNumber(const std::string& name, const std::string& cell, double& value) {
  // NaN passes the test against 0, since comparisons with it are false; isfinite is what stops it.
  // A refused negative number is already in `value`, so the caller must not go on after a message.
  if (!ParseDecimal(cell, value) || !std::isfinite(value) || value < 0) {
    return name + " needs a number of 0 or more, not \"" + cell + "\"";
  }
  return std::nullopt;
}

// A whole number from `least` to `most`.
std::optional<std::string> ReadWhole(const std::string& name, const std::string& cell, double least, double most,
                                     double& value) {
  // NaN is refused because it differs from its own floor, infinity because it is above `most`.
  if (!ParseDecimal(cell, value) || value != std::floor(value) || value < least || value > most) {
    char range[96];
    std::snprintf(range, sizeof range, "a whole number from %.0f to %.0f", least, most);
    return name + " needs " + range + ", not \"" + cell + "\"";
  }
  return std::nullopt;
}

// --splits and --seed.
std::optional<std::string> ReadResampling(const std::string& name, const std::string& cell, Resampling& resampling) {
  double value = 0;
  const bool splits = name == "--splits";
  // The seed's upper limit is the largest 32-bit unsigned number. A double holds it exactly, so
  // the cast below loses nothing.
  std::optional<std::string> problem =
      splits ? ReadWhole(name, cell, 1, kMostSplits, value) : ReadWhole(name, cell, 0, 4294967295.0, value);
  if (problem) return problem;
  if (splits) resampling.splits = static_cast<int>(value);
  if (!splits) resampling.seed = static_cast<std::uint32_t>(value);
  return std::nullopt;
}

bool IsHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }
bool IsVersion(const std::string& argument) { return argument == "--version"; }

// Reads the option at arguments[i] and its value, if it takes one; i ends
// on the last argument read.
std::optional<std::string> ReadOption(const std::vector<std::string>& arguments, std::size_t& i,
                                      ReportOptions& options) {
  const std::string& name = arguments[i];
  if (name == "--include-pilots" || name == "--drop-late") {
    (name == "--drop-late" ? options.limits.dropLate : options.includePilots) = true;
    return std::nullopt;
  }
  const NumberOption* number = std::find_if(std::begin(kNumberOptions), std::end(kNumberOptions),
                                            [&name](const NumberOption& option) { return name == option.name; });
  const bool resampling = name == "--splits" || name == "--seed";
  // Unknown names are refused before a value is looked for, so a mistyped last option is called
  // unknown and not short of a value.
  if (name != "--summary" && !resampling && number == std::end(kNumberOptions)) return "unknown option " + name;
  if (i + 1 >= arguments.size()) return name + " needs a value";
  // The next argument is the value even when it starts with a dash: "--min-rt -5" is told that -5
  // is no number of 0 or more.
  const std::string& value = arguments[++i];
  if (resampling) return ReadResampling(name, value, options.resampling);
  if (number != std::end(kNumberOptions)) return ReadNumber(name, value, options.limits.*number->value);
  options.summaryPath = value;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ParseOptions(const std::vector<std::string>& arguments, ReportOptions& options) {
  if (std::find_if(arguments.begin(), arguments.end(), IsHelp) != arguments.end()) {
    // Starts afresh, so nothing the caller had set before remains beside the flag.
    options = ReportOptions{};
    options.help = true;
    return std::nullopt;
  }
  if (std::find_if(arguments.begin(), arguments.end(), IsVersion) != arguments.end()) {
    options = ReportOptions{};
    options.version = true;
    return std::nullopt;
  }
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // An empty argument and a lone "-" are too short to be options and count as files.
    if (arguments[i].size() < 2 || arguments[i][0] != '-') {
      options.files.push_back(arguments[i]);
    } else if (std::optional<std::string> problem = ReadOption(arguments, i, options)) {
      return problem;
    }
  }
  if (options.files.empty()) return "no results file given";
  // Compared after the loop, so the order of the two options does not matter and a single one is
  // checked against the other's default.
  if (options.limits.minRt >= options.limits.maxRt) return "--min-rt must be below --max-rt";
  return std::nullopt;
}

}  // namespace report
