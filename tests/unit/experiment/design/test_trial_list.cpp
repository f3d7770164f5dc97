// The shuffled trial list: the worked example from seed 1, the design's
// invariants for several generator states, and reproducibility.
#include <gtest/gtest.h>

#include <string>

#include "experiment/design/random_generator.h"
#include "experiment/design/stimulus_catalogue.h"
#include "experiment/design/trial_list.h"
#include "trial_table_checks.h"

namespace {

// Builds trial tables from known generator states and compares them with fixed rows, design rules
// or each other. TableFromSeed seeds a fresh generator, discards drawsBefore numbers and only then
// builds, so its result stands for one exact position in the random sequence. Tests that reuse a
// generator or a table take that result as their reference.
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

  RandomGenerator reference;
  reference.Seed(1);
  // Moves the reference past 160 numbers, so the next draws agree only if both generators stand at
  // the same position.
  for (int i = 0; i < 160; ++i) reference.Draw();
  EXPECT_EQ(generator.Draw(), reference.Draw()) << "the keys take exactly 160 draws";
}

TEST(ShuffleKeysTest, KeyZeroAfterStartUpsTwoDiscardedDraws) {
  RandomGenerator generator;
  SeedAtStartUp(generator, 1);
  EXPECT_NEAR(DrawShuffleKeys(generator)[0], 0.1933171209, 1e-10);
}

TEST(TrialListTest, WorkedExampleFromSeedOne) { ExpectRows(TableFromSeed(1), kSeedOneWorkedExample); }

TEST(TrialListTest, DesignInvariantsHoldForSeveralGeneratorStates) {
  const struct {
    std::uint32_t seed;
    // Numbers discarded between seeding and building; {1, 162} starts 162 draws into the sequence
    // of seed 1.
    int drawsBefore;
  } states[] = {{1, 0}, {1, 2}, {1, 162}, {0, 0}, {12345, 2}, {0xFFFFFFFF, 2}, {0xBEEF, 7}};
  for (const auto& state : states) {
    SCOPED_TRACE("seed " + std::to_string(state.seed) + " after " + std::to_string(state.drawsBefore) + " draws");
    ExpectDesignInvariants(TableFromSeed(state.seed, state.drawsBefore));
  }
}

TEST(TrialListTest, SameGeneratorStateGivesSameTableWhateverWasThereBefore) {
  TrialTable previous = TableFromSeed(99);
  // Puts answers into a table built from another seed, so the rebuild starts from used rows.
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
  // Start-up discards 2 draws and the first list takes 160, so the second list starts after 162.
  EXPECT_TRUE(SameTable(second, TableFromSeed(1, 162)));
  EXPECT_FALSE(SameTable(first, second));
}

}  // namespace
