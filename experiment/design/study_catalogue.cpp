#include "experiment/design/study_catalogue.h"

#include <algorithm>
#include <cstddef>

#include "experiment/design/stimulus_catalogue.h"

namespace {

template <typename List>
std::vector<PicturePair> PairsOf(const List& flagged, const List& other) {
  std::vector<PicturePair> pairs;
  for (std::size_t i = 0; i < flagged.size(); ++i) pairs.push_back({flagged[i], other[i]});
  return pairs;
}

}  // namespace

std::vector<std::string> StudyCatalogue::AllNames() const {
  std::vector<std::string> names;
  for (const auto* pairs : {&critical, &filler, &practice}) {
    for (const auto side : {&PicturePair::flagged, &PicturePair::other}) {
      for (const PicturePair& pair : *pairs) {
        const std::string& name = pair.*side;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
      }
    }
  }
  return names;
}

StudyCatalogue StudyCatalogueOf(const StimulusCatalogue& lists) {
  StudyCatalogue c;
  c.critical = PairsOf(lists.SweetNames, lists.AnimalNames);
  c.filler = PairsOf(lists.ShoeNames, lists.FurnitureNames);
  return c;
}

// Built from lists of its own, not from g_catalogue: a Study made during
// static initialisation starts as the built-in one, when g_catalogue in
// another file may not be constructed yet.
const StudyCatalogue& BuiltInStudyCatalogue() {
  static const StudyCatalogue catalogue = StudyCatalogueOf(StimulusCatalogue{});
  return catalogue;
}
