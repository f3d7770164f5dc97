// Made-up experiments as the program holds them before writing its files:
// a trial table answered throughout and its stamps, for the report's tests
// and benchmark, which then write them with the program's own writers.
#pragma once

#include <cstdint>

#include "experiment/design/random_generator.h"
#include "experiment/design/trial_list.h"
#include "experiment/design/trial_timing.h"

// An experiment answered throughout, 300 to 900 ms, a few errors; each seed
// gives its own order and answers.
inline TrialTable AnsweredTable(std::uint32_t seed) {
  RandomGenerator generator;
  generator.Seed(seed);
  TrialTable table;
  BuildTrialTable(g_catalogue, generator, table);
  for (TrialRecord& record : table) {
    const int draw = generator.Draw();
    record.Error = draw % 20 == 0 ? 1 : 0;
    record.Resp = record.Error != 0 ? 1 - record.TgtSide : record.TgtSide;
    record.RT = 300 + draw % 600;
  }
  return table;
}

// Its stamps: pictures up 3000 ms, the press RT ms after the probe.
inline TimingTable StampedTrials(const TrialTable& table) {
  TimingTable timings;
  for (std::size_t i = 0; i < timings.size(); ++i) {
    const std::int64_t onset = 1'000'000'000 + static_cast<std::int64_t>(i) * 6'000'000'000LL;
    timings[i] = {onset,
                  onset + 1'000'000,
                  onset + 1'000'000,
                  onset + 3'001'000'000,
                  onset + 3'001'000'000,
                  onset + 3'001'000'000 + table[i].RT * 1'000'000LL,
                  kNoStamp,
                  kNoStamp};
  }
  return timings;
}
