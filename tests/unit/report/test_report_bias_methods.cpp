// The bias by the field's current methods, on numbers worked out by hand or
// made with a known answer: the trial-level bias scores of a short series,
// the permutation split-half reliability across made-up subjects, and each
// experiment's bootstrap interval; and the rule they were made by on every
// page and in the summary of a folder the program wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "answered_table.h"
#include "command_output.h"
#include "experiment/files/results_file.h"
#include "experiment/files/timing_log.h"
#include "report/bootstrap.h"
#include "report/report_table.h"
#include "report/resampling.h"
#include "report/split_half.h"
#include "report/trial_level_bias.h"
#include "report_runs.h"
#include "temp_dir.h"

namespace {

using report::ConditionRts;
using report::Resampling;
using report::SeriesTrial;

// 19 critical trials, F: probe where the flagged category was, O: where the
// other was, x: not kept (a gap). Each trial's match and score:
//   pos  kind  RT   match                                score
//    0   F    500   1 (O 560)                             +60
//    1   O    560   0 (F 500)                             +60
//    2   O    540   3 (F 520)                             +20
//    3   F    520   2 and 4 tie at 1: the earlier, 540    +20
//    4   O    500   3 (the gap at 5 is no match)          -20
//    5   x    300   a gap: no score, not "unscored"
//    6   F    600   4, two away                          -100
//    7   F    610   4, three away                        -110
//    8   F    620   4 and 12 tie at 4: the earlier, 500  -120
//    9   F    630   12, three away                        +70
//   10   F    640   12                                    +60
//   11   F    650   12                                    +50
//   12   O    700   11 and 13 tie: the earlier, 650       +50
//   13-17 F 400..440  12, one to five away       +300 +290 +280 +270 +260
//   18   F    450   12 is six away: no match, unscored
// Toward: 13 scores summing to 1790, mean 137.69, peak 300. Away: 4 scores
// summing to -350, mean 87.5, peak 120. Adjacent scored pairs: 15, their
// changes sum to 0+40+0+40 +10+10+190+10+10+0+250 +10+10+10+10 = 600: 40.
TEST(TrialLevelBias, AHandWorkedSeries) {
  std::vector<SeriesTrial> series = {
      {1, true, true, 500},  {2, false, true, 560}, {3, false, true, 540}, {4, true, true, 520}, {5, false, true, 500},
      {6, true, false, 300}, {7, true, true, 600},  {8, true, true, 610},  {9, true, true, 620}, {10, true, true, 630},
      {11, true, true, 640}, {12, true, true, 650}, {13, false, true, 700}};
  for (int i = 0; i < 6; ++i) series.push_back({14 + i, true, true, 400.0 + 10 * i});
  const report::TrialLevelBias bias = report::TrialLevelBiasOf(series);
  const std::vector<double> expected = {60, 60, 20, 20,  -20, NAN, -100, -110, -120, 70,
                                        60, 50, 50, 300, 290, 280, 270,  260,  NAN};
  ASSERT_EQ(bias.scores.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (std::isnan(expected[i])) {
      EXPECT_TRUE(std::isnan(bias.scores[i])) << "position " << i;
    } else {
      EXPECT_DOUBLE_EQ(bias.scores[i], expected[i]) << "position " << i;
    }
  }
  EXPECT_EQ(bias.toward, 13);
  EXPECT_EQ(bias.away, 4);
  EXPECT_EQ(bias.unscored, 1);
  EXPECT_NEAR(bias.meanToward, 1790.0 / 13, 1e-9);
  EXPECT_DOUBLE_EQ(bias.meanAway, 87.5);
  EXPECT_DOUBLE_EQ(bias.peakToward, 300);
  EXPECT_DOUBLE_EQ(bias.peakAway, 120);
  EXPECT_DOUBLE_EQ(bias.variability, 40);
}

// A run of one kind only: nothing to match, every trial unscored, no figure.
TEST(TrialLevelBias, ARunOfOneKindHasNoScores) {
  const std::vector<SeriesTrial> series = {{1, true, true, 500}, {2, true, true, 510}, {3, true, false, 200}};
  const report::TrialLevelBias bias = report::TrialLevelBiasOf(series);
  EXPECT_EQ(bias.unscored, 2);
  EXPECT_EQ(bias.toward + bias.away, 0);
  for (const double figure : {bias.meanToward, bias.meanAway, bias.peakToward, bias.peakAway, bias.variability})
    EXPECT_TRUE(std::isnan(figure));
}

// Noise for made-up RTs: uniform in [-width / 2, width / 2), the same every run.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : m_draws(seed) {}
  double operator()(double width) { return (m_draws.Below(1'000'000) / 1e6 - 0.5) * width; }

 private:
  report::SeededDraws m_draws;
};

// `subjects` made-up experiments of `trials` kept RTs per condition, each
// subject's true bias `spread` apart from the next's.
std::vector<ConditionRts> Subjects(int subjects, int trials, double spread, double noise, std::uint32_t seed) {
  Noise draw(seed);
  std::vector<ConditionRts> made(static_cast<std::size_t>(subjects));
  for (int s = 0; s < subjects; ++s) {
    const double bias = spread * (s - subjects / 2);
    for (int t = 0; t < trials; ++t) {
      made[static_cast<std::size_t>(s)].flagged.push_back(500 + draw(noise));
      made[static_cast<std::size_t>(s)].other.push_back(500 + bias + draw(noise));
    }
  }
  return made;
}

TEST(PermutationSplitHalf, AStableBiasIsReliableAndNoiseIsNot) {
  const Resampling resampling{1000, 1};
  // Biases 10 ms apart, noise of +-5 ms: the halves agree.
  const report::SplitHalfReliability stable = report::PermutationSplitHalf(Subjects(30, 32, 10, 10, 3), resampling);
  EXPECT_EQ(stable.experiments, 30u);
  EXPECT_EQ(stable.splits, 1000);
  EXPECT_GT(stable.corrected.median, 0.99);
  EXPECT_LT(stable.corrected.high - stable.corrected.low, 0.01);
  // No bias at all, noise of +-100 ms: the halves are unrelated. The
  // correlation is near 0 (Spearman-Brown stretches a negative one: r =
  // SB / (2 - SB)), and it moves much from split to split.
  const report::SplitHalfReliability noise = report::PermutationSplitHalf(Subjects(100, 32, 0, 200, 4), resampling);
  const double r = noise.corrected.median / (2 - noise.corrected.median);
  EXPECT_LT(std::fabs(r), 0.2) << noise.corrected.median;
  EXPECT_GT(noise.corrected.high - noise.corrected.low, 0.3);
  EXPECT_GT(noise.corrected.high - noise.corrected.low, 30 * (stable.corrected.high - stable.corrected.low));
}

TEST(PermutationSplitHalf, TheSeedMakesTheFigures) {
  const std::vector<ConditionRts> subjects = Subjects(20, 20, 5, 100, 5);
  const report::SplitHalfReliability first = report::PermutationSplitHalf(subjects, {500, 1});
  const report::SplitHalfReliability again = report::PermutationSplitHalf(subjects, {500, 1});
  const report::SplitHalfReliability other = report::PermutationSplitHalf(subjects, {500, 2});
  EXPECT_EQ(first.corrected.median, again.corrected.median);
  EXPECT_EQ(first.corrected.low, again.corrected.low);
  EXPECT_EQ(first.corrected.high, again.corrected.high);
  EXPECT_NE(first.corrected.median, other.corrected.median);
  EXPECT_NE(first.corrected.low, other.corrected.low);
}

// An experiment with fewer than two kept RTs in a condition cannot be cut
// in halves; with fewer than three experiments left there is no figure.
TEST(PermutationSplitHalf, TooFewExperimentsGiveNoFigure) {
  std::vector<ConditionRts> subjects = Subjects(2, 10, 10, 10, 6);
  subjects.push_back({{500}, {520, 530}});
  const report::SplitHalfReliability reliability = report::PermutationSplitHalf(subjects, {100, 1});
  EXPECT_EQ(reliability.experiments, 2u);
  EXPECT_EQ(reliability.splits, 0);
  EXPECT_TRUE(std::isnan(reliability.corrected.median));
}

// The draws as the published definition gives them (SplitMix64 from seed 1,
// 32-bit words high half first, Lemire's method), worked out apart from
// this code: a report made elsewhere from the definition draws the same.
TEST(Resampling, TheDrawsFollowTheirDefinition) {
  report::SeededDraws draws(1);
  std::vector<std::uint32_t> drawn;
  for (const std::uint32_t n : {10u, 10u, 10u, 10u, 1000u, 1000u, 7u, 7u}) drawn.push_back(draws.Below(n));
  EXPECT_EQ(drawn, (std::vector<std::uint32_t>{5, 5, 7, 3, 971, 981, 3, 6}));
}

// The 2.5th, 50th and 97.5th percentiles as R's quantile() gives them.
TEST(Resampling, PercentilesInterpolateAsRDoes) {
  const report::PercentileInterval five = report::PercentilesOf({5, 1, 4, 2, 3});
  EXPECT_DOUBLE_EQ(five.median, 3);
  EXPECT_DOUBLE_EQ(five.low, 1.1);
  EXPECT_DOUBLE_EQ(five.high, 4.9);
  EXPECT_TRUE(std::isnan(report::PercentilesOf({}).median));
}

double BiasOf(const ConditionRts& rts) {
  double flagged = 0, other = 0;
  for (const double rt : rts.flagged) flagged += rt;
  for (const double rt : rts.other) other += rt;
  return other / static_cast<double>(rts.other.size()) - flagged / static_cast<double>(rts.flagged.size());
}

TEST(BootstrapInterval, HoldsTheBiasAndNarrowsWithMoreTrials) {
  const Resampling resampling{2000, 1};
  double lastWidth = INFINITY;
  for (const int trials : {8, 32, 128}) {
    const ConditionRts rts = Subjects(1, trials, 0, 300, 7).front();
    const report::PercentileInterval interval = report::BootstrapBiasInterval(rts, resampling);
    EXPECT_LT(interval.low, BiasOf(rts)) << trials << " trials";
    EXPECT_GT(interval.high, BiasOf(rts)) << trials << " trials";
    EXPECT_LT(interval.high - interval.low, lastWidth) << trials << " trials";
    lastWidth = interval.high - interval.low;
  }
  const ConditionRts rts = Subjects(1, 20, 0, 300, 8).front();
  EXPECT_EQ(report::BootstrapBiasInterval(rts, resampling).low, report::BootstrapBiasInterval(rts, resampling).low);
  EXPECT_TRUE(std::isnan(report::BootstrapBiasInterval({{}, {500}}, resampling).low));
}

// What rounds to zero is written as zero, never "-0.0".
TEST(ReportOutputs, NoNegativeZero) {
  EXPECT_EQ(report::Number(-0.004, 2), "0.00");
  EXPECT_EQ(report::Number(-0.006, 2), "-0.01");
  EXPECT_EQ(report::SignedMs(-0.04), "0.0 ms");
  EXPECT_EQ(report::SignedMs(0.04), "0.0 ms");
  EXPECT_EQ(report::SignedMs(-0.06), "-0.1 ms");
  EXPECT_EQ(report::SignedMs(12.26), "+12.3 ms");
}

// Three subjects' files as the program writes them, the second holding two
// experiments: every page states the cleaning rule, the splits and the seed,
// and what the bias's sign means; the summary's last columns hold the rule,
// and the same command gives the same summary again, bit for bit.
TEST(ReportOutputs, TheRuleOnEveryPageAndInTheSummary) {
  TempWorkingDir folder;
  for (std::uint32_t subject = 1; subject <= 3; ++subject) {
    const std::string name = "K0" + std::to_string(subject);
    for (int hour = 10; hour < (subject == 2 ? 12 : 11); ++hour) {
      const WritingTime time{2026, 12, 16, hour, 0, 0};
      const TrialTable table = AnsweredTable(subject * 10 + static_cast<std::uint32_t>(hour));
      WriteResults(name, table, time, name);
      WriteTimingLog(name, table, StampedTrials(table), {"raster", false, 0}, {1, 1}, time, name);
    }
  }
  const std::vector<std::string> rule = {"--sd", "2.5", "--splits", "300", "--seed", "7"};
  std::vector<std::string> arguments = rule;
  for (const char* file : {"K01.csv", "K02.csv", "K03.csv"}) arguments.push_back(file);
  const RunResult pages = RunWith(arguments);
  ASSERT_EQ(pages.status, 0) << pages.err;
  for (const auto& [pdf, count] : {std::pair{"K01-report.pdf", 1}, {"K02-report.pdf", 2}, {"K03-report.pdf", 1}}) {
    for (int page = 1; page <= count; ++page) {
      const std::string text =
          CommandOutput("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + pdf + " -");
      EXPECT_NE(text.find("Rule: correct answers kept from 200 to 2000 ms, then those beyond 2.5 SD"),
                std::string::npos)
          << pdf << " page " << page << ":\n"
          << text;
      EXPECT_NE(text.find("300 random splits and bootstrap draws, seed 7"), std::string::npos) << pdf << page;
      EXPECT_NE(text.find("positive: attention drawn to the sweets"), std::string::npos) << pdf << page;
      EXPECT_NE(text.find("95% bootstrap interval"), std::string::npos) << pdf << page;
      EXPECT_EQ(text.find("-0.0 "), std::string::npos) << pdf << page;
    }
  }
  EXPECT_NE(pages.out.find("Permutation split-half reliability of the sweet bias over 4 experiments: Spearman-Brown "
                           "median "),
            std::string::npos)
      << pages.out;
  EXPECT_NE(pages.out.find("(300 random splits, seed 7)"), std::string::npos) << pages.out;
  EXPECT_NE(pages.out.find("Odd/even split-half reliability of the sweet bias over 4 experiments"), std::string::npos);

  arguments.insert(arguments.begin(), {"--summary", "all.csv"});
  ASSERT_EQ(RunWith(arguments).status, 0);
  const std::string summary = ReadBytes("all.csv");
  for (std::size_t row = 1; row <= 4; ++row) {
    std::map<std::string, std::string> cells = SummaryCells(summary, row);
    EXPECT_EQ(
        cells["MinRt"] + " " + cells["MaxRt"] + " " + cells["SdLimit"] + " " + cells["Splits"] + " " + cells["Seed"],
        "200 2000 2.5 300 7");
    EXPECT_LT(std::stod(cells["BiasLow"]), std::stod(cells["Bias"])) << row;
    EXPECT_GT(std::stod(cells["BiasHigh"]), std::stod(cells["Bias"])) << row;
    EXPECT_GT(std::stoi(cells["TlbsToward"]) + std::stoi(cells["TlbsAway"]), 0) << row;
    EXPECT_GT(std::stod(cells["RtSd"]), 0) << row;
    EXPECT_EQ(cells["PicLateTrials"], "") << "the raster display counts no refreshes";
  }
  ASSERT_EQ(RunWith(arguments).status, 0);
  EXPECT_EQ(ReadBytes("all.csv"), summary);
}

}  // namespace
