#include "report/report_options.h"

#include <algorithm>
#include <cmath>

#include "report/csv_cells.h"

namespace report {
namespace {

struct NumberOption {
  const char* name;
  double CleaningLimits::*value;
};
constexpr NumberOption kNumberOptions[] = {
    {"--min-rt", &CleaningLimits::minRt}, {"--max-rt", &CleaningLimits::maxRt}, {"--sd", &CleaningLimits::sdLimit}};

std::optional<std::string> ReadNumber(const std::string& name, const std::string& cell, double& value) {
  if (!ParseDecimal(cell, value) || !std::isfinite(value) || value < 0) {
    return name + " needs a number of 0 or more, not \"" + cell + "\"";
  }
  return std::nullopt;
}

bool IsHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }
bool IsVersion(const std::string& argument) { return argument == "--version"; }

// Reads the option at arguments[i] and its value, if it takes one; i ends
// on the last argument read.
std::optional<std::string> ReadOption(const std::vector<std::string>& arguments, std::size_t& i,
                                      ReportOptions& options) {
  const std::string& name = arguments[i];
  if (name == "--include-pilots") {
    options.includePilots = true;
    return std::nullopt;
  }
  const NumberOption* number = std::find_if(std::begin(kNumberOptions), std::end(kNumberOptions),
                                            [&name](const NumberOption& option) { return name == option.name; });
  if (name != "--summary" && number == std::end(kNumberOptions)) return "unknown option " + name;
  if (i + 1 >= arguments.size()) return name + " needs a value";
  const std::string& value = arguments[++i];
  if (number != std::end(kNumberOptions)) return ReadNumber(name, value, options.limits.*number->value);
  options.summaryPath = value;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ParseOptions(const std::vector<std::string>& arguments, ReportOptions& options) {
  if (std::find_if(arguments.begin(), arguments.end(), IsHelp) != arguments.end()) {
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
    if (arguments[i].size() < 2 || arguments[i][0] != '-') {
      options.files.push_back(arguments[i]);
    } else if (std::optional<std::string> problem = ReadOption(arguments, i, options)) {
      return problem;
    }
  }
  if (options.files.empty()) return "no results file given";
  if (options.limits.minRt >= options.limits.maxRt) return "--min-rt must be below --max-rt";
  return std::nullopt;
}

}  // namespace report
