// The practice block: a few trials before the experiment's first, run as
// the experiment's own are (fixation, pictures, probe, answer, blank; the
// markers and the trigger codes), with a face after each answer that shows
// the child how it went. Their lines go to a file of their own,
// "<subject ID>-practice.csv" ("<subject ID>-pilot-practice.csv" in a
// pilot), in the results format with TrType "Practice", through a journal
// record of their own (experiment/session/experiment_journal.h); never to
// the results file or the timing log.
#pragma once

#include <cstdint>
#include <string>

#include "experiment/design/random_generator.h"
#include "experiment/design/study.h"
#include "experiment/design/study_catalogue.h"
#include "experiment/design/trial_record.h"

// The catalogue as the practice block sees it: `practice` holds its Practice
// rows under their categories, or, where it has none, its filler pairs
// under theirs. Empty when the catalogue has neither.
StudyCatalogue PracticeCatalogue(const StudyCatalogue& catalogue);

// `trials` practice trials (may be 0): the design's four blocks (probe side
// × arrangement) over the practice pairs, shuffled as the experiment's
// trials are, again as often as needed and cut to `trials`; numbered 1..,
// TrType kPracticeTrial, no answer yet. Draws from `generator` only, two
// numbers per trial of each shuffled design.
TrialTable BuildPracticeTable(const StudyCatalogue& catalogue, int trials, RandomGenerator& generator);

// The seed of the practice block's own generator, from the seed typed in the
// set-up dialog through a fixed mix (the clock's when it is 0, so that the
// practice order changes like a pilot's pauses). The experiment's order is
// drawn from g_random and never from this one: a seed gives the same
// experiment with or without practice.
std::uint32_t PracticeSeed(std::int32_t typedSeed);

// Checked at Start with the catalogue: false, with a message naming
// practice_trials and the catalogue, when practice trials are asked for and
// the catalogue has no pairs to practise with.
bool CheckPracticePairs(const StudyCatalogue& catalogue, const StudySettings& settings);
