// The report's computations on twelve trials worked out by hand: the counts,
// the three cleaning rules, the RT of the four cells, the sweet bias and its
// odd and even halves; and the split-half reliability across experiments.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "report/experiment_analysis.h"
#include "report/statistics.h"
#include "report_lines.h"

namespace {

using report::Analyse;
using report::CleaningLimits;
using report::TrialFate;

report::Experiment TwelveTrials() {
  const report::ResultsFileContents contents = report::ReadResults(ResultsHeaderLine() + TwelveTrialLines());
  EXPECT_TRUE(contents.problems.empty());
  return contents.experiments.at(0);
}

// After the 200 and 2000 ms limits (trial 5 at 150 too fast, trial 6 at 2500
// too slow; 8 wrong, 9 unanswered), eight correct RTs are left:
//   400 500 420 540 450 1000 520 470, mean 4300 / 8 = 537.5,
//   squared deviations sum to 260550, SD = sqrt(260550 / 7) = 192.93.
// Trial 10 lies 462.5 from the mean: 2.40 SD. Beyond 2 SD, within 3 SD.
TEST(ReportAnalysis, CountsAndCleaningRules) {
  const report::Experiment experiment = TwelveTrials();
  const report::Analysis within3 = Analyse(experiment, CleaningLimits{200, 2000, 3});
  EXPECT_EQ(within3.counts.trials, 12);
  EXPECT_EQ(within3.counts.answered, 11);
  EXPECT_EQ(within3.counts.correct, 10);
  EXPECT_EQ(within3.counts.errors, 1);
  EXPECT_EQ(within3.counts.unanswered, 1);
  EXPECT_EQ(within3.removed.tooFast, 1);
  EXPECT_EQ(within3.removed.tooSlow, 1);
  EXPECT_EQ(within3.removed.beyondSd, 0);
  EXPECT_EQ(within3.fates[9], TrialFate::Kept);

  const report::Analysis within2 = Analyse(experiment, CleaningLimits{200, 2000, 2});
  EXPECT_EQ(within2.removed.beyondSd, 1);
  const std::vector<TrialFate> expected = {TrialFate::Kept,     TrialFate::Kept,    TrialFate::Kept,
                                           TrialFate::Kept,     TrialFate::TooFast, TrialFate::TooSlow,
                                           TrialFate::Kept,     TrialFate::Wrong,   TrialFate::Unanswered,
                                           TrialFate::BeyondSd, TrialFate::Kept,    TrialFate::Kept};
  EXPECT_EQ(within2.fates, expected);

  // Limits are options: with 100 and 3000 ms nothing is too fast or slow.
  const report::Analysis wide = Analyse(experiment, CleaningLimits{100, 3000, 3});
  EXPECT_EQ(wide.removed.tooFast + wide.removed.tooSlow, 0);
}

// Kept with 2 SD: probe where the sweet was 400 (left), 420 (right): mean 410,
// SD sqrt(200) = 14.142; where the animal was 500 (left), 540, 520 (right):
// mean 520, median 520, SD 20; filler 450, 470: mean 460.
// Bias 520 - 410 = +110. Odd halves: sweet {400}, animal {500, 520} -> 510 -
// 400 = +110; even halves: sweet {420}, animal {540} -> +120.
TEST(ReportAnalysis, FourCellsAndTheSweetBias) {
  const report::Analysis a = Analyse(TwelveTrials(), CleaningLimits{200, 2000, 2});
  EXPECT_EQ(a.atSweet.n, 2u);
  EXPECT_DOUBLE_EQ(a.atSweet.mean, 410);
  EXPECT_NEAR(a.atSweet.sd, 14.1421, 1e-4);
  EXPECT_EQ(a.atAnimal.n, 3u);
  EXPECT_DOUBLE_EQ(a.atAnimal.mean, 520);
  EXPECT_DOUBLE_EQ(a.atAnimal.median, 520);
  EXPECT_DOUBLE_EQ(a.atAnimal.sd, 20);
  EXPECT_DOUBLE_EQ(a.filler.mean, 460);
  EXPECT_DOUBLE_EQ(a.cells[0][0].mean, 400);
  EXPECT_DOUBLE_EQ(a.cells[0][1].mean, 420);
  EXPECT_DOUBLE_EQ(a.cells[1][0].mean, 500);
  EXPECT_DOUBLE_EQ(a.cells[1][1].mean, 530);
  EXPECT_EQ(a.cells[1][1].n, 2u);
  EXPECT_DOUBLE_EQ(a.bias.whole, 110);
  EXPECT_DOUBLE_EQ(a.bias.oddHalf, 110);
  EXPECT_DOUBLE_EQ(a.bias.evenHalf, 120);
}

TEST(ReportAnalysis, NothingKeptGivesNoNumbers) {
  std::string file = ResultsHeaderLine() + ResultsLineOf({1, Where::SweetLeft, MadeTrial::None, 0});
  const report::Analysis a = Analyse(report::ReadResults(file).experiments.at(0), CleaningLimits{});
  EXPECT_EQ(a.atSweet.n, 0u);
  EXPECT_TRUE(std::isnan(a.atSweet.mean));
  EXPECT_TRUE(std::isnan(a.bias.whole));
}

// Halves of four experiments: odd 10, 20, 30, 40 against even 12, 18, 35, 41.
// Means 25 and 26.5; deviations (-15,-14.5) (-5,-8.5) (5,8.5) (15,14.5):
// sum of products 217.5 + 42.5 + 42.5 + 217.5 = 520, sums of squares 500 and
// 2 * 210.25 + 2 * 72.25 = 565; r = 520 / sqrt(500 * 565) = 0.97835;
// Spearman-Brown 2r / (1 + r) = 0.98906.
TEST(ReportAnalysis, SplitHalfReliabilityAcrossExperiments) {
  const double r = report::Correlation({10, 20, 30, 40}, {12, 18, 35, 41});
  EXPECT_NEAR(r, 0.97835, 1e-5);
  EXPECT_NEAR(report::SpearmanBrown(r), 0.98906, 1e-5);
  EXPECT_TRUE(std::isnan(report::Correlation({1, 2}, {3, 4})));
  EXPECT_TRUE(std::isnan(report::Correlation({1, 1, 1}, {3, 4, 5})));
}

}  // namespace
