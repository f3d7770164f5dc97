/*
 * Seeds a generator, then discards its first two draws.
 */
#include "experiment/random_generator.h"

#include "platform/calendar.h"

RandomGenerator g_random;

void SeedAtStartUp(RandomGenerator& generator, std::int32_t storedSeed) {
  // A stored 0 selects the clock's low 16 bits, 0..65535.
  std::uint32_t seed = storedSeed != 0 ? static_cast<std::uint32_t>(storedSeed)
                                       : static_cast<std::uint32_t>(platform::CurrentCalendarTime() & 0xFFFF);
  generator.Seed(seed);
  generator.Draw();
  generator.Draw();
}
