/*
 * Turns an experiment's worked-out figures into the text lines that stand under its bias, and puts
 * the cleaning rule into words. Nothing is calculated anew here beyond a count of the critical
 * trials: the interval, the trial-level scores and the late trials are read from the report.
 * BiasDetailLines gathers its lines from the helpers above it, while RuleLines needs only the
 * limits and the resampling, so the run can also print it once after all files.
 */
#include "report/method_lines.h"

#include <algorithm>
#include <cstdio>

namespace report {
namespace {

// Trial numbers listed on the page at most; more end in "...".
constexpr std::size_t kMostListed = 12;

// A value for which Number gives no text shows as a dash without a unit, so a missing figure does
// not read as a number.
std::string Ms(double value) {
  const std::string number = Number(value, 1);
  return number.empty() ? "-" : number + " ms";
}

std::string SignLine(const ExperimentReport& report) {
  return "  positive: attention drawn to " + FlaggedInWords(report) + "; negative: drawn away from them";
}

std::vector<std::string> TrialLevelLines(const ExperimentReport& report) {
  const TrialLevelBias& t = report.detail.trialLevel;
  char toward[160], rest[160];
  // The strings Ms returns are temporaries that live until the end of this whole call, so their
  // c_str() pointers stay valid while snprintf reads them. A text too long for the array is cut at
  // its end, never written past it.
  std::snprintf(toward, sizeof toward, "  toward: %d trials, mean %s, peak %s; away: %d trials, mean %s, peak %s",
                t.toward, Ms(t.meanToward).c_str(), Ms(t.peakToward).c_str(), t.away, Ms(t.meanAway).c_str(),
                Ms(t.peakAway).c_str());
  std::snprintf(rest, sizeof rest, "  %d kept trials unscored; variability %s; all kept RTs: SD %s, CV %s", t.unscored,
                Ms(t.variability).c_str(), Ms(report.detail.rtSd).c_str(),
                Number(report.detail.rtCv, 3).empty() ? "-" : Number(report.detail.rtCv, 3).c_str());
  return {"Trial-level bias (nearest trial of the other kind within " + std::to_string(kMatchWindow) + " positions):",
          toward, rest};
}

// Twelve trials are listed in full; with thirteen the first twelve are followed by ", ...".
std::string Listed(const std::vector<int>& trials) {
  std::string list;
  for (std::size_t i = 0; i < std::min(trials.size(), kMostListed); ++i) {
    list += (i == 0 ? "" : ", ") + std::to_string(trials[i]);
  }
  return trials.size() > kMostListed ? list + ", ..." : list;
}

}  // namespace

std::vector<std::string> BiasDetailLines(const ExperimentReport& report) {
  std::vector<std::string> lines{SignLine(report)};
  const PercentileInterval& interval = report.detail.interval;
  lines.push_back("  95% bootstrap interval: " + SignedMs(interval.low) + " to " + SignedMs(interval.high));
  const std::vector<std::string> trialLevel = TrialLevelLines(report);
  lines.insert(lines.end(), trialLevel.begin(), trialLevel.end());
  return lines;
}

std::vector<std::string> LatePictureLines(const ExperimentReport& report) {
  // Without counted refreshes there is nothing to judge by, and no line is given. That differs
  // from counted refreshes with no late trial, which gives "0 of N".
  if (!report.late.counted) return {};
  const std::vector<int>& late = report.late.trials;
  // Only critical trials are ever marked late, so the total beside the late count leaves out the
  // fillers.
  const auto critical = std::count_if(report.experiment->trials.begin(), report.experiment->trials.end(),
                                      [](const ResultLine& trial) { return trial.critical; });
  char line[160];
  std::snprintf(line, sizeof line, "Pictures up a refresh or more too long: %zu of %ld critical trials", late.size(),
                static_cast<long>(critical));
  std::vector<std::string> lines{late.empty() ? std::string(line)
                                              : std::string(line) + " (trials " + Listed(late) + ")"};
  if (report.late.byRefreshMs) {
    lines.push_back("  judged by the picture interval over RefreshMs, rounded: the log has no AimedPicFrames");
  }
  if (!late.empty()) {
    lines.push_back(report.limits.dropLate ? "  left out of every figure (--drop-late)"
                                           : "  kept in every figure; --drop-late leaves them out");
  }
  return lines;
}

std::vector<std::string> RuleLines(const CleaningLimits& limits, const Resampling& resampling) {
  char cleaning[200], draws[160];
  std::snprintf(cleaning, sizeof cleaning,
                "Rule: correct answers kept from %g to %g ms, then those beyond %g SD of the subject's own mean "
                "removed;",
                limits.minRt, limits.maxRt, limits.sdLimit);
  // The seed is cast to match %u. Both arrays are local; the return copies them into strings.
  std::snprintf(draws, sizeof draws, "  trials with late pictures %s; %d random splits and bootstrap draws, seed %u",
                limits.dropLate ? "left out first (--drop-late)" : "kept", resampling.splits,
                static_cast<unsigned>(resampling.seed));
  return {cleaning, draws};
}

}  // namespace report
