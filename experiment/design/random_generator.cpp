/*
 * Seeds the generator from a stored seed or the clock; replaying a run must discard the same two
 * draws.
 */
#include "experiment/design/random_generator.h"

#include "platform/calendar.h"

RandomGenerator g_random;

std::int32_t SeedAtStartUp(RandomGenerator& generator, std::int32_t storedSeed) {
  const std::int32_t seed =
      storedSeed != 0 ? storedSeed : static_cast<std::int32_t>(platform::CurrentCalendarTime() & 0xFFFF);
  generator.Seed(static_cast<std::uint32_t>(seed));
  generator.Draw();
  generator.Draw();
  return seed;
}
