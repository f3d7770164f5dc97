// The trial list of one experiment: the trials of the design, four per pair
// of the catalogue, put in a random order drawn from the generator.
#pragma once

#include <vector>

#include "experiment/design/random_generator.h"
#include "experiment/design/stimulus_catalogue.h"
#include "experiment/design/study_catalogue.h"
#include "experiment/design/trial_record.h"

// Rebuilds the table with the catalogue's design (4 × its critical and
// filler pairs): builds the design, draws two numbers per trial from the
// generator for the sort keys, sorts the records by their keys, and numbers
// them from 1 with no response yet (Resp -1, RT 0, Error 0). The same
// catalogue and generator state always give the same table; the built-in
// catalogue gives its 80 trials from 160 draws.
void BuildTrialTable(const StudyCatalogue& catalogue, RandomGenerator& generator, TrialTable& table);
// The same for the built-in catalogue's lists.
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

// One sort key per design record, from two draws each: key k =
// (r1 * 32767 + r2) / 2^30 for the draws r1, r2 made for it. Each lies in
// [0, 1).
using ShuffleKeys = std::vector<double>;
ShuffleKeys DrawShuffleKeys(RandomGenerator& generator, std::size_t count = kTrialCount);
