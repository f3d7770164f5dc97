// The design from a lab's catalogue: four trials per pair (probe side ×
// arrangement), fillers first in each block, the flagged picture where its
// flag is 1, the order from two draws per trial; the built-in catalogue
// gives its own order for every seed; and a whole experiment from a
// catalogue file writes its own count of lines with its own categories.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/settings_store.h"
#include "experiment/design/random_generator.h"
#include "experiment/design/study_catalogue.h"
#include "experiment/design/trial_list.h"
#include "experiment_fixture.h"
#include "scripted_participant.h"

namespace {

StudyCatalogue Catalogue(int critical, int filler, const std::string& prefix) {
  StudyCatalogue c;
  c.criticalCategories = {"threat", "neutral"};
  c.fillerCategories = {"chair", "lamp"};
  for (int i = 1; i <= critical; ++i)
    c.critical.push_back({prefix + "angry " + std::to_string(i), prefix + "calm " + std::to_string(i)});
  for (int i = 1; i <= filler; ++i)
    c.filler.push_back({prefix + "chair " + std::to_string(i), prefix + "lamp " + std::to_string(i)});
  return c;
}

TrialTable Built(const StudyCatalogue& catalogue, std::uint32_t seed) {
  RandomGenerator generator;
  generator.Seed(seed);
  TrialTable table;
  BuildTrialTable(catalogue, generator, table);
  return table;
}

struct DesignCase {
  const char* name;
  int critical, filler;
  std::string prefix;  // the names' script: English, Japanese, with spaces
};

class StudyDesign : public ::testing::TestWithParam<DesignCase> {};

TEST_P(StudyDesign, HoldsEveryPairOnceForEachSideAndArrangement) {
  const DesignCase& c = GetParam();
  const StudyCatalogue catalogue = Catalogue(c.critical, c.filler, c.prefix);
  const TrialTable table = Built(catalogue, 5);
  ASSERT_EQ(table.size(), static_cast<std::size_t>(4 * (c.critical + c.filler)));
  std::map<std::tuple<int, int, int, int>, int> seen;  // type, pair, probe side, flagged side
  for (std::size_t p = 0; p < table.size(); ++p) {
    const TrialRecord& r = table[p];
    EXPECT_EQ(r.Trial, static_cast<int>(p) + 1);
    EXPECT_EQ(std::tie(r.Resp, r.RT, r.Error), std::make_tuple(-1, 0, 0));
    EXPECT_EQ(r.LStim + r.RStim, 1);
    const std::vector<PicturePair>& pairs = r.TrType == 1 ? catalogue.critical : catalogue.filler;
    ASSERT_GE(r.TrNo, 1);
    ASSERT_LE(r.TrNo, static_cast<int>(pairs.size()));
    const PicturePair& pair = pairs[static_cast<std::size_t>(r.TrNo - 1)];
    EXPECT_EQ(r.LStim == 1 ? r.LFile : r.RFile, pair.flagged) << "trial " << r.Trial;
    EXPECT_EQ(r.LStim == 1 ? r.RFile : r.LFile, pair.other) << "trial " << r.Trial;
    ++seen[{r.TrType, r.TrNo, r.TgtSide, r.LStim}];
  }
  EXPECT_EQ(seen.size(), table.size()) << "each pair once for each probe side and arrangement";
}

INSTANTIATE_TEST_SUITE_P(Cases, StudyDesign,
                         ::testing::Values(DesignCase{"OneCriticalNoFiller", 1, 0, ""},
                                           DesignCase{"TenCriticalTwoFillerInEnglish", 10, 2, ""},
                                           DesignCase{"InJapanese", 3, 1, "怒った顔 "},
                                           DesignCase{"WithSpaces", 2, 2, "  my face  "}),
                         [](const auto& info) { return std::string(info.param.name); });

// Seed 1 draws 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358: the keys
// of design records 0..3 (blocks 0..3) rank by their first draws, 41, 6334,
// 19169, 11478, so the order is blocks 0, 1, 3, 2.
TEST(StudyDesignOrder, OneCriticalPairFromSeedOneAsWorkedByHand) {
  const TrialTable table = Built(Catalogue(1, 0, ""), 1);
  ASSERT_EQ(table.size(), 4u);
  const std::vector<std::tuple<int, int, std::string>> expected = {
      {1, 1, "angry 1"}, {0, 1, "angry 1"}, {0, 0, "calm 1"}, {1, 0, "calm 1"}};  // TgtSide, LStim, LFile
  for (std::size_t p = 0; p < 4; ++p)
    EXPECT_EQ(std::make_tuple(table[p].TgtSide, table[p].LStim, table[p].LFile), expected[p]) << "trial " << p + 1;
}

// With 10 critical and 2 filler pairs the 48 keys from seed 1 are the
// first 48 of the built-in design's 80, so their order is the built-in
// order without records 48..79: it begins with records 0, 32, 12, (78 left
// out), 17, 8. Record n = 12 b + a is in block b, item a (fillers a = 0, 1).
TEST(StudyDesignOrder, TenCriticalAndTwoFillerPairsFromSeedOneAsWorkedByHand) {
  const TrialTable table = Built(Catalogue(10, 2, ""), 1);
  ASSERT_EQ(table.size(), 48u);
  const std::vector<std::tuple<int, int, int, int>> expected = {
      {0, 1, 1, 1}, {1, 7, 1, 0}, {0, 1, 0, 1}, {1, 4, 0, 1}, {1, 7, 1, 1}};  // TrType, TrNo, TgtSide, LStim
  for (std::size_t p = 0; p < expected.size(); ++p) {
    const TrialRecord& r = table[p];
    EXPECT_EQ(std::make_tuple(r.TrType, r.TrNo, r.TgtSide, r.LStim), expected[p]) << "trial " << p + 1;
  }
}

TEST(StudyDesignOrder, TheBuiltInCatalogueKeepsItsOrderForEverySeed) {
  for (const std::uint32_t seed : {0u, 1u, 7u, 12345u, 4294967295u}) {
    RandomGenerator a;
    RandomGenerator b;
    a.Seed(seed);
    b.Seed(seed);
    TrialTable fromLists;
    TrialTable fromCatalogue;
    BuildTrialTable(g_catalogue, a, fromLists);
    BuildTrialTable(BuiltInStudyCatalogue(), b, fromCatalogue);
    ASSERT_EQ(fromCatalogue.size(), 80u);
    for (std::size_t p = 0; p < 80; ++p) {
      EXPECT_EQ(std::tie(fromCatalogue[p].LFile, fromCatalogue[p].RFile, fromCatalogue[p].TgtSide),
                std::tie(fromLists[p].LFile, fromLists[p].RFile, fromLists[p].TgtSide));
    }
    EXPECT_EQ(a.Draw(), b.Draw()) << "both drew 160 numbers";
  }
}

class CatalogueExperiment : public ExperimentFixture {
 protected:
  void TearDown() override {
    g_settings = SettingsStore{};
    ExperimentFixture::TearDown();
  }
};

TEST_F(CatalogueExperiment, RunsFourTrialsPerPairAndNamesItsCategories) {
  WriteBytes("faces.csv",
             "Type,FlaggedCategory,Flagged,OtherCategory,Other\r\n"
             "Critical,threat,angry face 1,neutral,neutral face 1\r\n");
  const std::vector<std::uint32_t> pixels(64 * 48, 0xFF808080u);
  for (const char* name : {"angry face 1", "neutral face 1"})
    ASSERT_TRUE(platform::WriteJpegFile(PicturePath(name), pixels.data(), 64, 48, 64 * 4, 90));
  g_settings.SetString("catalogue", "faces.csv");
  AnswerSetUp("F01");
  scripted::Participant child({{scripted::Phase::Fixation, 0, {scripted::KeyDown(platform::key::Space)}},
                               {scripted::Phase::Probe, 3000, {scripted::kLeftDown}}},
                              /*everyTrial=*/true);
  Start();
  const std::vector<std::string> lines = ResultLines("F01.csv");
  ASSERT_EQ(lines.size(), 5u);
  for (std::size_t row = 1; row <= 4; ++row) {
    EXPECT_NE(lines[row].find(",Critical, 1, "), std::string::npos) << lines[row];
    const bool flaggedLeft = lines[row].find("threat,neutral,angry face 1,neutral face 1,") != std::string::npos;
    const bool flaggedRight = lines[row].find("neutral,threat,neutral face 1,angry face 1,") != std::string::npos;
    EXPECT_TRUE(flaggedLeft || flaggedRight) << lines[row];
    EXPECT_EQ(Answer(lines[row]).substr(0, 2), "0,") << lines[row];
  }
  const std::vector<std::string> timing = ResultLines("F01-timing.csv");
  ASSERT_EQ(timing.size(), 5u);
  EXPECT_TRUE(timing[0].ends_with(",ExperimentInRun,Stack,Screen,Study")) << timing[0];
  for (std::size_t row = 1; row <= 4; ++row) {
    EXPECT_TRUE(timing[row].ends_with(",\"picture_ms=3000,blank_ms=1000,Critical=threat,neutral\"")) << timing[row];
  }
  ExpectBackAtTheMainFrame();
}

}  // namespace
