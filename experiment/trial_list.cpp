#include "experiment/trial_list.h"

#include <cmath>
#include <utility>

namespace {

// The design: four blocks of 20, each block one combination of probe side
// and arrangement, each holding the 4 filler pairs, then the 16 critical ones.
constexpr int kBlocks = 4;
constexpr int kItemsPerBlock = StimulusCatalogue::kFillerPairs + StimulusCatalogue::kCriticalPairs;
static_assert(kBlocks * kItemsPerBlock == kTrialCount);

TrialRecord DesignRecord(const StimulusCatalogue& catalogue, int block, int item) {
  TrialRecord record;
  const std::string* flagged;  // the sweet or the shoes
  const std::string* other;    // the animal or the furniture
  if (item < StimulusCatalogue::kFillerPairs) {
    record.TrType = 0;
    record.TrNo = item + 1;
    flagged = &catalogue.ShoeNames[item];
    other = &catalogue.FurnitureNames[item];
  } else {
    int pair = item - StimulusCatalogue::kFillerPairs;
    record.TrType = 1;
    record.TrNo = pair + 1;
    flagged = &catalogue.SweetNames[pair];
    other = &catalogue.AnimalNames[pair];
  }
  // Blocks 0 and 2 probe the right side; blocks 0 and 1 show the flag-1
  // picture on the left.
  record.TgtSide = block % 2 == 0 ? 1 : 0;
  bool flaggedLeft = block < 2;
  record.LStim = flaggedLeft ? 1 : 0;
  record.RStim = 1 - record.LStim;
  record.LFile = flaggedLeft ? *flagged : *other;
  record.RFile = flaggedLeft ? *other : *flagged;
  return record;
}

void BuildDesign(const StimulusCatalogue& catalogue, TrialTable& table) {
  for (int block = 0; block < kBlocks; ++block) {
    for (int item = 0; item < kItemsPerBlock; ++item) {
      table[block * kItemsPerBlock + item] = DesignRecord(catalogue, block, item);
    }
  }
}

// An exchange sort, kept as it is because the order of tied keys depends on
// it: a record moves only past a strictly greater key.
void SortByKeys(ShuffleKeys& keys, TrialTable& table) {
  for (int i = 0; i < kTrialCount - 1; ++i) {
    for (int j = i + 1; j < kTrialCount; ++j) {
      if (keys[i] > keys[j]) {
        std::swap(keys[i], keys[j]);
        std::swap(table[i], table[j]);
      }
    }
  }
}

void NumberAndClearResponses(TrialTable& table) {
  for (int p = 0; p < kTrialCount; ++p) {
    table[p].Trial = p + 1;
    table[p].Resp = -1;
    table[p].RT = 0;
    table[p].Error = 0;
  }
}

}  // namespace

// The products are exact in double precision, so keys tie only when
// r1 * 32767 + r2 does.
ShuffleKeys DrawShuffleKeys(RandomGenerator& generator) {
  ShuffleKeys keys;
  for (double& key : keys) {
    int r1 = generator.Draw();
    int r2 = generator.Draw();
    key = std::ldexp(r1 * 32767.0 + r2, -30);
  }
  return keys;
}

void BuildTrialTable(const StimulusCatalogue& catalogue, RandomGenerator& generator, TrialTable& table) {
  BuildDesign(catalogue, table);
  ShuffleKeys keys = DrawShuffleKeys(generator);
  SortByKeys(keys, table);
  NumberAndClearResponses(table);
}
