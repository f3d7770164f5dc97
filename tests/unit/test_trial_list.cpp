// The shuffled trial list: the worked example from seed 1, the design's
// invariants for several generator states, and reproducibility.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "app/random_generator.h"
#include "experiment/stimulus_catalogue.h"
#include "experiment/trial_list.h"
#include "platform/cp932.h"

namespace {

// Builds 80-row trial tables from known generator states and checks exact rows for seed 1, the
// pairings and counts that do not depend on the order, and that equal states give equal tables.
// TableFromSeed can throw draws away first, which reaches the state a longer sequence of calls
// leaves behind. One list uses up 160 draws, so it also settles where the next list begins.
std::string Utf8(const std::string& cp932) { return platform::Utf8FromCp932(cp932).value_or("<not CP932>"); }

TrialTable TableFromSeed(std::uint32_t seed, int drawsBefore = 0) {
  RandomGenerator generator;
  generator.Seed(seed);
  for (int i = 0; i < drawsBefore; ++i) generator.Draw();
  TrialTable table;
  BuildTrialTable(g_catalogue, generator, table);
  return table;
}

TEST(ShuffleKeysTest, KeyZeroFromSeedOne) {
  RandomGenerator generator;
  generator.Seed(1);
  EXPECT_NEAR(DrawShuffleKeys(generator)[0], 0.0012683813, 1e-10);

  // A second generator with the same seed throws 160 draws away. If the keys took one draw more or
  // fewer, the two generators would be out of step at the next draw.
  RandomGenerator reference;
  reference.Seed(1);
  for (int i = 0; i < 160; ++i) reference.Draw();
  EXPECT_EQ(generator.Draw(), reference.Draw()) << "the keys take exactly 160 draws";
}

TEST(ShuffleKeysTest, KeyZeroAfterStartUpsTwoDiscardedDraws) {
  RandomGenerator generator;
  SeedAtStartUp(generator, 1);
  EXPECT_NEAR(DrawShuffleKeys(generator)[0], 0.1933171209, 1e-10);
}

// trType 1 pairs a sweet with an animal, 0 a shoe with a piece of furniture. lStim 1 puts the
// sweet or shoe on the left, as the waffle at position 1; 0 puts the other one there, as the hen
// at position 3.
struct ExpectedRow {
  int position;  // 0-based table index
  int trType, trNo, lStim;
  const char* lFile;
  const char* rFile;
  int tgtSide;
};

TEST(TrialListTest, WorkedExampleFromSeedOne) {
  const TrialTable table = TableFromSeed(1);
  const ExpectedRow rows[] = {
      {0, 0, 1, 1, "白い靴", "白い椅子", 1},
      {1, 1, 9, 1, "チョコワッフル", "モルモット", 0},
      {2, 1, 9, 1, "チョコワッフル", "モルモット", 1},
      {3, 1, 15, 0, "鶏", "マドレーヌ", 0},
      {4, 1, 14, 1, "マシュマロ", "シロクマ", 1},
      {79, 1, 3, 1, "パフェ", "ネコ", 0},
  };
  for (const ExpectedRow& row : rows) {
    const TrialRecord& record = table[row.position];
    SCOPED_TRACE("Trial " + std::to_string(row.position + 1));
    EXPECT_EQ(record.Trial, row.position + 1);
    EXPECT_EQ(record.TrType, row.trType);
    EXPECT_EQ(record.TrNo, row.trNo);
    EXPECT_EQ(record.LStim, row.lStim);
    EXPECT_EQ(record.RStim, 1 - row.lStim);
    EXPECT_EQ(Utf8(record.LFile), row.lFile);
    EXPECT_EQ(Utf8(record.RFile), row.rFile);
    EXPECT_EQ(record.TgtSide, row.tgtSide);
  }
}

// The design holds whatever the order: each pair four times, once for each
// arrangement and probe side, the right names on the right sides, numbered
// 1..80 and with no response yet.
TEST(TrialListTest, DesignInvariantsHoldForSeveralGeneratorStates) {
  // {1, 2} is the state SeedAtStartUp leaves for seed 1, and {1, 162} the state after one list has
  // been built from it. Seeds 0 and 0xFFFFFFFF are the two ends of the 32-bit range.
  const struct {
    std::uint32_t seed;
    int drawsBefore;
  } states[] = {{1, 0}, {1, 2}, {1, 162}, {0, 0}, {12345, 2}, {0xFFFFFFFF, 2}, {0xBEEF, 7}};
  for (const auto& state : states) {
    SCOPED_TRACE("seed " + std::to_string(state.seed) + " after " + std::to_string(state.drawsBefore) + " draws");
    const TrialTable table = TableFromSeed(state.seed, state.drawsBefore);
    std::set<std::tuple<int, int, int, int>> combinations;  // type, number, LStim, TgtSide
    std::map<int, int> perType;
    int probeLeft = 0;
    int flaggedLeft = 0;
    for (int p = 0; p < kTrialCount; ++p) {
      const TrialRecord& r = table[p];
      EXPECT_EQ(r.Trial, p + 1);
      EXPECT_EQ(r.Resp, -1);
      EXPECT_EQ(r.RT, 0);
      EXPECT_EQ(r.Error, 0);
      ASSERT_TRUE(r.TrType == 0 || r.TrType == 1);
      const int pairs = r.TrType == 1 ? StimulusCatalogue::kCriticalPairs : StimulusCatalogue::kFillerPairs;
      // TrNo counts from 1 and is used below as an index after subtracting 1, so a value out of
      // range must end the test here instead of reading outside the name lists.
      ASSERT_GE(r.TrNo, 1);
      ASSERT_LE(r.TrNo, pairs);
      ASSERT_TRUE(r.LStim == 0 || r.LStim == 1);
      EXPECT_EQ(r.LStim + r.RStim, 1);
      const std::string& flagged =
          r.TrType == 1 ? g_catalogue.SweetNames[r.TrNo - 1] : g_catalogue.ShoeNames[r.TrNo - 1];
      const std::string& other =
          r.TrType == 1 ? g_catalogue.AnimalNames[r.TrNo - 1] : g_catalogue.FurnitureNames[r.TrNo - 1];
      EXPECT_EQ(r.LFile, r.LStim == 1 ? flagged : other);
      EXPECT_EQ(r.RFile, r.LStim == 1 ? other : flagged);
      combinations.emplace(r.TrType, r.TrNo, r.LStim, r.TgtSide);
      ++perType[r.TrType];
      probeLeft += r.TgtSide == 0;
      flaggedLeft += r.LStim == 1;
    }
    // The 16 sweet and 4 shoe pairs with two arrangements and two probe sides make 20 × 4 = 80
    // combinations. A set of 80 from 80 rows means that none occurs twice and none is left out.
    EXPECT_EQ(combinations.size(), 80u) << "each pair with all four arrangement/probe combinations";
    EXPECT_EQ(perType[1], 64);
    EXPECT_EQ(perType[0], 16);
    EXPECT_EQ(probeLeft, 40);
    EXPECT_EQ(flaggedLeft, 40);
  }
}

// Compares eleven fields of each row, responses included, so a field added to TrialRecord has to
// be added to both ties.
bool SameTable(const TrialTable& a, const TrialTable& b) {
  for (int p = 0; p < kTrialCount; ++p) {
    const TrialRecord& x = a[p];
    const TrialRecord& y = b[p];
    if (std::tie(x.Trial, x.TrType, x.TrNo, x.LStim, x.RStim, x.LFile, x.RFile, x.TgtSide, x.Resp, x.RT, x.Error) !=
        std::tie(y.Trial, y.TrType, y.TrNo, y.LStim, y.RStim, y.LFile, y.RFile, y.TgtSide, y.Resp, y.RT, y.Error)) {
      return false;
    }
  }
  return true;
}

TEST(TrialListTest, SameGeneratorStateGivesSameTableWhateverWasThereBefore) {
  // Starts from a table in another order with an answered row, so an old value that
  // BuildTrialTable failed to overwrite, such as RT 400, would show as a difference.
  TrialTable previous = TableFromSeed(99);
  previous[5].Resp = 1;
  previous[5].RT = 400;
  previous[5].Error = 1;
  RandomGenerator generator;
  generator.Seed(7);
  BuildTrialTable(g_catalogue, generator, previous);
  EXPECT_TRUE(SameTable(previous, TableFromSeed(7)));
}

TEST(TrialListTest, SecondListFromTheContinuedGeneratorDiffers) {
  RandomGenerator generator;
  SeedAtStartUp(generator, 1);
  TrialTable first;
  TrialTable second;
  BuildTrialTable(g_catalogue, generator, first);
  BuildTrialTable(g_catalogue, generator, second);
  // Two draws at start-up and 160 for the first list put the generator 162 draws after the seed.
  EXPECT_TRUE(SameTable(second, TableFromSeed(1, 162)));
  EXPECT_FALSE(SameTable(first, second));
}

}  // namespace
