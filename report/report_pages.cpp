#include "report/report_pages.h"

#include <algorithm>
#include <cmath>

namespace report {
namespace {

constexpr std::uint32_t kSweetColour = 0xD95F02;
constexpr std::uint32_t kAnimalColour = 0x1B9E77;
constexpr std::uint32_t kKeptColour = 0x3B6FB6;
constexpr std::uint32_t kRemovedColour = 0xE6A117;
constexpr std::uint32_t kErrorColour = 0xC0142B;
constexpr std::uint32_t kUnansweredColour = 0x303030;
// Histogram bins: 50 ms wide, or wider so that there are never more than this many.
constexpr double kBinMs = 50;
constexpr int kMostBins = 30;

std::vector<double> KeptRtsAt(const ExperimentReport& report, Probe probe) {
  std::vector<double> rts;
  const std::vector<ResultLine>& trials = report.experiment->trials;
  for (std::size_t i = 0; i < trials.size(); ++i) {
    if (report.analysis.fates[i] == TrialFate::Kept && ProbeOf(trials[i]) == probe) rts.push_back(trials[i].RT);
  }
  return rts;
}

std::vector<double> Counted(const std::vector<double>& rts, double low, double width, int bins) {
  std::vector<double> counts(static_cast<std::size_t>(bins), 0.0);
  for (const double rt : rts) {
    const int bin = std::clamp(static_cast<int>((rt - low) / width), 0, bins - 1);
    counts[static_cast<std::size_t>(bin)] += 1;
  }
  return counts;
}

platform::Histogram Distributions(const ExperimentReport& report) {
  const std::vector<double> sweet = KeptRtsAt(report, Probe::AtSweet);
  const std::vector<double> animal = KeptRtsAt(report, Probe::AtAnimal);
  std::vector<double> all = sweet;
  all.insert(all.end(), animal.begin(), animal.end());
  const double low = all.empty() ? 0 : std::floor(*std::min_element(all.begin(), all.end()) / kBinMs) * kBinMs;
  const double high = all.empty() ? kBinMs : *std::max_element(all.begin(), all.end()) + 1;
  const double width = kBinMs * std::ceil((high - low) / kBinMs / kMostBins);
  const int bins = std::max(1, static_cast<int>(std::ceil((high - low) / width)));
  return {"Critical trials: RT of the kept correct answers",
          "RT (ms), bins of " + std::to_string(static_cast<int>(width)) + " ms",
          "trials",
          low,
          width,
          {{"probe " + ProbeWhere(report, true), Counted(sweet, low, width, bins), kSweetColour},
           {"probe " + ProbeWhere(report, false), Counted(animal, low, width, bins), kAnimalColour}}};
}

platform::PointChart AcrossTrials(const ExperimentReport& report) {
  platform::PointChart chart{"RT across trials", "trial", "RT (ms)", 0, 0, 0, 0, {}, true};
  platform::PointSeries kept{"kept", {}, kKeptColour, platform::Marker::Circle};
  platform::PointSeries removed{"removed by cleaning", {}, kRemovedColour, platform::Marker::Square};
  platform::PointSeries wrong{"error", {}, kErrorColour, platform::Marker::Triangle};
  platform::PointSeries unanswered{"unanswered (at 0)", {}, kUnansweredColour, platform::Marker::Square};
  double highest = report.limits.maxRt;
  const std::vector<ResultLine>& trials = report.experiment->trials;
  for (std::size_t i = 0; i < trials.size(); ++i) {
    const TrialFate fate = report.analysis.fates[i];
    platform::PointSeries& series = fate == TrialFate::Kept         ? kept
                                    : fate == TrialFate::Wrong      ? wrong
                                    : fate == TrialFate::Unanswered ? unanswered
                                                                    : removed;
    series.points.emplace_back(trials[i].Trial, trials[i].RT);
    highest = std::max(highest, static_cast<double>(trials[i].RT));
  }
  chart.xMax = trials.empty() ? 1 : trials.back().Trial;
  chart.yMax = std::ceil(highest * 1.05 / 100) * 100;
  chart.series = {kept, removed, wrong, unanswered};
  return chart;
}

}  // namespace

platform::PdfPage PageOf(const ExperimentReport& report) {
  platform::PdfPage page{ReportHeading(report), ReportTable(report), {}};
  if (report.analysis.atSweet.n + report.analysis.atAnimal.n == 0) {
    page.text.insert(page.text.end(), {"", "No correct answer of a critical trial was kept: no distribution of RTs."});
  } else {
    page.charts.push_back(Distributions(report));
  }
  page.charts.push_back(AcrossTrials(report));
  return page;
}

}  // namespace report
