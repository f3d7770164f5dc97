// The experiment's 40 pictures, named in four fixed lists. Row i of the
// sweets is always shown against row i of the animals (critical pair i + 1),
// row j of the shoes against row j of the furniture (filler pair j + 1).
// Names are UTF-8, spelled as code page 932 gives them back, the picture's
// file name without folder and extension.
#pragma once

#include <array>
#include <string>
#include <vector>

struct StimulusCatalogue {
  static constexpr int kCriticalPairs = 16;
  static constexpr int kFillerPairs = 4;

  StimulusCatalogue();

  // All 40 names: the sweets, the animals, the shoes, the furniture.
  std::vector<std::string> AllNames() const;

  std::array<std::string, kCriticalPairs> SweetNames;
  std::array<std::string, kCriticalPairs> AnimalNames;
  std::array<std::string, kFillerPairs> ShoeNames;
  std::array<std::string, kFillerPairs> FurnitureNames;
};

// The program's catalogue; nothing changes it after construction.
extern const StimulusCatalogue g_catalogue;
