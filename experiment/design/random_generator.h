// The random generator the trial order is drawn from. Its rule is fixed, not
// the C library's, so that a seed gives the same order on every system:
// state = state * 214013 + 2531011 (mod 2^32), each draw (state >> 16) & 0x7FFF.
#pragma once

#include <cstdint>

class RandomGenerator {
 public:
  static constexpr int kMaxDraw = 0x7FFF;

  void Seed(std::uint32_t seed) { m_state = seed; }
  // A number from 0 to kMaxDraw.
  int Draw() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7FFF);
  }

 private:
  std::uint32_t m_state = 1;
};

// The program's one generator; seeded once at start-up, drawn from on the
// GUI thread only.
extern RandomGenerator g_random;

// Start-up seeding: with the stored seed, or when that is 0 with the low 16
// bits of the calendar time (a new order every run); then two draws are
// discarded. Returns the seed used, as a stored seed would give it, so that
// the orders of the run can be drawn again (the timing log records it).
std::int32_t SeedAtStartUp(RandomGenerator& generator, std::int32_t storedSeed);
