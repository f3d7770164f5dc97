// The trial list of one experiment: the 80 trials of the design, put in a
// random order drawn from the generator.
#pragma once

#include <array>

#include "experiment/random_generator.h"
#include "experiment/stimulus_catalogue.h"
#include "experiment/trial_record.h"

// Rebuilds every record of the table: builds the design, draws 160 numbers
// from the generator for 80 sort keys, sorts the records by their keys, and
// numbers them 1..80 with no response yet (Resp -1, RT 0, Error 0). The same
// generator state always gives the same table.
void BuildTrialTable(const StimulusCatalogue& catalogue, RandomGenerator& generator, TrialTable& table);

// What an experiment's trial order was drawn from: the seed the generator
// got at the program's start-up, and the experiment's place among the
// set-ups of that run (1, 2, ...; 0 where it is not known: a journal
// written before it was recorded). Seeding at start-up with SeedUsed, then
// ExperimentInRun tables built, gives the order again.
struct TrialOrderSource {
  std::int32_t SeedUsed = 0;
  std::int32_t ExperimentInRun = 0;
};

// The 80 sort keys, one per design record, from 160 draws: key k =
// (r1 * 32767 + r2) / 2^30 for the draws r1, r2 made for it. Each lies in
// [0, 1).
using ShuffleKeys = std::array<double, kTrialCount>;
ShuffleKeys DrawShuffleKeys(RandomGenerator& generator);
