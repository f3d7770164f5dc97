/*
 * Practice trials come from the same table builder as the experiment's own, fed a design that
 * holds practice pairs alone. PracticeCatalogue picks the pairs, for CheckPracticePairs at Start
 * and for BuildPracticeTable alike, so both judge the same set. PracticeSeed turns a typed seed
 * into one for a separate generator.
 */
#include "experiment/session/practice_block.h"

#include <algorithm>
#include <cstddef>

#include "experiment/design/trial_list.h"
#include "platform/message_box.h"
#include "platform/monotonic_clock.h"
#include "platform/text_file.h"
#include "platform/translation.h"

namespace {

// The practice pairs as a design of filler pairs only, so that the
// experiment's own design and shuffle build their blocks.
StudyCatalogue PracticeDesign(const StudyCatalogue& practice) {
  StudyCatalogue design;
  design.filler = practice.practice;
  return design;
}

// A finaliser that spreads every bit of the seed over the result: nearby
// typed seeds give unrelated practice orders.
std::uint32_t Mixed(std::uint32_t x) {
  // Without this addition a zero input would stay zero through all the shifts and multiplications.
  // Each step can be undone, so two different seeds never mix to the same result.
  x += 0x9E3779B9u;
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  x *= 0xC2B2AE35u;
  x ^= x >> 16;
  return x;
}

}  // namespace

StudyCatalogue PracticeCatalogue(const StudyCatalogue& catalogue) {
  StudyCatalogue practice;
  // Pairs and category names switch together, so filler pairs never appear under the practice
  // categories.
  const bool ownRows = !catalogue.practice.empty();
  practice.practice = ownRows ? catalogue.practice : catalogue.filler;
  practice.practiceCategories = ownRows ? catalogue.practiceCategories : catalogue.fillerCategories;
  return practice;
}

TrialTable BuildPracticeTable(const StudyCatalogue& catalogue, int trials, RandomGenerator& generator) {
  const StudyCatalogue design = PracticeDesign(PracticeCatalogue(catalogue));
  TrialTable table(static_cast<std::size_t>(std::max(trials, 0)));
  // With no pairs a shuffle would add no records and the loop below would never end.
  if (design.filler.empty()) return TrialTable(0);
  std::size_t filled = 0;
  // With 3 pairs a design has 12 trials: for 20 asked, the first shuffle gives 12 and the second
  // 8. The second is still drawn whole, so the generator advances by full designs.
  while (filled < table.size()) {
    TrialTable shuffled;
    BuildTrialTable(design, generator, shuffled);
    for (const TrialRecord& record : shuffled) {
      if (filled == table.size()) break;
      TrialRecord& practice = table[filled++];
      practice = record;
      // Set after the copy, which brings the record's number within its own shuffle; `filled` has
      // already been raised, so numbering starts at 1.
      practice.Trial = static_cast<std::int32_t>(filled);
      practice.TrType = kPracticeTrial;
    }
  }
  return table;
}

std::uint32_t PracticeSeed(std::int32_t typedSeed) {
  const std::uint32_t seed =
      typedSeed != 0 ? static_cast<std::uint32_t>(typedSeed) : static_cast<std::uint32_t>(platform::MonotonicNs());
  return Mixed(seed);
}

bool CheckPracticePairs(const StudyCatalogue& catalogue, const StudySettings& settings) {
  if (settings.practiceTrials <= 0 || !PracticeCatalogue(catalogue).practice.empty()) return true;
  ShowMessage(platform::Tr("練習試行に使う組がないため、実験を始められません（practice_trials = ") +
                  std::to_string(settings.practiceTrials) +
                  platform::Tr("）。カタログファイルに Practice か Filler の行を加えるか、Vorlith.ini の "
                               "practice_trials を 0 にしてください:\n") +
                  platform::FullPath(settings.cataloguePath),
              MessageKind::Error);
  return false;
}
