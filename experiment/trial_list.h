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

// The 80 sort keys, one per design record, from 160 draws: key k =
// (r1 * 32767 + r2) / 2^30 for the draws r1, r2 made for it. Each lies in
// [0, 1).
using ShuffleKeys = std::array<double, kTrialCount>;
ShuffleKeys DrawShuffleKeys(RandomGenerator& generator);
