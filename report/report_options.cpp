#include "report/report_options.h"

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

// Reads the option at arguments[i] and its value; i ends on the value.
std::optional<std::string> ReadOption(const std::vector<std::string>& arguments, std::size_t& i,
                                      ReportOptions& options) {
  const std::string& name = arguments[i];
  if (i + 1 >= arguments.size()) return name + " needs a value";
  const std::string& value = arguments[++i];
  if (name == "--summary") {
    options.summaryPath = value;
    return std::nullopt;
  }
  for (const NumberOption& option : kNumberOptions) {
    if (name == option.name) return ReadNumber(name, value, options.limits.*option.value);
  }
  return "unknown option " + name;
}

}  // namespace

std::optional<std::string> ParseOptions(const std::vector<std::string>& arguments, ReportOptions& options) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i].rfind("--", 0) != 0) {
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
