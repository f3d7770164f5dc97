/*
 * Builds an experiment's PDF page as data: heading, table text and charts, which the platform
 * layer later writes out. PageOf is the entry; the functions before it each turn part of the
 * finished report into one chart. They rely on lists that run in parallel, the fates beside the
 * experiment's trials and the trial-level scores beside the detail's series, so an index into one
 * must mean the same trial in the other. Axis ranges are chosen here, with fallbacks that keep
 * them from shrinking to nothing when there is no data.
 */
#include "report/report_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

// Fillers are left out because the callers ask only for the two critical probe positions.
std::vector<double> KeptRtsAt(const ExperimentReport& report, Probe probe) {
  std::vector<double> rts;
  const std::vector<ResultLine>& trials = report.experiment->trials;
  for (std::size_t i = 0; i < trials.size(); ++i) {
    if (report.analysis.fates[i] == TrialFate::Kept && ProbeOf(trials[i]) == probe) rts.push_back(trials[i].RT);
  }
  return rts;
}

// The clamp puts a value outside the range into the first or last bin, so no RT is lost or written
// out of bounds. With low 200 and width 50, an RT of 437 gives 4.74 and falls in bin 4, from 400
// up to 450.
std::vector<double> Counted(const std::vector<double>& rts, double low, double width, int bins) {
  std::vector<double> counts(static_cast<std::size_t>(bins), 0.0);
  for (const double rt : rts) {
    const int bin = std::clamp(static_cast<int>((rt - low) / width), 0, bins - 1);
    counts[static_cast<std::size_t>(bin)] += 1;
  }
  return counts;
}

// Both conditions share one set of bins, taken from their RTs together, so their bars can be
// compared. RTs from 312 to 1958 give low 300 and high 1959; the span of 1659 would need 34 bins
// of 50 ms, so the width becomes 100 and 17 bins are enough.
platform::Histogram Distributions(const ExperimentReport& report) {
  const std::vector<double> sweet = KeptRtsAt(report, Probe::AtSweet);
  const std::vector<double> animal = KeptRtsAt(report, Probe::AtAnimal);
  std::vector<double> all = sweet;
  all.insert(all.end(), animal.begin(), animal.end());
  const double low = all.empty() ? 0 : std::floor(*std::min_element(all.begin(), all.end()) / kBinMs) * kBinMs;
  // The extra 1 ms puts the slowest RT inside the range and keeps the span above zero: if every RT
  // were 400, low and high would otherwise meet, the width would be 0 and the divisions by it
  // would fail.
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

constexpr std::uint32_t kBeyondColour = 0x7B3294;
constexpr std::uint32_t kScoreColour = 0x3B6FB6;
constexpr std::uint32_t kZeroColour = 0x303030;

// The indexes follow the order in which AcrossTrials lists its series, so the two must change
// together. Every fate not named here, whichever cleaning rule removed the trial, falls to the
// second series. The reference points into the vector, which must not grow while it is in use.
platform::PointSeries& SeriesOf(TrialFate fate, std::vector<platform::PointSeries>& series) {
  if (fate == TrialFate::Kept) return series[0];
  if (fate == TrialFate::Wrong) return series[2];
  if (fate == TrialFate::Unanswered) return series[3];
  return series[1];
}

// The RT axis ends at the cleaning's upper limit (and a little room): the
// answers beyond it are marked at its top edge, so that one very slow
// answer does not flatten the rest. It starts a little below 0, so that
// the unanswered trials at 0 stand apart from the axis line.
platform::PointChart AcrossTrials(const ExperimentReport& report) {
  // With the default limit of 2000 ms the axis ends at 2100 and the marks for slower answers sit
  // at about 2067, between the limit and the top.
  const double top = std::ceil(report.limits.maxRt * 1.05 / 100) * 100;
  const double edge = top - (top - report.limits.maxRt) / 3;
  char beyond[80];
  std::snprintf(beyond, sizeof beyond, "beyond %g ms (at the top)", report.limits.maxRt);
  std::vector<platform::PointSeries> series{{"kept", {}, kKeptColour, platform::Marker::Circle},
                                            {"removed by cleaning", {}, kRemovedColour, platform::Marker::Square},
                                            {"error", {}, kErrorColour, platform::Marker::Triangle},
                                            {"unanswered (at 0)", {}, kUnansweredColour, platform::Marker::Square},
                                            {beyond, {}, kBeyondColour, platform::Marker::Star}};
  const std::vector<ResultLine>& trials = report.experiment->trials;
  for (std::size_t i = 0; i < trials.size(); ++i) {
    // The limit is tested before the fate, so a wrong answer slower than the limit is drawn at the
    // edge and not among the errors.
    const bool over = trials[i].RT > report.limits.maxRt;
    platform::PointSeries& kind = over ? series[4] : SeriesOf(report.analysis.fates[i], series);
    kind.points.emplace_back(trials[i].Trial, over ? edge : trials[i].RT);
  }
  // The series for slow answers is dropped when empty. It stands last, so the others keep their
  // places, and it can go only after the loop, which indexes it.
  if (series[4].points.empty()) series.pop_back();
  const double xMax = trials.empty() ? 1 : trials.back().Trial;
  return {"RT across trials", "trial", "RT (ms)", 0, xMax, -top * 0.04, top, series, true, true};
}

// The trial-level bias scores against the trials' numbers, zero marked.
platform::PointChart TrialLevelScores(const ExperimentReport& report) {
  platform::PointSeries scores{
      "trial-level bias (positive: toward " + FlaggedInWords(report) + ")", {}, kScoreColour, platform::Marker::Circle};
  // Starting from 100 keeps the axis at least 100 ms either way, even when no trial has a score.
  double largest = 100;
  const BiasDetail& detail = report.detail;
  for (std::size_t i = 0; i < detail.series.size(); ++i) {
    const double score = detail.trialLevel.scores[i];
    // Trials without a score are skipped, so they leave a gap and cannot upset the largest value.
    if (!std::isfinite(score)) continue;
    scores.points.emplace_back(detail.series[i].trial, score);
    largest = std::max(largest, std::fabs(score));
  }
  // The last trial of the whole experiment, fillers included, sets the end of the axis, so trial
  // numbers line up with the chart of RTs across trials.
  const double xMax = report.experiment->trials.empty() ? 1 : report.experiment->trials.back().Trial;
  // Rounded up to a full hundred and used both ways, so zero stays in the middle: a largest score
  // of -237 gives an axis from -300 to 300.
  const double reach = std::ceil(largest / 100) * 100;
  platform::PointSeries zero{"zero", {{0, 0}, {xMax, 0}}, kZeroColour, platform::Marker::None, true};
  return {"Trial-level bias scores (TL-BS) across the critical trials",
          "trial",
          "ms",
          0,
          xMax,
          -reach,
          reach,
          {zero, scores},
          true,
          true};
}

}  // namespace

platform::PdfPage PageOf(const ExperimentReport& report) {
  platform::PdfPage page{ReportHeading(report), ReportTable(report), {}};
  // One kept answer in either condition is enough for the distributions; the other condition's
  // counts are then all zero. The two charts after it are added in any case.
  if (report.analysis.atSweet.n + report.analysis.atAnimal.n == 0) {
    page.text.insert(page.text.end(), {"", "No correct answer of a critical trial was kept: no distribution of RTs."});
  } else {
    page.charts.push_back(Distributions(report));
  }
  page.charts.push_back(AcrossTrials(report));
  page.charts.push_back(TrialLevelScores(report));
  return page;
}

}  // namespace report
