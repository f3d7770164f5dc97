// The generator's fixed rule, and the seeding done at start-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "experiment/design/random_generator.h"
#include "hooks.h"
#include "platform/calendar.h"

namespace {

// Takes the next numbers from a generator and moves it on, so the tests can compare sequences or
// just skip numbers. Seed 1 gives 41, 18467, 6334, 26500; start-up seeding throws the first two
// away, which is why those tests expect 6334 first. They fix the calendar time before seeding, and
// the fixture frees it afterwards.
std::vector<int> Draws(RandomGenerator& generator, int count) {
  std::vector<int> draws;
  for (int i = 0; i < count; ++i) draws.push_back(generator.Draw());
  return draws;
}

TEST(RandomGeneratorTest, SeedOneGivesTheKnownSequence) {
  RandomGenerator generator;
  generator.Seed(1);
  EXPECT_EQ(Draws(generator, 4), (std::vector<int>{41, 18467, 6334, 26500}));
}

TEST(RandomGeneratorTest, UnseededStartsAsSeedOne) {
  RandomGenerator generator;
  EXPECT_EQ(Draws(generator, 2), (std::vector<int>{41, 18467}));
}

// The rule computed in 64 bits, to check the wrap at 2^32 for large seeds.
TEST(RandomGeneratorTest, FollowsTheRuleModulo2To32) {
  for (std::uint32_t seed : {0u, 12345u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    RandomGenerator generator;
    generator.Seed(seed);
    std::uint64_t state = seed;
    for (int i = 0; i < 1000; ++i) {
      // The state stays below 2^32, so the product fits easily in 64 bits before the remainder is
      // taken. From seed 1 the state becomes 2745024, and shifted right by 16 that is 41.
      state = (state * 214013u + 2531011u) % (std::uint64_t{1} << 32);
      int expected = static_cast<int>((state >> 16) & 0x7FFF);
      ASSERT_EQ(generator.Draw(), expected) << "seed " << seed << ", draw " << i;
    }
  }
}

class StartUpSeeding : public ::testing::Test {
 protected:
  // The fixed time is shared by the whole process and must not reach other tests.
  ~StartUpSeeding() override { platform::testing::FixCalendarTime(std::nullopt); }
};

TEST_F(StartUpSeeding, StoredSeedIsUsedAndTwoDrawsDiscarded) {
  // A clock value unlike the stored seed, so using it by mistake would change the draws.
  platform::testing::FixCalendarTime(777);
  RandomGenerator generator;
  SeedAtStartUp(generator, 1);
  EXPECT_EQ(Draws(generator, 2), (std::vector<int>{6334, 26500}));
}

TEST_F(StartUpSeeding, ZeroSeedTakesLow16BitsOfTheClock) {
  // 0x5A3C0001 masked with 0xFFFF is 1.
  platform::testing::FixCalendarTime(0x5A3C0001);
  RandomGenerator generator;
  EXPECT_EQ(SeedAtStartUp(generator, 0), 1) << "the seed used, as the timing log records it";
  EXPECT_EQ(Draws(generator, 2), (std::vector<int>{6334, 26500}));
}

TEST_F(StartUpSeeding, NegativeSeedIsItsUnsigned32BitPattern) {
  RandomGenerator expected;
  expected.Seed(0xFFFFFFF9u);
  Draws(expected, 2);
  RandomGenerator generator;
  EXPECT_EQ(SeedAtStartUp(generator, -7), -7);
  EXPECT_EQ(Draws(generator, 3), Draws(expected, 3));
}

}  // namespace
