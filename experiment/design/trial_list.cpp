#include "experiment/design/trial_list.h"

#include <cmath>
#include <utility>

namespace {

// The design: four blocks, each block one combination of probe side and
// arrangement, each holding the filler pairs, then the critical ones.
constexpr std::size_t kBlocks = 4;

TrialRecord DesignRecord(const StudyCatalogue& catalogue, std::size_t block, std::size_t item) {
  TrialRecord record;
  const std::size_t fillers = catalogue.filler.size();
  const bool filler = item < fillers;
  const std::size_t pair = filler ? item : item - fillers;
  const PicturePair& names = filler ? catalogue.filler[pair] : catalogue.critical[pair];
  record.TrType = filler ? 0 : 1;
  record.TrNo = static_cast<std::int32_t>(pair) + 1;
  // Blocks 0 and 2 probe the right side; blocks 0 and 1 show the flag-1
  // picture on the left.
  record.TgtSide = block % 2 == 0 ? 1 : 0;
  const bool flaggedLeft = block < 2;
  record.LStim = flaggedLeft ? 1 : 0;
  record.RStim = 1 - record.LStim;
  record.LFile = flaggedLeft ? names.flagged : names.other;
  record.RFile = flaggedLeft ? names.other : names.flagged;
  return record;
}

TrialTable Design(const StudyCatalogue& catalogue) {
  const std::size_t itemsPerBlock = catalogue.filler.size() + catalogue.critical.size();
  TrialTable table(kBlocks * itemsPerBlock);
  for (std::size_t block = 0; block < kBlocks; ++block) {
    for (std::size_t item = 0; item < itemsPerBlock; ++item) {
      table[block * itemsPerBlock + item] = DesignRecord(catalogue, block, item);
    }
  }
  return table;
}

// An exchange sort, kept as it is because the order of tied keys depends on
// it: a record moves only past a strictly greater key.
void SortByKeys(ShuffleKeys& keys, TrialTable& table) {
  for (std::size_t i = 0; i + 1 < table.size(); ++i) {
    for (std::size_t j = i + 1; j < table.size(); ++j) {
      if (keys[i] > keys[j]) {
        std::swap(keys[i], keys[j]);
        std::swap(table[i], table[j]);
      }
    }
  }
}

void NumberAndClearResponses(TrialTable& table) {
  for (std::size_t p = 0; p < table.size(); ++p) {
    table[p].Trial = static_cast<std::int32_t>(p) + 1;
    table[p].Resp = -1;
    table[p].RT = 0;
    table[p].Error = 0;
  }
}

}  // namespace

// The products are exact in double precision, so keys tie only when
// r1 * 32767 + r2 does.
ShuffleKeys DrawShuffleKeys(RandomGenerator& generator, std::size_t count) {
  ShuffleKeys keys(count);
  for (double& key : keys) {
    int r1 = generator.Draw();
    int r2 = generator.Draw();
    key = std::ldexp(r1 * 32767.0 + r2, -30);
  }
  return keys;
}

void BuildTrialTable(const StudyCatalogue& catalogue, RandomGenerator& generator, TrialTable& table) {
  TrialTable design = Design(catalogue);
  ShuffleKeys keys = DrawShuffleKeys(generator, design.size());
  SortByKeys(keys, design);
  NumberAndClearResponses(design);
  table = std::move(design);
}

void BuildTrialTable(const StimulusCatalogue& catalogue, RandomGenerator& generator, TrialTable& table) {
  BuildTrialTable(StudyCatalogueOf(catalogue), generator, table);
}
